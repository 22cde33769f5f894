# Shared compile settings and helpers for the project's libraries and tests.
add_library(fp_options INTERFACE)
target_compile_options(fp_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local -Wno-missing-field-initializers)
if(FP_WERROR)
  target_compile_options(fp_options INTERFACE -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports std::string concatenation at -O3 as overlapping memcpy (GCC bug 105329).
  target_compile_options(fp_options INTERFACE -Wno-restrict)
endif()
if(FP_SANITIZE)
  target_compile_options(fp_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(fp_options INTERFACE -fsanitize=address,undefined)
endif()
if(FP_FUZZ)
  # Everything is built with coverage for libFuzzer; the targets link its driver.
  # clang 14 cannot emit the function check's data for coroutine frames: that check is off.
  target_compile_options(fp_options INTERFACE -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize=function
                         -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -Wno-unknown-warning-option)
  target_link_options(fp_options INTERFACE -fsanitize=address,undefined)
endif()
target_compile_definitions(fp_options INTERFACE GLM_FORCE_DEPTH_ZERO_TO_ONE=0)
if(FP_PCH)
  target_precompile_headers(fp_options INTERFACE
    <algorithm> <filesystem> <functional> <map> <memory> <optional> <string> <string_view>
    <unordered_map> <vector> <nlohmann/json.hpp> "${CMAKE_SOURCE_DIR}/platform/core/math.h")
endif()

# A dependency that names no target (a misspelt or missing library) is a configure error,
# not a "-lname" the linker trips over later.
set(CMAKE_LINK_LIBRARIES_ONLY_TARGETS ON)

# fp_library(NAME DIR <dir> [DEPS ...]): a static library from every .cpp below DIR.
function(fp_library name)
  cmake_parse_arguments(A "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${A_DIR}/*.cpp")
  if(NOT srcs)
    message(FATAL_ERROR "${name}: no source files below ${A_DIR}")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC fp_options ${A_DEPS})
endfunction()

# fp_subsystem(NAME [DEPS ...]): the course subsystem library of the current folder.
function(fp_subsystem name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  fp_library(${name} DIR "${CMAKE_CURRENT_SOURCE_DIR}" DEPS ${A_DEPS})
endfunction()

# fp_tests(NAME DIR <dir> [GL] [DEPS ...]): one GoogleTest program from every .cpp below DIR.
# GL marks programs that open OpenGL contexts: Mesa's drivers are unloaded before the
# leak check runs, so their own allocations cannot be told apart and the leak check is
# off for those programs (address and undefined-behaviour checks stay on).
function(fp_tests name)
  cmake_parse_arguments(A "GL" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${A_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  if(A_GL)
    list(APPEND srcs "${CMAKE_SOURCE_DIR}/tests/support/gl/leak_check_off.cpp")
  endif()
  add_executable(${name} ${srcs})
  # Test files each keep small helpers of the same names (fixtures, scene builders): they
  # are compiled one by one.
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${name} PRIVATE fp_options fp_test_support ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()
