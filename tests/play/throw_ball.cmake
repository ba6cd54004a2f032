# Plays tests/play/throw_ball.json on the yard and checks that the car body's deformer has more
# changes after the ball than before it. Run by CTest with GARAGE, SCRIPT and OUT set; the dumps land in OUT.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
            ASAN_OPTIONS=detect_leaks=0
            "${GARAGE}" --frames 130 --play "${SCRIPT}" --dump "${OUT}/end.json"
            --screenshot "${OUT}/end.png" --size 640x360
    WORKING_DIRECTORY "${OUT}"
    RESULT_VARIABLE code)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "the play run failed with exit code ${code}")
endif()

# The deformer's change count in a dump.
function(change_count file out)
    file(READ "${file}" dump)
    string(JSON count LENGTH "${dump}" objects)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON path GET "${dump}" objects ${i} path)
        if(path STREQUAL "Car/Body")
            string(JSON components LENGTH "${dump}" objects ${i} components)
            math(EXPR lastComponent "${components} - 1")
            foreach(c RANGE ${lastComponent})
                string(JSON type GET "${dump}" objects ${i} components ${c} type)
                if(type STREQUAL "MeshDeformer")
                    string(JSON changes GET "${dump}" objects ${i} components ${c} fields changeCount)
                    set(${out} ${changes} PARENT_SCOPE)
                    return()
                endif()
            endforeach()
        endif()
    endforeach()
    message(FATAL_ERROR "${file}: no MeshDeformer on Car/Body")
endfunction()

change_count("${OUT}/throw_ball-before.json" before)
change_count("${OUT}/throw_ball-after.json" after)
change_count("${OUT}/end.json" end)
message(STATUS "deformer changes: ${before} before the ball, ${after} after it, ${end} at the end")
if(NOT before EQUAL 0 OR NOT after GREATER before)
    message(FATAL_ERROR "the ball did not dent the car (changes ${before} -> ${after})")
endif()
