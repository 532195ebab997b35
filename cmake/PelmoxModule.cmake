# pelmox_module(<target> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One library per module folder; headers are included as "<Folder>/<Header>.h" from the source root.
function(pelmox_module target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# Instrumented code runs a few times slower.
if(PELMOX_SANITIZE)
  set(PELMOX_TIMEOUT_FACTOR 4)
else()
  set(PELMOX_TIMEOUT_FACTOR 1)
endif()
math(EXPR PELMOX_TEST_TIMEOUT "120 * ${PELMOX_TIMEOUT_FACTOR}")

# pelmox_test(<target> LABEL <unit|widget|gl|service|keychain> [WEB_ENGINE] [BOUNDS_MEMORY] [TIMEOUT <s>]
#             SOURCES ... [DEPS ...])
# A GoogleTest binary run under the Qt test main; each test case becomes a CTest test with the label.
# WEB_ENGINE marks a binary whose tests open web pages. Chromium inside Qt WebEngine deletes some of
# its own objects through a pointer to a smaller type, which AddressSanitizer stops on as a
# new-delete-type-mismatch; in the sanitizer build these processes alone run without that one check.
# BOUNDS_MEMORY marks a binary whose tests assert a bound on resident memory. AddressSanitizer keeps
# freed memory in a quarantine of up to 256 MB, which such a bound would measure; in the sanitizer build
# these processes reuse freed memory at once.
# TIMEOUT raises each test's limit above the default 120 s, for binaries whose tests move gigabytes.
function(pelmox_test target)
  cmake_parse_arguments(ARG "WEB_ENGINE;BOUNDS_MEMORY" "LABEL;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  set(timeout ${PELMOX_TEST_TIMEOUT})
  if(ARG_TIMEOUT)
    math(EXPR timeout "${ARG_TIMEOUT} * ${PELMOX_TIMEOUT_FACTOR}")
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} pelmox_test_support GTest::gtest GTest::gmock)
  set(sanitizer_options "")
  if(ARG_WEB_ENGINE)
    string(APPEND sanitizer_options ":new_delete_type_mismatch=0")
  endif()
  if(ARG_BOUNDS_MEMORY)
    string(APPEND sanitizer_options ":quarantine_size_mb=0")
  endif()
  set(sanitizer_environment "")
  if(PELMOX_SANITIZE AND sanitizer_options)
    set(sanitizer_environment ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append:${sanitizer_options}")
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${timeout} ${sanitizer_environment})
endfunction()

# pelmox_fuzz_target(<target> SOURCES ... [DEPS ...] CORPUS <folder> LABEL <label>)
# A libFuzzer target. Configured with Clang and PELMOX_FUZZ=ON it is a libFuzzer binary (run:
# <target> -max_total_time=600 <copy of the corpus>); otherwise it replays the corpus as a test with the label.
option(PELMOX_FUZZ "Build the fuzz targets with libFuzzer (Clang)" OFF)
if(PELMOX_FUZZ)
  # Coverage for the fuzzer in the code under test, not only in the targets.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
function(pelmox_fuzz_target target)
  cmake_parse_arguments(ARG "" "CORPUS;LABEL" "SOURCES;DEPS" ${ARGN})
  if(PELMOX_FUZZ)
    add_executable(${target} ${ARG_SOURCES})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/fuzz/ReplayMain.cpp)
    add_test(NAME ${target}_corpus COMMAND ${target} ${ARG_CORPUS})
    set_tests_properties(${target}_corpus PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${PELMOX_TEST_TIMEOUT})
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
endfunction()
