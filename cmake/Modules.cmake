# Helpers that give every module, test, benchmark and fuzz target the same shape.

add_library(gm_warnings INTERFACE)
target_compile_options(gm_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wsuggest-override
    $<$<BOOL:${GM_WERROR}>:-Werror>)
target_compile_definitions(gm_warnings INTERFACE QT_NO_KEYWORDS)

# The same for test files; in a batch a file's local names would be taken for shadows of another
# file's, so batched tests leave shadows to the file-by-file builds.
add_library(gm_test_warnings INTERFACE)
target_compile_options(gm_test_warnings INTERFACE
    -Wall -Wextra $<$<NOT:$<BOOL:${GM_UNITY_TESTS}>>:-Wshadow> -Wnon-virtual-dtor -Wsuggest-override
    $<$<BOOL:${GM_WERROR}>:-Werror>)
target_compile_definitions(gm_test_warnings INTERFACE QT_NO_KEYWORDS)

# gm_add_module(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Makes the static library gm_<name>; headers are included as "<name>/file.h".
function(gm_add_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(gm_${name} STATIC ${ARG_SOURCES})
    target_include_directories(gm_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(gm_${name} PUBLIC ${ARG_DEPS} PRIVATE gm_warnings ${ARG_PRIVATE_DEPS})
endfunction()

# Every test runs headless, with the sanitizers' options, and writes its results where the run's
# skip listing (scripts/check-skips.py) reads them.
set(GM_TEST_RESULTS_DIR ${PROJECT_BINARY_DIR}/test-results)
set(GM_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen"
    "GM_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "GTEST_OUTPUT=xml:${GM_TEST_RESULTS_DIR}/"
    "ASAN_OPTIONS=detect_leaks=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/ubsan.supp"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp")

# gm_add_test(<name> SOURCES ... [DEPS ...] [APART ...])
# One GoogleTest executable per module, run headless with a private settings folder. In batched
# builds the test files are batched too; those listed after APART, whose file-local helpers share
# names with another file's, are compiled one by one.
function(gm_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;APART" ${ARGN})
    add_executable(test_${name} ${ARG_SOURCES})
    if(ARG_APART)
        set_source_files_properties(${ARG_APART} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    # A batch includes its test files, so GCC takes their fixtures in anonymous namespaces for
    # types of a header; each file still has its own.
    if(GM_UNITY_TESTS)
        target_compile_options(test_${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
    target_link_libraries(test_${name} PRIVATE gm_test_main gm_test_warnings ${ARG_DEPS}
        GTest::gtest GTest::gmock)
    target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    # GoogleTest's headers dominate the compile time of small test files.
    target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>
        <functional> <memory> <optional> <string> <vector>)
    # GCC 12 reports out-of-bounds copies inside inlined std::string concatenations that cannot
    # happen; with the headers above precompiled it does so in many test files.
    target_compile_options(test_${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-stringop-overflow>)
    add_test(NAME ${name} COMMAND test_${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${GM_TEST_ENVIRONMENT}")
endfunction()

# gm_add_unprivileged_test(<module> FILTER <gtest filter>)
# Runs again, as an ordinary user, the cases of test_<module> that skip themselves as root.
function(gm_add_unprivileged_test name)
    cmake_parse_arguments(ARG "" "FILTER" "" ${ARGN})
    add_test(NAME ${name}_unprivileged
        COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run_unprivileged.sh
            $<TARGET_FILE:test_${name}> ${ARG_FILTER})
    set_tests_properties(${name}_unprivileged PROPERTIES TIMEOUT 120
        ENVIRONMENT "${GM_TEST_ENVIRONMENT}")
endfunction()

# gm_add_bench(<name> SOURCES ... [DEPS ...])
function(gm_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(bench_${name} ${ARG_SOURCES})
    target_link_libraries(bench_${name} PRIVATE gm_warnings ${ARG_DEPS} benchmark::benchmark)
    target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
endfunction()

# gm_add_fuzz(<name> SOURCES ... [DEPS ...])
function(gm_add_fuzz name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    if(NOT TARGET fuzz_all)
        add_custom_target(fuzz_all)
    endif()
    add_dependencies(fuzz_all fuzz_${name})
endfunction()
