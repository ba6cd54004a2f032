# Helpers shared by every target of the project: warnings, sanitizers, and libraries that cope
# with an empty source list (a folder may have headers only, or nothing yet).

set(GARAGE_WARNINGS -Wall -Wextra -Wpedantic)
option(GARAGE_WERROR "Treat warnings as errors" OFF)
if(GARAGE_WERROR)
    list(APPEND GARAGE_WARNINGS -Werror)
endif()

if(GARAGE_SANITIZE STREQUAL "address")
    set(GARAGE_SANITIZE_FLAGS
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(GARAGE_SANITIZE STREQUAL "thread")
    set(GARAGE_SANITIZE_FLAGS -fsanitize=thread)
else()
    set(GARAGE_SANITIZE_FLAGS "")
endif()

# Warnings and sanitizers for one of our own targets. Static libraries ignore link options, so
# every executable calls this too.
function(garage_target_defaults target)
    target_compile_options(${target} PRIVATE ${GARAGE_WARNINGS} ${GARAGE_SANITIZE_FLAGS})
    target_link_options(${target} PRIVATE ${GARAGE_SANITIZE_FLAGS})
endfunction()

# garage_add_library(<name> SOURCES <files...> LINKS <targets...>)
# A static library whose public include directory is the repository root (so code includes
# "engine/scene/scene.h"). With no sources yet it becomes an INTERFACE library carrying the same
# include directory and links, so the rest of the build does not care.
function(garage_add_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
    if(arg_SOURCES)
        add_library(${name} STATIC ${arg_SOURCES})
        set(scope PUBLIC)
        garage_target_defaults(${name})
    else()
        add_library(${name} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(${name} ${scope} "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} ${scope} ${arg_LINKS})
endfunction()

# The keyword to use for usage requirements of a library made by garage_add_library.
function(garage_usage_scope target out_var)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        set(${out_var} INTERFACE PARENT_SCOPE)
    else()
        set(${out_var} PUBLIC PARENT_SCOPE)
    endif()
endfunction()
