# Plays tests/play/hint_words.json (touch, portrait) and hint_words_keys.json (keys, landscape)
# and checks, through the dumps, that the accepted deal's drive hint names the controls of the
# device in use, and that the hammer's upgrade button hides and comes back with the hammer
# button as the fix-status panel shows and hides. Run by CTest with GARAGE, SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/deal_checks.cmake")

set(drive_line "Drive into the garage where the yellow arrow points:")
function(expect_drive_hint file words)
    reference_of("${file}" "Interface/Job Panel" JobRequestPanel CarDeal deal)
    shown_of("${file}" "${deal}/Car/Drive Hint" shown)
    expect("${file}: the drive hint shown" "${shown}" ON)
    component_field("${file}" "${deal}/Car/Drive Hint" UiLabel text text)
    expect("${file}: the drive hint" "${text}" "${drive_line}\n${words}")
endfunction()

play_run(140 --size 720x1280)
expect_drive_hint("${OUT}/touch-accepted.json" "stick up drives, down brakes; stop on the yellow bay")
foreach(dump panel-up panel-down)
    if(dump STREQUAL "panel-up")
        set(wanted OFF)
    else()
        set(wanted ON)
    endif()
    foreach(button "Interface/Swing Button" "Interface/Hammer Upgrade Button")
        shown_of("${OUT}/${dump}.json" "${button}" shown)
        expect("${dump}: ${button} shown" "${shown}" ${wanted})
    endforeach()
endforeach()

get_filename_component(dir "${SCRIPT}" DIRECTORY)
set(SCRIPT "${dir}/hint_words_keys.json")
play_run(140 --size 1280x720)
expect_drive_hint("${OUT}/keys-accepted.json" "W drives, S brakes, A D steer; stop on the yellow bay")
