# Plays tests/play/paint_end.json on the yard and checks that the paint counter and the paint
# row agree: in the second between the count reaching the car's share and the bay moving on,
# the counter reads 100% and the row reads done, not "now". Run by CTest with GARAGE, SCRIPT
# and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
play_run(1480)

set(row "Interface/Fix Status Panel/Paint Status")
foreach(dump paint-end-shown paint-end-done)
    set(file "${OUT}/${dump}.json")
    shown_of("${file}" "${row}/Finished" finished)
    expect("${dump}: the paint row reads done" "${finished}" ON)
    shown_of("${file}" "${row}/Current" current)
    expect("${dump}: the paint row no longer reads now" "${current}" OFF)
    component_field("${file}" "Interface/Paint Counter/Text" UiLabel text text)
    expect("${dump}: the paint counter" "${text}" "Paint 100%")
endforeach()
component_field("${OUT}/paint-end-shown.json" "Garage/Garage Bay 1" GarageRoom CurrentFix fix)
expect("the bay still in its paint stage" "${fix}" Paint)
component_field("${OUT}/paint-end-done.json" "Garage/Garage Bay 1" GarageRoom CurrentFix fix)
expect("the bay on to the wheels" "${fix}" Wheels)
