# The layers, as the build holds them (docs/architecture.md draws them).
#
# No target sees the whole tree. Each library gets two include folders in
# the build tree, both spelt as the sources spell their includes
# ("platform/session/session.h"):
#
#   include/<target>/private   a link to the library's own folder, for its
#                              own sources only;
#   include/<target>/public    links to the headers it offers, and only
#                              those, for whoever links it.
#
# A library sees its own folder and the public headers of what it links,
# nothing else, so the link graph is also the graph of who may include
# whom. The programs link one interface target, ovira_program_api, which
# brings the 16-bit Windows and DOS interface headers and nothing of the
# session or the machine under them. The tests, the benchmarks and the fuzz
# targets look inside the platform and see the whole tree.
#
# A public header list names the headers others include; the headers those
# include from the same folder are offered with them. The lists are read at
# configure time, and editing a listed header configures again.

set(OVIRA_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# _ovira_link(FROM TO): FROM (in the build tree) becomes a link to TO.
function(_ovira_link from to)
  get_filename_component(_parent ${from} DIRECTORY)
  file(MAKE_DIRECTORY ${_parent})
  file(CREATE_LINK ${to} ${from} SYMBOLIC)
endfunction()

# _ovira_header_closure(OUT FOLDER FOLLOW ALLOWED HEADERS...): the headers
# named (file names in FOLDER, relative to the project) with those they
# include, in turn, from the folders of FOLLOW (a list), as paths relative
# to the project. An include from a folder in neither FOLLOW nor ALLOWED is
# an error: the header's readers could not see it.
function(_ovira_header_closure out folder follow allowed)
  set(_todo)
  foreach(_h ${ARGN})
    list(APPEND _todo ${folder}/${_h})
  endforeach()
  set(_seen)
  while(_todo)
    list(POP_FRONT _todo _h)
    if(_h IN_LIST _seen)
      continue()
    endif()
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${_h})
      message(FATAL_ERROR "public header ${_h} does not exist")
    endif()
    list(APPEND _seen ${_h})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PROJECT_SOURCE_DIR}/${_h})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${_h} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line ${_lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _inc "${_line}")
      get_filename_component(_dir ${_inc} DIRECTORY)
      if(_dir IN_LIST follow)
        list(APPEND _todo ${_inc})
      elseif(NOT _dir IN_LIST allowed)
        message(FATAL_ERROR "${_h} includes ${_inc}, which its readers may not see "
                            "(they may see ${follow} ${allowed})")
      endif()
    endforeach()
  endwhile()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

# _ovira_folder(OUT): the current source folder, relative to the project.
function(_ovira_folder out)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} ${_rel} PARENT_SCOPE)
endfunction()

# ovira_library_headers(TARGET [PUBLIC header...] [FOLDERS folder...]):
# TARGET's own sources see its folder; what links TARGET sees the headers
# named after PUBLIC (file names in TARGET's folder) and what they include
# of that folder. An INTERFACE library (headers only) gives them to its
# users. FOLDERS lists, relative to the project, more folders whose
# headers TARGET's public headers may include without linking their
# library (none, usually: the compiler would not find them).
function(ovira_library_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "PUBLIC;FOLDERS")
  _ovira_folder(_folder)
  get_target_property(_type ${target} TYPE)
  set(_public ${OVIRA_INCLUDE_ROOT}/${target}/public)
  file(REMOVE_RECURSE ${_public})
  file(MAKE_DIRECTORY ${_public})
  if(NOT _type STREQUAL "INTERFACE_LIBRARY")
    set(_private ${OVIRA_INCLUDE_ROOT}/${target}/private)
    file(REMOVE_RECURSE ${_private})
    _ovira_link(${_private}/${_folder} ${CMAKE_CURRENT_SOURCE_DIR})
    target_include_directories(${target} PRIVATE ${_private})
    target_include_directories(${target} PUBLIC ${_public})
  else()
    target_include_directories(${target} INTERFACE ${_public})
  endif()
  if(ARG_PUBLIC)
    # Any folder a public header includes must be one TARGET's users can
    # see through TARGET's own links; the compiler says so if not.
    file(GLOB _all LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}
         ${PROJECT_SOURCE_DIR}/platform/*)
    _ovira_header_closure(_headers ${_folder} ${_folder} "${_all};${ARG_FOLDERS}" ${ARG_PUBLIC})
    foreach(_h ${_headers})
      _ovira_link(${_public}/${_h} ${PROJECT_SOURCE_DIR}/${_h})
    endforeach()
  endif()
endfunction()

# ovira_program_headers(TARGET [FOLDERS folder...]): TARGET is program code
# (a program, or a library of the programs'). Its folder is all public,
# for the programs that link it and for the launcher; FOLDERS are more
# folders of program material it shows the same way (resources/ for the
# identifiers of a resource script). It sees the platform only through
# ovira_program_api.
function(ovira_program_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "FOLDERS")
  _ovira_folder(_folder)
  set(_public ${OVIRA_INCLUDE_ROOT}/${target}/public)
  file(REMOVE_RECURSE ${_public})
  _ovira_link(${_public}/${_folder} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(_f ${ARG_FOLDERS})
    _ovira_link(${_public}/${_f} ${PROJECT_SOURCE_DIR}/${_f})
  endforeach()
  target_include_directories(${target} PUBLIC ${_public})
  target_link_libraries(${target} PUBLIC ovira_program_api)
endfunction()

# The programs' view of the platform: the Windows and DOS interface
# headers, from the folders listed here. The libraries behind them are
# linked, but nothing of theirs is seen: LINK_ONLY keeps their include
# folders (the session's, the machine's) out.
set(OVIRA_PROGRAM_API_FOLDERS platform/win16 platform/wintypes platform/api platform/resources)
add_library(ovira_program_api INTERFACE)
file(REMOVE_RECURSE ${OVIRA_INCLUDE_ROOT}/ovira_program_api)
file(MAKE_DIRECTORY ${OVIRA_INCLUDE_ROOT}/ovira_program_api)
target_include_directories(ovira_program_api INTERFACE ${OVIRA_INCLUDE_ROOT}/ovira_program_api)
target_link_libraries(ovira_program_api INTERFACE $<LINK_ONLY:ovira_win16> $<LINK_ONLY:ovira_api>)

# ovira_program_api_headers(header...): headers of the current folder that
# programs may include, with what they include in turn from the folders
# above. A header they include from a folder programs may not see (the
# session's, the machine's) is a configure error.
function(ovira_program_api_headers)
  _ovira_folder(_folder)
  if(NOT _folder IN_LIST OVIRA_PROGRAM_API_FOLDERS)
    message(FATAL_ERROR "${_folder} is not one of the programs' interface folders")
  endif()
  _ovira_header_closure(_headers ${_folder} "${OVIRA_PROGRAM_API_FOLDERS}" "" ${ARGN})
  foreach(_h ${_headers})
    _ovira_link(${OVIRA_INCLUDE_ROOT}/ovira_program_api/${_h} ${PROJECT_SOURCE_DIR}/${_h})
  endforeach()
endfunction()
