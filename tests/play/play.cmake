# Shared by the play checks: run the game on a script, and read values out of its dumps.

# A play draws every 30th frame and its last one, which a screenshot takes: two pictures a second
# of game time still draw every phase of the play, at a thirtieth of the software renderer's cost
# (drawing was nearly all of a play's time). The game runs the same whether a frame is drawn or
# not; garage.play_replay holds that.
set(PLAY_DRAW_EVERY 30)

# Runs the game off-screen in a fresh OUT folder (where the script's dumps land) for `frames`
# frames of SCRIPT, with any further options; fails the check when the run fails.
function(play_run frames)
    file(REMOVE_RECURSE "${OUT}")
    file(MAKE_DIRECTORY "${OUT}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                ASAN_OPTIONS=detect_leaks=0
                "${GARAGE}" --deterministic --frames ${frames} --play "${SCRIPT}" --draw-every ${PLAY_DRAW_EVERY}
                ${ARGN}
        WORKING_DIRECTORY "${OUT}"
        RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "the play run failed with exit code ${code}")
    endif()
endfunction()

# Writes SCRIPT's steps before frame `frames` to the script file `out`: the game refuses a
# script with steps past the end of its run.
function(play_script_until frames out)
    file(READ "${SCRIPT}" script)
    string(JSON count LENGTH "${script}" steps)
    math(EXPR i "${count} - 1")
    while(i GREATER_EQUAL 0)
        string(JSON frame GET "${script}" steps ${i} frame)
        if(frame GREATER_EQUAL frames)
            string(JSON script REMOVE "${script}" steps ${i})
        endif()
        math(EXPR i "${i} - 1")
    endwhile()
    file(WRITE "${out}" "${script}")
endfunction()

# Runs SCRIPT's first `frames` frames again at `size` (WxH) into OUT, for the picture of its last
# frame, `png`; only that frame is drawn.
function(play_picture frames size png)
    file(REMOVE "${png}")
    get_filename_component(name "${png}" NAME_WE)
    set(prefix "${OUT}/${name}-script.json")
    play_script_until(${frames} "${prefix}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                ASAN_OPTIONS=detect_leaks=0
                "${GARAGE}" --frames ${frames} --play "${prefix}" --size ${size}
                --draw-every ${frames} --screenshot "${png}"
        WORKING_DIRECTORY "${OUT}"
        RESULT_VARIABLE code)
    if(NOT code EQUAL 0 OR NOT EXISTS "${png}")
        get_filename_component(name "${png}" NAME)
        message(FATAL_ERROR "the run for ${name} failed with exit code ${code}")
    endif()
endfunction()

# Dumps run to a few hundred kilobytes, and each string(JSON) call parses the whole text again
# (about 5 ms): walking the object list that way took a second per lookup, most of a play's
# time. So lookups search the text for the object's "path" key as the game writes it (each
# object's keys three spaces in, see engine/scene/scene_dump.cpp), count the keys before it for
# its index and check that index with one parse. A dump written any other way stops the check.

# The text that begins the "path" key of the object at `path` in a dump.
function(_dump_path_key path out)
    string(REPLACE "\\" "\\\\" escaped "${path}")
    string(REPLACE "\"" "\\\"" escaped "${escaped}")
    set(${out} "\n   \"path\": \"${escaped}" PARENT_SCOPE)
endfunction()

# The number of objects' "path" keys in `text`.
function(_dump_path_keys text out)
    string(REGEX MATCHALL "\n   \"path\": \"" keys "${text}")
    list(LENGTH keys n)
    set(${out} ${n} PARENT_SCOPE)
endfunction()

# The index in `dump` of the object whose "path" key begins at `at` in its text; fails unless it
# is the object at `path`.
function(_dump_index_at dump at path out)
    string(SUBSTRING "${dump}" 0 ${at} before)
    _dump_path_keys("${before}" i)
    string(JSON p ERROR_VARIABLE error GET "${dump}" objects ${i} path)
    if(error OR NOT p STREQUAL "${path}")
        message(FATAL_ERROR "the dump is not laid out as play.cmake reads it: object ${i} is "
                            "'${p}', not '${path}'")
    endif()
    set(${out} ${i} PARENT_SCOPE)
endfunction()

# Fails unless the text search sees every object of a dump.
function(_dump_expect_searchable dump)
    _dump_path_keys("${dump}" keys)
    string(JSON count LENGTH "${dump}" objects)
    if(NOT keys EQUAL count)
        message(FATAL_ERROR "the dump is not laid out as play.cmake reads it: ${keys} path keys "
                            "found for ${count} objects")
    endif()
endfunction()

# The index in a dump's object list of the object at `path` (-1 when there is none).
function(dump_object dump path out)
    _dump_path_key("${path}" key)
    string(FIND "${dump}" "${key}\",\n" at)
    if(at LESS 0)
        _dump_expect_searchable("${dump}")
        set(${out} -1 PARENT_SCOPE)
        return()
    endif()
    _dump_index_at("${dump}" ${at} "${path}" i)
    set(${out} ${i} PARENT_SCOPE)
endfunction()

# The paths of a dump's objects whose paths start with `prefix`, in the dump's order.
function(dump_paths_with_prefix dump prefix out)
    _dump_expect_searchable("${dump}")
    _dump_path_key("${prefix}" key)
    set(found "")
    set(from 0)
    string(FIND "${dump}" "${key}" at)
    while(at GREATER -1)
        math(EXPR at "${from} + ${at}")
        string(SUBSTRING "${dump}" 0 ${at} before)
        _dump_path_keys("${before}" i)
        string(JSON p GET "${dump}" objects ${i} path)
        list(APPEND found "${p}")
        math(EXPR from "${at} + 1")
        string(SUBSTRING "${dump}" ${from} -1 rest)
        string(FIND "${rest}" "${key}" at)
    endwhile()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The object at `path` in a dump file, as its own JSON text; fails when there is none.
function(object_of file path out)
    file(READ "${file}" dump)
    dump_object("${dump}" "${path}" i)
    if(i LESS 0)
        message(FATAL_ERROR "${file}: no object at ${path}")
    endif()
    string(JSON object GET "${dump}" objects ${i})
    set(${out} "${object}" PARENT_SCOPE)
endfunction()

# The first `type` component on the object at `path` in a dump file: the object's JSON text in
# `out_object` and the component's index in its list in `out_component`.
function(find_component file path type out_object out_component)
    object_of("${file}" "${path}" object)
    string(JSON components LENGTH "${object}" components)
    if(components GREATER 0)
        math(EXPR last "${components} - 1")
        foreach(c RANGE ${last})
            string(JSON kind GET "${object}" components ${c} type)
            if(kind STREQUAL "${type}")
                set(${out_object} "${object}" PARENT_SCOPE)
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
    find_component("${file}" "${path}" "${type}" object c)
    string(JSON value GET "${object}" components ${c} fields ${field})
    set(${out} ${value} PARENT_SCOPE)
endfunction()

# Whether the first `type` component on the object at `path` in a dump file was enabled: ON or
# OFF.
function(component_enabled file path type out)
    find_component("${file}" "${path}" "${type}" object c)
    string(JSON value GET "${object}" components ${c} enabled)
    set(${out} ${value} PARENT_SCOPE)
endfunction()

# The world position of the object at `path` in a dump file, as out_x, out_y and out_z.
function(position_of file path out)
    object_of("${file}" "${path}" object)
    set(axes x y z)
    foreach(n RANGE 2)
        list(GET axes ${n} axis)
        string(JSON v GET "${object}" position ${n})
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
    object_of("${file}" "${path}" object)
    string(JSON shown GET "${object}" activeInHierarchy)
    set(${out} ${shown} PARENT_SCOPE)
endfunction()

# Fails the check, saying `what`, unless `got` is `wanted`.
function(expect what got wanted)
    if(NOT "${got}" STREQUAL "${wanted}")
        message(FATAL_ERROR "${what}: ${got}, not ${wanted}")
    endif()
endfunction()

# Fails the check unless the `field` of the first `type` component on the object at `path` in
# a dump file is `expected`.
function(expect_field file path type field expected)
    component_field("${file}" "${path}" ${type} ${field} value)
    if(NOT "${value}" STREQUAL "${expected}")
        message(FATAL_ERROR "${file}: ${path} ${type}.${field} is '${value}', expected '${expected}'")
    endif()
endfunction()
