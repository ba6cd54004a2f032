# Replays: two --deterministic runs of tests/play/replay.json end on the same state hash, one of
# them drawing every frame and the other only every 30th (drawing changes nothing in the game, so
# the plays may skip frames), and a run with another --seed (another deal for lot 1, other aims
# for the balls) on another.
# Run by CTest with GARAGE, SCRIPT and OUT set; each run writes its dump under OUT.
set(frames 400)

# Runs the replay into OUT/<name> with any further options; the hash it printed in `out`.
function(replay_run name out)
    set(dir "${OUT}/${name}")
    file(REMOVE_RECURSE "${dir}")
    file(MAKE_DIRECTORY "${dir}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                ASAN_OPTIONS=detect_leaks=0
                "${GARAGE}" --deterministic --frames ${frames} --play "${SCRIPT}" --size 320x180
                --dump "${dir}/end.json" ${ARGN}
        WORKING_DIRECTORY "${dir}"
        RESULT_VARIABLE code
        OUTPUT_VARIABLE printed)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "replay ${name} failed with exit code ${code}")
    endif()
    if(NOT printed MATCHES "state hash: ([0-9a-f]+)\n")
        message(FATAL_ERROR "replay ${name} printed no state hash: ${printed}")
    endif()
    set(hash "${CMAKE_MATCH_1}")
    string(LENGTH "${hash}" digits)
    file(READ "${dir}/end.json" dump)
    string(JSON carried GET "${dump}" stateHash)
    if(NOT digits EQUAL 16 OR NOT carried STREQUAL hash)
        message(FATAL_ERROR "replay ${name}: printed '${hash}', the dump carries '${carried}'")
    endif()
    message(STATUS "replay ${name}: state hash ${hash}")
    set(${out} "${hash}" PARENT_SCOPE)
endfunction()

# The path of the first object whose dump differs between two runs, to say where they parted.
function(first_difference a b out)
    file(READ "${OUT}/${a}/end.json" left)
    file(READ "${OUT}/${b}/end.json" right)
    string(JSON count LENGTH "${left}" objects)
    string(JSON other LENGTH "${right}" objects)
    if(NOT count EQUAL other)
        set(${out} "the object count (${count} and ${other})" PARENT_SCOPE)
        return()
    endif()
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON x GET "${left}" objects ${i})
        string(JSON y GET "${right}" objects ${i})
        if(NOT x STREQUAL y)
            string(JSON path GET "${left}" objects ${i} path)
            set(${out} "${path}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} "no object (only the frame or the clock)" PARENT_SCOPE)
endfunction()

replay_run(first first)
replay_run(second second --draw-every 30)
if(NOT first STREQUAL second)
    first_difference(first second where)
    message(FATAL_ERROR "two replays of one script and seed, one drawing every frame and one "
                        "every 30th, ended apart (${first}, ${second}); first difference: ${where}")
endif()

# The car was dented on the way: the balls are part of what is replayed.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
component_field("${OUT}/first/end.json" "Car/Body" MeshDeformer changeCount dents)
if(NOT dents GREATER 0)
    message(FATAL_ERROR "the replay did not dent the car")
endif()

replay_run(reseeded reseeded --seed 2 --draw-every 30)
if(reseeded STREQUAL first)
    message(FATAL_ERROR "another seed ended on the same state hash ${first}")
endif()
