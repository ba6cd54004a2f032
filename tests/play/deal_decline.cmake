# Plays tests/play/deal_decline.json on the yard and checks, through the dumps, that the job
# panel opens beside lot 1's owner, closes as the worker walks away (the deal still on offer),
# opens again for the same deal on the way back, and that Decline closes it, hides the deal,
# starts the lot's countdown to its next car and brings back the hint to meet an owner. Run by
# CTest with GARAGE, SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/deal_checks.cmake")
play_run(290 --size 640x360)

set(view "Interface/Job Panel/Panel View")
foreach(step met:ON left:OFF back:ON declined:OFF)
    string(REPLACE ":" ";" step "${step}")
    list(GET step 0 name)
    list(GET step 1 wanted)
    shown_of("${OUT}/decline-${name}.json" "${view}" shown)
    expect("the job panel shown (${name})" "${shown}" "${wanted}")
endforeach()

lot1_deal_shown("${OUT}/decline-met.json" deal)
component_field("${OUT}/decline-left.json" "${deal}" CarDeal IsOnOffer offered)
expect("the deal on offer after walking away" "${offered}" ON)
lot1_deal_shown("${OUT}/decline-back.json" again)
expect("the deal shown on the way back" "${again}" "${deal}")

set(declined "${OUT}/decline-declined.json")
shown_of("${declined}" "${deal}" shown)
expect("the declined deal shown" "${shown}" OFF)
shown_of("${OUT}/decline-back.json" "Interface/Owner Hint" hint)
expect("the owner hint while the panel is open" "${hint}" OFF)
shown_of("${declined}" "Interface/Owner Hint" hint)
expect("the owner hint after the decline" "${hint}" ON)
component_field("${declined}" "Parking Lots/Parking Lot 1" ParkingLot IsOccupied occupied)
expect("lot 1 occupied after the decline" "${occupied}" OFF)
shown_of("${declined}" "Parking Lots/Parking Lot 1/Timer" timer)
expect("lot 1's countdown shown" "${timer}" ON)
component_field("${declined}" "Parking Lots/Parking Lot 1/Timer/Time" UiLabel text left)
if(NOT left MATCHES "^(10|[1-9])s$")
    message(FATAL_ERROR "lot 1's countdown reads ${left}, not the seconds left of 10")
endif()
