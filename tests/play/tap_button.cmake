# Plays tests/play/tap_button.json on the yard at a phone's portrait size and checks, through the
# dumps, that the tap clicked the Throw button once and threw one ball, and that the hold slid
# off the button without a click. Run by CTest with GARAGE, SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
play_run(70 --dump "${OUT}/end.json" --size 720x1280)

# The Throw button's click count and the number of balls in a dump.
function(read_dump file clicks balls)
    component_field("${file}" "Interface/Throw Button" UiButton clickCount click_count)
    file(READ "${file}" dump)
    dump_paths_with_prefix("${dump}" Ball thrown)
    list(LENGTH thrown ball_count)
    set(${clicks} ${click_count} PARENT_SCOPE)
    set(${balls} ${ball_count} PARENT_SCOPE)
endfunction()

read_dump("${OUT}/tap_button-after-tap.json" tap_clicks tap_balls)
read_dump("${OUT}/end.json" end_clicks end_balls)
message(STATUS "after the tap: ${tap_clicks} click(s), ${tap_balls} ball(s); "
               "after the hold: ${end_clicks} click(s), ${end_balls} ball(s)")
if(NOT tap_clicks EQUAL 1 OR NOT tap_balls EQUAL 1)
    message(FATAL_ERROR "the tap should click once and throw one ball")
endif()
if(NOT end_clicks EQUAL 1 OR NOT end_balls EQUAL 1)
    message(FATAL_ERROR "a hold that slides off the button should not click")
endif()
