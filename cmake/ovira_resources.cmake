# ovira_resources(TARGET target SCRIPT file.rc SYMBOL name [INCLUDE_DIRS dir...])
#
# Compiles a program's resource script at build time and adds the result to
# the target: ovira-rc writes <binary dir>/<script name>_resources.cpp,
# which defines
#
#     const ovira::resources::ResourceTable& name();
#
# (name may be qualified: "ovimon::resources"). The program's header declares
# that function; its entry in the session's program table carries the table.
# The script is compiled again when it, a header it includes, a bitmap or
# icon it names, or ovira-rc changes: ovira-rc writes a depfile of what it
# read. Headers, bitmaps and icons are looked up beside the file that names
# them, then in INCLUDE_DIRS.
function(ovira_resources)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "TARGET;SCRIPT;SYMBOL" "INCLUDE_DIRS")
  if(NOT ARG_TARGET OR NOT ARG_SCRIPT OR NOT ARG_SYMBOL)
    message(FATAL_ERROR "ovira_resources needs TARGET, SCRIPT and SYMBOL")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "ovira_resources: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()

  get_filename_component(script "${ARG_SCRIPT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(stem "${script}" NAME_WE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${stem}_resources.cpp")
  set(depfile "${CMAKE_CURRENT_BINARY_DIR}/${stem}_resources.d")

  set(include_args)
  foreach(dir IN LISTS ARG_INCLUDE_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND include_args -I "${dir}")
  endforeach()

  add_custom_command(
    OUTPUT "${output}"
    COMMAND ovira-rc ${include_args} --symbol "${ARG_SYMBOL}" --depfile "${depfile}"
            -o "${output}" "${script}"
    DEPENDS ovira-rc "${script}"
    DEPFILE "${depfile}"
    COMMENT "Compiling resources ${stem}.rc"
    VERBATIM
  )
  # The table is compiled apart, against the resource library, so that the
  # program's own sources do not see that library's headers.
  add_library(${ARG_TARGET}_resource_table OBJECT "${output}")
  target_link_libraries(${ARG_TARGET}_resource_table PRIVATE ovira_resources)
  target_link_libraries(${ARG_TARGET} PRIVATE ${ARG_TARGET}_resource_table)
endfunction()
