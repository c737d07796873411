# Precompiled headers. Most of a file's compile time used to be spent
# parsing the same headers again: the standard library, GoogleTest and, in
# the tests, the machine builder and the 16-bit Windows interface. Three
# headers are compiled once each and every target reuses one of them:
#
#   ovira_pch_std    the standard headers, for every library and program;
#   ovira_test_iso   those and GoogleTest, for tests of the lower layers
#                    (ovira_unit_test, and any target linking GoogleTest);
#   ovira_test_support  those, the machine builder, the session and the
#                    Windows interface, for tests of the whole platform
#                    (ovira_test).
#
# Targets made with add_library/add_executable anywhere get theirs at the
# end of the top-level CMakeLists.txt (ovira_precompile_all), so new
# folders need nothing; a target linking GoogleTest is also taken for
# test code there. A target that sets compile options of its own, or
# the property OVIRA_NO_PCH, is left out: a header precompiled with other
# flags would not be usable. OVIRA_PCH=OFF builds without them.

option(OVIRA_PCH "Use precompiled headers" ON)

# The tests' own code (fixtures and test bodies, not the platform they link)
# is compiled without optimisation in every build type: optimising it took
# more than half of its compile time, and a test spends its time in the
# platform, which stays optimised as the build type says. Empty it to
# optimise the tests too.
set(OVIRA_TEST_CODE_FLAGS "$<$<NOT:$<CONFIG:Debug>>:-O0>" CACHE STRING
    "Compile options for the tests' own code")

set(OVIRA_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <filesystem> <fstream> <functional> <map> <memory> <mutex>
  <optional> <set> <span> <sstream> <string> <string_view> <utility> <vector>)
set(OVIRA_PCH_GTEST ${OVIRA_PCH_STD} <gtest/gtest.h>)
set(OVIRA_PCH_PLATFORM ${OVIRA_PCH_GTEST}
  <tests/support/test_machine.h> <platform/session/session.h>
  <platform/win16/windows.h>)

if(OVIRA_PCH)
  # ccache caches compiles that use a precompiled header only with this
  # sloppiness; without ccache it changes nothing.
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "SLOPPINESS")
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  # With ccache's base folder, two checkouts compile the same command, so a
  # precompiled header made in one would be served to the other; it names
  # the other checkout's headers, so `#pragma once`, which goes by the file,
  # lets this checkout's in again ("redefinition"). A define of this
  # checkout's own keeps the two apart.
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    string(MD5 _tree "${PROJECT_SOURCE_DIR}")
    string(SUBSTRING "${_tree}" 0 12 _tree)
    set(OVIRA_PCH_TREE_DEFINE OVIRA_PCH_TREE_${_tree})
  endif()
  # A header that cannot be used falls back to parsing the text; say so,
  # but do not fail the build for it.
  add_compile_options(-Wno-error=invalid-pch)
  # GCC before 13 does not keep a header's diagnostic pragmas in its
  # precompiled form, so the standard library's own silencing of these
  # three around char_traits is lost and its string code warns falsely.
  # OVIRA_PCH=OFF builds with them.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()

  file(WRITE ${CMAKE_BINARY_DIR}/ovira_pch_std.cpp "// Carries the standard headers' precompiled header.\n")
  add_library(ovira_pch_std STATIC ${CMAKE_BINARY_DIR}/ovira_pch_std.cpp)
  target_precompile_headers(ovira_pch_std PRIVATE ${OVIRA_PCH_STD})
endif()

# ovira_test_code(TARGET): TARGET is test code (see OVIRA_TEST_CODE_FLAGS).
function(ovira_test_code target)
  if(OVIRA_TEST_CODE_FLAGS)
    target_compile_options(${target} PRIVATE ${OVIRA_TEST_CODE_FLAGS})
  endif()
endfunction()

# ovira_precompile(TARGET KIND): KIND is STD, GTEST (reuse ovira_test_iso's)
# or PLATFORM (reuse ovira_test_support's).
function(ovira_precompile target kind)
  if(NOT OVIRA_PCH)
    return()
  endif()
  get_target_property(_own ${target} PRECOMPILE_HEADERS)
  get_target_property(_reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(_own OR _reuse)
    return()
  endif()
  if(kind STREQUAL "PLATFORM")
    if(OVIRA_PCH_TREE_DEFINE)
      target_compile_definitions(${target} PRIVATE ${OVIRA_PCH_TREE_DEFINE})
    endif()
    target_precompile_headers(${target} REUSE_FROM ovira_test_support)
  elseif(kind STREQUAL "GTEST")
    target_precompile_headers(${target} REUSE_FROM ovira_test_iso)
  else()
    target_precompile_headers(${target} REUSE_FROM ovira_pch_std)
  endif()
endfunction()

function(_ovira_precompile_dir dir)
  get_directory_property(_targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
  get_directory_property(_top_options DIRECTORY ${PROJECT_SOURCE_DIR} COMPILE_OPTIONS)
  foreach(_t ${_targets})
    get_target_property(_type ${_t} TYPE)
    get_target_property(_imported ${_t} IMPORTED)
    if(_imported OR NOT _type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR _t MATCHES "^ovira_(pch_std|test_iso|test_support)$")
      continue()
    endif()
    get_target_property(_opt_out ${_t} OVIRA_NO_PCH)
    get_target_property(_options ${_t} COMPILE_OPTIONS)
    if(_opt_out OR NOT "${_options}" STREQUAL "${_top_options}")
      continue()
    endif()
    get_target_property(_links ${_t} LINK_LIBRARIES)
    if("${_links}" MATCHES "GTest::|gtest")
      ovira_test_code(${_t})
      ovira_precompile(${_t} GTEST)
    else()
      ovira_precompile(${_t} STD)
    endif()
  endforeach()
  get_directory_property(_subdirs DIRECTORY ${dir} SUBDIRECTORIES)
  foreach(_sub ${_subdirs})
    _ovira_precompile_dir(${_sub})
  endforeach()
endfunction()

# Called last in the top-level CMakeLists.txt.
function(ovira_precompile_all)
  _ovira_precompile_dir(${PROJECT_SOURCE_DIR})
endfunction()
