# Shared build settings and the helper that turns sources into a plug-in library.

set(ZEL_PLUGIN_DIR ${CMAKE_BINARY_DIR}/plugins)
set(ZEL_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(ZEL_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
set(ZEL_FIXTURE_DIR ${CMAKE_BINARY_DIR}/tests/fixtures)

# Both builds compute alike: no contraction into fused multiply-adds, no fast-math, SSE2
# arithmetic on 32-bit x86 as on x86_64.
add_compile_options(-ffp-contract=off -Wall -Wextra)
if(WIN32)
  add_compile_options(-msse2 -mfpmath=sse)
  # A DLL or program needs nothing beside itself: the runtime is linked in.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

# Shared libraries name every symbol they need, except in the fuzz build: there clang's sanitizer
# and coverage runtimes live in the fuzz program that loads the libraries.
set(ZEL_NO_UNDEFINED -Wl,--no-undefined)
if(ZEL_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(ZEL_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread)
  add_link_options(-fsanitize=thread)
elseif(ZEL_SANITIZE STREQUAL "fuzzer")
  # libFuzzer's coverage in everything; the fuzz programs link the fuzzer itself (tests/fuzz).
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "the fuzz build needs clang (CMAKE_CXX_COMPILER=clang++-14)")
  endif()
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(ZEL_NO_UNDEFINED "")
elseif(NOT ZEL_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ZEL_SANITIZE must be empty, address, thread or fuzzer")
endif()

# zel_add_plugin(<target> VARIANT <FILTRIX|RINGWARP|PULSEGATE|PANSWIRL> SOURCES ... [LIBRARIES ...]
#                [OUTPUT_DIR <dir>])
# Builds a plug-in library that exports `main`, with the framework compiled in the variant of
# that deliverable. The product is <target>.so or <target>.dll in the plug-in folder.
function(zel_add_plugin target)
  cmake_parse_arguments(PLUGIN "" "VARIANT;OUTPUT_DIR" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT PLUGIN_VARIANT MATCHES "^(FILTRIX|RINGWARP|PULSEGATE|PANSWIRL)$")
    message(FATAL_ERROR "zel_add_plugin(${target}): unknown VARIANT '${PLUGIN_VARIANT}'")
  endif()
  if(NOT PLUGIN_OUTPUT_DIR)
    set(PLUGIN_OUTPUT_DIR ${ZEL_PLUGIN_DIR})
  endif()
  add_library(${target} MODULE ${PLUGIN_SOURCES})
  # Object libraries pass on their objects only to what links them directly: both are named.
  target_link_libraries(${target} PRIVATE zel_framework_${PLUGIN_VARIANT} zel_framework_core_${PLUGIN_VARIANT}
    ${PLUGIN_LIBRARIES})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${PLUGIN_OUTPUT_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${PLUGIN_OUTPUT_DIR})
  if(WIN32)
    # The module-definition file exports the entry under the name hosts look up.
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/win32/plugin_exports.def)
    set_target_properties(${target} PROPERTIES SUFFIX ".dll")
  else()
    set_target_properties(${target} PROPERTIES SUFFIX ".so")
    target_link_options(${target} PRIVATE ${ZEL_NO_UNDEFINED})
  endif()
endfunction()

# zel_add_test(<target> SOURCES ... [LIBRARIES ...] [LABELS ...] [DEPENDS ...] [ARGS ...] [RUNNER ...])
# A GoogleTest program registered with CTest (ARGS: its command line there; RUNNER: a command that
# runs it, such as scripts/with-own-shm); in the win32 configuration CTest runs it under Wine.
function(zel_add_test target)
  cmake_parse_arguments(TEST "" "" "SOURCES;LIBRARIES;LABELS;DEPENDS;ARGS;RUNNER" ${ARGN})
  add_executable(${target} ${TEST_SOURCES})
  target_link_libraries(${target} PRIVATE zel_test_support GTest::gtest GTest::gtest_main ${TEST_LIBRARIES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZEL_TEST_DIR})
  if(TEST_DEPENDS)
    add_dependencies(${target} ${TEST_DEPENDS})
  endif()
  if(TEST_RUNNER)
    add_test(NAME ${target} COMMAND ${TEST_RUNNER} $<TARGET_FILE:${target}> ${TEST_ARGS})
  else()
    add_test(NAME ${target} COMMAND ${target} ${TEST_ARGS})
  endif()
  if(TEST_LABELS)
    set_tests_properties(${target} PROPERTIES LABELS "${TEST_LABELS}")
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/ZelResources.cmake)
