# Checks every include of the platform, the programs and the launcher
# against the layers: a folder may include its own headers and those of
# the folders under it, as the table below has them (the build's link
# graph; docs/architecture.md draws it). Tests, benchmarks and fuzz
# targets may include anything. Run with -DROOT=<the source tree> and,
# to hold the table to the build's links, -DLINKS=<links.cmake>.

cmake_minimum_required(VERSION 3.20)

# Each folder and the folders right under it.
set(_uses_platform/base "")
set(_uses_platform/machine platform/base)
set(_uses_platform/gdi platform/base)
set(_uses_platform/cdrom platform/machine platform/base)
set(_uses_platform/dos platform/cdrom platform/machine platform/base)
set(_uses_platform/boot platform/dos platform/cdrom platform/machine)
set(_uses_platform/cachedriver platform/boot platform/dos platform/cdrom platform/machine
    platform/base)
set(_uses_platform/system platform/boot platform/cachedriver platform/dos platform/cdrom
    platform/machine platform/base)
set(_uses_platform/api platform/system)
set(_uses_platform/resources platform/base)
set(_uses_tools/rc platform/resources platform/base)
set(_uses_platform/wintypes platform/resources)
set(_uses_platform/session platform/system platform/gdi platform/wintypes)
set(_uses_platform/win16 platform/session platform/api platform/resources platform/wintypes
    platform/base)
set(_uses_platform/display platform/session)
set(_uses_platform/shell platform/win16)
# The programs' one view of the platform: these folders' interface
# headers, not what is under them. API in a list stands for it.
set(_api platform/win16 platform/wintypes platform/api platform/resources)
set(_uses_seeklog API)
set(_uses_dostool API)
set(_uses_driverlink API seeklog)
set(_uses_progress API)
set(_uses_dialogs API driverlink)
set(_uses_fmv API driverlink)
set(_uses_certify API driverlink dialogs)
set(_uses_maker API driverlink progress)
set(_uses_loader API seeklog progress)
set(_uses_setup API driverlink)
set(_uses_resources "")  # the resource scripts' identifiers
set(_uses_monitor API driverlink dialogs seeklog fmv certify resources)
# The launcher puts it all together.
set(_uses_pc/web platform/display)
set(_uses_pc pc/web platform/shell platform/display platform/win16 dostool seeklog monitor
    maker loader setup)

set(_folders platform/base platform/machine platform/gdi platform/cdrom platform/dos
    platform/boot platform/cachedriver platform/system platform/api platform/resources
    tools/rc platform/wintypes platform/session platform/win16 platform/display
    platform/shell seeklog dostool driverlink progress dialogs fmv certify maker loader
    setup resources monitor pc/web pc)

# What each folder may see: itself and, in turn, what those under it see.
# The table is in order, bottom up, so each folder's are known before it;
# a folder that names one above it (a cycle) is an error.
foreach(_f ${_folders})
  set(_sees_${_f} ${_f})
  foreach(_u ${_uses_${_f}})
    if(_u STREQUAL "API")
      list(APPEND _sees_${_f} ${_api})
      continue()
    endif()
    if(NOT DEFINED _sees_${_u})
      message(FATAL_ERROR "the table has ${_f} use ${_u}, which is not under it")
    endif()
    list(APPEND _sees_${_f} ${_sees_${_u}})
  endforeach()
  list(REMOVE_DUPLICATES _sees_${_f})
endforeach()

# The table against the build's links (LINKS, written at configure time):
# what a folder sees through its links, in turn, must be what the table
# lets it see, up to folders that build nothing (resources/).
if(LINKS)
  include(${LINKS})
  foreach(_f ${_folders})
    set(_linked_${_f} ${_f})
    foreach(_u ${_links_${_f}})
      if(_u STREQUAL "API")
        list(APPEND _linked_${_f} ${_api})
      elseif(NOT DEFINED _linked_${_u})
        message(FATAL_ERROR "${_f} links ${_u}, which is not under it in the table")
      else()
        list(APPEND _linked_${_f} ${_linked_${_u}})
      endif()
    endforeach()
    set(_extra ${_sees_${_f}})
    list(REMOVE_ITEM _extra ${_linked_${_f}})
    set(_missing ${_linked_${_f}})
    list(REMOVE_ITEM _missing ${_sees_${_f}})
    set(_unbuilt ${_extra})
    if(_library_folders)
      list(REMOVE_ITEM _extra ${_library_folders})
      list(REMOVE_ITEM _unbuilt ${_extra})
    endif()
    if(_missing OR _unbuilt)
      message(FATAL_ERROR "the table and the links differ for ${_f}: "
                          "linked but not in the table: ${_missing}; "
                          "in the table but not linked: ${_unbuilt}")
    endif()
  endforeach()
endif()

# Folders of code: each must be in the table.
set(_code_tops platform tools pc seeklog dostool driverlink progress dialogs fmv certify
    maker loader setup monitor)
set(_bad 0)
foreach(_top ${_code_tops})
  file(GLOB_RECURSE _files RELATIVE ${ROOT} ${ROOT}/${_top}/*.h ${ROOT}/${_top}/*.cpp
       ${ROOT}/${_top}/*.inl)
  foreach(_file ${_files})
    if(_file MATCHES "/node_modules/")
      continue()
    endif()
    get_filename_component(_folder ${_file} DIRECTORY)
    if(NOT DEFINED _sees_${_folder})
      message(SEND_ERROR "${_file}: ${_folder} is not in the table of layers")
      math(EXPR _bad "${_bad} + 1")
      continue()
    endif()
    file(STRINGS ${ROOT}/${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line ${_lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _inc "${_line}")
      get_filename_component(_dir ${_inc} DIRECTORY)
      if(NOT _dir IN_LIST _sees_${_folder})
        message(SEND_ERROR "${_file} includes ${_inc}: ${_folder} may not use ${_dir}")
        math(EXPR _bad "${_bad} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(_bad GREATER 0)
  message(FATAL_ERROR "${_bad} includes across the layers. If a folder should now use "
                      "another, link that library in its CMakeLists.txt and add the folder "
                      "to its line in this table (and to docs/architecture.md).")
endif()
