# Plays tests/play/deal_lot_purchase.json on the yard and checks, through the dumps, that lot 2's
# sign turns from "Locked" to the remaining price while the worker buys it, and that once it is
# bought and the worker walks out its first deal parks left of lot 1, clear of the demo car,
# which stays in lot 2. Run by CTest with GARAGE, SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/deal_checks.cmake")
play_run(545 --size 640x360)

set(lot "Parking Lots/Parking Lot 2")
set(buying "${OUT}/lot-buying.json")
shown_of("${buying}" "${lot}/Sign/Locked" locked)
expect("lot 2's Locked sign while it is bought" "${locked}" OFF)
shown_of("${buying}" "${lot}/Sign/Purchase" purchase)
expect("lot 2's price sign while it is bought" "${purchase}" ON)
component_field("${buying}" "${lot}/Sign/Purchase/Price" UiLabel text left)
component_field("${buying}" "${lot}" ParkingLot RemainingPrice remaining)
expect("the price sign" "${left}" "${remaining}")
if(remaining LESS_EQUAL 0 OR remaining GREATER_EQUAL 300)
    message(FATAL_ERROR "lot 2 should be part paid, ${remaining} of 300 left")
endif()

set(bought "${OUT}/lot-bought.json")
component_field("${bought}" "${lot}" ParkingLot IsPurchased purchased)
expect("lot 2 bought" "${purchased}" ON)
shown_of("${bought}" "${lot}/Sign" sign)
expect("lot 2's sign once bought" "${sign}" OFF)
component_field("${bought}" "Garage Manager" GarageManager money money)
expect("the purse after paying 300 of 1000" "${money}" 700)
first_with_prefix("${bought}" "${lot}/Deal " deal)
if(deal STREQUAL "none")
    message(FATAL_ERROR "no deal in lot 2 after the worker walked out")
endif()
expect_near("${bought}" "${deal}/Car" -800 30 40)
expect_near("${bought}" "Car" -160 30 40)
