# Compiles SOURCE with the command compile_commands.json (COMMANDS) holds
# for it, checking only its syntax, and passes when the result is EXPECT:
# "builds", or "fails" with HEADER not found.
cmake_minimum_required(VERSION 3.20)
file(READ ${COMMANDS} _json)
# The entry of SOURCE: the object around its "file" (parsing the whole
# file, entry by entry, would take seconds).
string(FIND "${_json}" "\"file\": \"${SOURCE}\"" _at)
set(_command)
if(_at GREATER_EQUAL 0)
  string(SUBSTRING "${_json}" 0 ${_at} _before)
  # Entries open and close on lines of their own; a command's text holds
  # no raw line break.
  string(FIND "${_before}" "{\n" _open REVERSE)
  string(SUBSTRING "${_json}" ${_open} -1 _rest)
  string(FIND "${_rest}" "\n}" _close)
  math(EXPR _length "${_close} + 2")
  string(SUBSTRING "${_rest}" 0 ${_length} _entry)
  string(JSON _command GET "${_entry}" command)
  string(JSON _dir GET "${_entry}" directory)
endif()
if(NOT _command)
  message(FATAL_ERROR "${SOURCE} is not in ${COMMANDS}")
endif()

# From the compiler on (no launcher), without the object and depfile
# outputs.
separate_arguments(_args UNIX_COMMAND "${_command}")
list(FIND _args ${COMPILER} _at)
if(_at LESS 0)
  message(FATAL_ERROR "no ${COMPILER} in: ${_command}")
endif()
list(SUBLIST _args ${_at} -1 _args)
set(_run)
set(_skip FALSE)
foreach(_a ${_args})
  if(_skip)
    set(_skip FALSE)
  elseif(_a MATCHES "^-(o|MF|MT|MQ)$")
    set(_skip TRUE)
  elseif(NOT _a MATCHES "^-(MD|MMD)$")
    list(APPEND _run ${_a})
  endif()
endforeach()
execute_process(COMMAND ${_run} -fsyntax-only WORKING_DIRECTORY ${_dir}
                RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _out)

if(EXPECT STREQUAL "builds")
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "a program including ${HEADER} should build:\n${_out}")
  endif()
elseif(EXPECT STREQUAL "fails")
  string(REPLACE "." "\\." _pattern "${HEADER}")
  if(_result EQUAL 0)
    message(FATAL_ERROR "a program including ${HEADER} built: the programs see it")
  elseif(NOT _out MATCHES "${_pattern}[^\n]*(No such file|not found)")
    message(FATAL_ERROR "a program including ${HEADER} failed, but not for want of it:\n${_out}")
  endif()
else()
  message(FATAL_ERROR "EXPECT is builds or fails, not ${EXPECT}")
endif()
message(STATUS "a program including ${HEADER} ${EXPECT}")
