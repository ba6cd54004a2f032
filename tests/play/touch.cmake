# Plays tests/play/touch.json on the yard at a phone's portrait size and checks, through the
# dumps, that a finger tapping the Throw button while another holds the joystick clicks it once
# and throws one ball, and that the held joystick walked the worker. Run by CTest with GARAGE,
# SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
play_run(100 --dump "${OUT}/end.json" --size 720x1280)

component_field("${OUT}/touch-after-tap.json" "Interface/Throw Button" UiButton clickCount clicks)
file(READ "${OUT}/touch-after-tap.json" dump)
dump_paths_with_prefix("${dump}" Ball thrown)
list(LENGTH thrown balls)
position_of("${OUT}/touch-start.json" "Worker" a)
position_of("${OUT}/end.json" "Worker" b)
message(STATUS "${clicks} click(s), ${balls} ball(s); the worker went from "
               "${a_x}, ${a_z} to ${b_x}, ${b_z}")
if(NOT clicks EQUAL 1 OR NOT balls EQUAL 1)
    message(FATAL_ERROR "the second finger's tap should click once and throw one ball")
endif()
# Forward is +z from the start, away from the camera; LESS compares decimals as numbers.
if(NOT a_z LESS b_z)
    message(FATAL_ERROR "the joystick held forward did not walk the worker forward")
endif()
