# Shared by the play checks: run the game on a script, and read values out of its dumps.

# Runs the game off-screen in a fresh OUT folder (where the script's dumps land) for `frames`
# frames of SCRIPT, with any further options; fails the check when the run fails.
function(play_run frames)
    file(REMOVE_RECURSE "${OUT}")
    file(MAKE_DIRECTORY "${OUT}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                ASAN_OPTIONS=detect_leaks=0
                "${GARAGE}" --frames ${frames} --play "${SCRIPT}" ${ARGN}
        WORKING_DIRECTORY "${OUT}"
        RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "the play run failed with exit code ${code}")
    endif()
endfunction()

# The index in a dump's object list of the object at `path` (-1 when there is none).
function(dump_object dump path out)
    set(${out} -1 PARENT_SCOPE)
    string(JSON count LENGTH "${dump}" objects)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON p GET "${dump}" objects ${i} path)
        if(p STREQUAL "${path}")
            set(${out} ${i} PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

# The first `type` component on the object at `path` in a dump file: the dump's text in
# `out_dump`, the object's and the component's indexes in `out_object` and `out_component`.
function(find_component file path type out_dump out_object out_component)
    file(READ "${file}" dump)
    dump_object("${dump}" "${path}" i)
    if(i GREATER -1)
        string(JSON components LENGTH "${dump}" objects ${i} components)
        math(EXPR last "${components} - 1")
        foreach(c RANGE ${last})
            string(JSON kind GET "${dump}" objects ${i} components ${c} type)
            if(kind STREQUAL "${type}")
                set(${out_dump} "${dump}" PARENT_SCOPE)
                set(${out_object} ${i} PARENT_SCOPE)
                set(${out_component} ${c} PARENT_SCOPE)
                return()
            endif()
        endforeach()
    endif()
    message(FATAL_ERROR "${file}: no ${type} on ${path}")
endfunction()

# A registered field (or read-only property) of the first `type` component on the object at
# `path` in a dump file.
function(component_field file path type field out)
    find_component("${file}" "${path}" "${type}" dump i c)
    string(JSON value GET "${dump}" objects ${i} components ${c} fields ${field})
    set(${out} ${value} PARENT_SCOPE)
endfunction()

# Whether the first `type` component on the object at `path` in a dump file was enabled: ON or
# OFF.
function(component_enabled file path type out)
    find_component("${file}" "${path}" "${type}" dump i c)
    string(JSON value GET "${dump}" objects ${i} components ${c} enabled)
    set(${out} ${value} PARENT_SCOPE)
endfunction()

# The world position of the object at `path` in a dump file, as out_x, out_y and out_z.
function(position_of file path out)
    file(READ "${file}" dump)
    dump_object("${dump}" "${path}" i)
    if(i LESS 0)
        message(FATAL_ERROR "${file}: no object at ${path}")
    endif()
    set(axes x y z)
    foreach(n RANGE 2)
        list(GET axes ${n} axis)
        string(JSON v GET "${dump}" objects ${i} position ${n})
        set(${out}_${axis} ${v} PARENT_SCOPE)
    endforeach()
endfunction()

# A number from a dump in thousandths, for CMake's integer math: "1.25" gives 1250, "-0.5"
# gives -500. A tiny number written with an exponent ("3e-05") is 0; a huge one fails.
function(mm value out)
    if(value MATCHES "^-?[0-9.]+[eE]-[0-9]+$")
        set(${out} 0 PARENT_SCOPE)
        return()
    endif()
    if(NOT value MATCHES "^(-?)([0-9]*)\\.?([0-9]*)$")
        message(FATAL_ERROR "not a number within reach: ${value}")
    endif()
    set(whole "${CMAKE_MATCH_2}")
    string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 frac)
    if(whole STREQUAL "")
        set(whole 0)
    endif()
    math(EXPR r "${whole} * 1000 + 1${frac} - 1000")
    if(CMAKE_MATCH_1 STREQUAL "-")
        math(EXPR r "-${r}")
    endif()
    set(${out} ${r} PARENT_SCOPE)
endfunction()

# Whether the object at `path` was shown (active with all its parents) in a dump: ON or OFF.
function(shown_of file path out)
    file(READ "${file}" dump)
    dump_object("${dump}" "${path}" i)
    if(i LESS 0)
        message(FATAL_ERROR "${file}: no object at ${path}")
    endif()
    string(JSON shown GET "${dump}" objects ${i} activeInHierarchy)
    set(${out} ${shown} PARENT_SCOPE)
endfunction()

# Fails the check, saying `what`, unless `got` is `wanted`.
function(expect what got wanted)
    if(NOT "${got}" STREQUAL "${wanted}")
        message(FATAL_ERROR "${what}: ${got}, not ${wanted}")
    endif()
endfunction()
