# Helpers shared by every target of the project: warnings, sanitizers, libraries.

set(GARAGE_WARNINGS -Wall -Wextra -Wpedantic)
option(GARAGE_WERROR "Treat warnings as errors" OFF)
if(GARAGE_WERROR)
    list(APPEND GARAGE_WARNINGS -Werror)
endif()

if(GARAGE_SANITIZE STREQUAL "address" OR GARAGE_BUILD_FUZZ)
    set(GARAGE_SANITIZE_FLAGS
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(GARAGE_SANITIZE STREQUAL "thread")
    set(GARAGE_SANITIZE_FLAGS -fsanitize=thread)
else()
    set(GARAGE_SANITIZE_FLAGS "")
endif()
# Coverage hooks for libFuzzer in everything; only the fuzz targets link its main().
if(GARAGE_BUILD_FUZZ)
    list(APPEND GARAGE_SANITIZE_FLAGS -fsanitize=fuzzer-no-link)
endif()
# A sanitizer build is for checking, never for timing: -O1 keeps every load and store that the
# sanitizer instruments (ASan's own advice) and compiles in about half the time of -O2, and the
# line tables of -g1 are all that a report's stack trace needs. They come after the build type's
# flags, so they win over RelWithDebInfo's -O2 -g.
# The standard library's own checks come with them: an index past a std::array or a vector, or
# front() of an empty one, stops the test that does it, where ASan may see only memory that
# happens to belong to the same object.
set(GARAGE_CHECKED_BUILD_FLAGS "")
if(NOT GARAGE_SANITIZE_FLAGS STREQUAL "")
    set(GARAGE_CHECKED_BUILD_FLAGS -O1 -g1 -D_GLIBCXX_ASSERTIONS)
endif()

# Warnings and sanitizers for one of our own targets. Static libraries ignore link options, so
# every executable calls this too.
function(garage_target_defaults target)
    target_compile_options(${target} PRIVATE ${GARAGE_WARNINGS} ${GARAGE_CHECKED_BUILD_FLAGS}
                                             ${GARAGE_SANITIZE_FLAGS})
    target_link_options(${target} PRIVATE ${GARAGE_SANITIZE_FLAGS})
endfunction()

# garage_add_library(<name> SOURCES <files...> LINKS <targets...>)
# A static library whose public include directory is the repository root (so code includes
# "engine/scene/scene.h").
function(garage_add_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
    add_library(${name} STATIC ${arg_SOURCES})
    garage_target_defaults(${name})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${arg_LINKS})
    garage_unity_by_folder(${name})
endfunction()

# With GARAGE_UNITY_BUILD, compiles the target's sources folder by folder, each folder one
# translation unit, so files meet only the neighbours of their own folder (a file static or an
# anonymous-namespace name must then be unique within its folder).
function(garage_unity_by_folder target)
    if(NOT GARAGE_UNITY_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        get_filename_component(folder "${source}" DIRECTORY)
        file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${folder}")
        string(MAKE_C_IDENTIFIER "${folder}" group)
        set_source_files_properties("${source}" PROPERTIES UNITY_GROUP "${group}")
    endforeach()
endfunction()
