# Runs the touch-only bot at SIZE (WxH) to frames of its first deals where the worker stands
# beyond the car (painting, then fitting wheels) and has CHECKER check, in a dump of each, that
# the picture takes in what the bay sends the player to: the dents, the spray marks round the
# car, the car's wheel places. Run by CTest with GARAGE, CHECKER, SIZE and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(car "Car Anchor/Car")
set(marks "")
foreach(mark "Right Front" "Right Rear" "Tail" "Left Rear" "Left Front")
    string(APPEND marks ",Paint Tools/Spray Mark ${mark}/Mark")
endforeach()
set(names "${car}/Dent Front,${car}/Dent Side${marks}")
foreach(wheel FL FR BL BR)
    string(APPEND names ",${car}/Wheel ${wheel}")
endforeach()

set(stages "")
foreach(frames 600 2800 3300)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                ASAN_OPTIONS=detect_leaks=0
                "${GARAGE}" --deterministic --autoplay --autoplay-input touch --frames ${frames}
                --draw-every ${PLAY_DRAW_EVERY} --size ${SIZE} --dump "${OUT}/bay-${frames}.json"
        WORKING_DIRECTORY "${OUT}"
        RESULT_VARIABLE code OUTPUT_QUIET)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "the bot's run to frame ${frames} failed with exit code ${code}")
    endif()
    list(APPEND stages "frame-${frames}=${OUT}/bay-${frames}.json")
endforeach()
execute_process(COMMAND "${CHECKER}" ${SIZE} "${names}" ${stages}
                RESULT_VARIABLE code OUTPUT_VARIABLE out)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "the bay's view at ${SIZE} misses what the stage needs:\n${out}")
endif()
