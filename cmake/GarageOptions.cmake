# Build switches: sanitizers, the threaded test suite, benchmarks, unity builds.

set(GARAGE_SANITIZE "" CACHE STRING "Sanitizer build: empty (none), address (ASan+UBSan) or thread (TSan)")
set_property(CACHE GARAGE_SANITIZE PROPERTY STRINGS "" address thread)
if(NOT GARAGE_SANITIZE STREQUAL "" AND NOT GARAGE_SANITIZE STREQUAL "address"
        AND NOT GARAGE_SANITIZE STREQUAL "thread")
    message(FATAL_ERROR "GARAGE_SANITIZE must be empty, 'address' or 'thread', not '${GARAGE_SANITIZE}'")
endif()

# Test folders (below tests/) whose executables make up the ThreadSanitizer suite. A TSan build
# defines only these, so it stays quick; folders that do not exist yet are skipped.
set(GARAGE_THREADED_TESTS "engine/physics;engine/deform;engine/schedule" CACHE STRING
    "Test folders (relative to tests/) built and run in the thread sanitizer build")

# Test folders (below tests/) that open a GL context. Mesa leaks a little per context, so their
# leak check is off; tests/app is always one of them.
set(GL_TEST_DIRS "app;engine/app;engine/render;engine/ui" CACHE STRING
    "Test folders (relative to tests/) whose tests run with ASAN_OPTIONS=detect_leaks=0")

# libFuzzer targets in fuzz/: clang only. The libraries then get ASan + UBSan and the fuzzer's
# coverage hooks, so a fuzz build is a build directory of its own (CC=clang CXX=clang++).
option(GARAGE_BUILD_FUZZ "Build the libFuzzer targets in fuzz/ (clang; implies ASan + UBSan)" OFF)
if(GARAGE_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "GARAGE_BUILD_FUZZ needs clang (configure with CC=clang CXX=clang++), "
                            "not ${CMAKE_CXX_COMPILER_ID}")
    endif()
    if(GARAGE_SANITIZE STREQUAL "thread")
        message(FATAL_ERROR "GARAGE_BUILD_FUZZ runs under ASan + UBSan; it cannot be a thread sanitizer build")
    endif()
endif()

# Timings from a sanitizer or debug build mean nothing, so benchmarks default to optimised builds.
if(GARAGE_SANITIZE STREQUAL "" AND NOT GARAGE_BUILD_FUZZ AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
    set(_garage_bench_default ON)
else()
    set(_garage_bench_default OFF)
endif()
option(GARAGE_BUILD_BENCH "Build the Google Benchmark programs in bench/" ${_garage_bench_default})

# Each folder of the engine and the game compiled as one translation unit: the headers they share
# and the templates they instantiate are compiled once per folder instead of once per file, which
# halves a sanitizer build. ./test's builds use it; a developer's builds need not, since a change
# then recompiles its whole folder.
option(GARAGE_UNITY_BUILD "Compile each source folder of a target as one translation unit" OFF)
