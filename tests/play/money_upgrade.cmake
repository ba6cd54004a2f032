# Plays tests/play/money_upgrade.json on the yard and checks, through the dumps, that the money
# label counts up to the purse and settles on it, that the upgrade button bought one level for
# 700 (and not the next one, for 1400, with 300 left), that control went to the car (the
# worker hidden, its walking forbidden, the camera on the car) and back, and that the ledger
# booked both changes and sums to the purse. Run by CTest with GARAGE, SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
play_run(150 --dump "${OUT}/end.json")


set(counting "${OUT}/money_upgrade-counting.json")
component_field("${counting}" "Interface/Money Label" UiLabel text shown)
if(shown LESS_EQUAL 0 OR shown GREATER_EQUAL 1000)
    message(FATAL_ERROR "the label should be counting up four steps after +1000, shows ${shown}")
endif()
expect_field("${OUT}/money_upgrade-settled.json" "Interface/Money Label" UiLabel text 1000)

set(bought "${OUT}/money_upgrade-bought.json")
expect_field("${bought}" "Garage Manager" GarageManager money 300)
expect_field("${bought}" "Garage/Garage Bay 1" GarageRoom Level 2)
expect_field("${bought}" "Interface/Upgrade Button/Upgrade Price" UiLabel text 1400)
expect_field("${bought}" "Interface/Upgrade Button/Upgrade Level" UiLabel text "Level 2")
expect_field("${OUT}/end.json" "Garage/Garage Bay 1" GarageRoom Level 2)
shown_of("${OUT}/end.json" "Interface/Fix Status Panel/Paint Status/Current" shown)
expect("Interface/Fix Status Panel/Paint Status/Current shown" "${shown}" ON)
shown_of("${OUT}/end.json" "Interface/Fix Status Panel/Paint Status/Next" shown)
expect("Interface/Fix Status Panel/Paint Status/Next shown" "${shown}" OFF)
shown_of("${OUT}/end.json" "Interface/Fix Status Panel/Repair Status/Finished" shown)
expect("Interface/Fix Status Panel/Repair Status/Finished shown" "${shown}" ON)

set(in_car "${OUT}/money_upgrade-in-car.json")
expect_field("${in_car}" "Main Camera" FollowCamera target "Car")
expect_field("${in_car}" "Car" VehicleDriving permitted ON)
expect_field("${in_car}" "Worker" CharacterMovement permitted OFF)
shown_of("${in_car}" "Worker/Worker Model" shown)
expect("Worker/Worker Model shown" "${shown}" OFF)
expect_field("${OUT}/end.json" "Main Camera" FollowCamera target "Worker")
expect_field("${OUT}/end.json" "Car" VehicleDriving permitted OFF)
expect_field("${OUT}/end.json" "Worker" CharacterMovement permitted ON)
shown_of("${OUT}/end.json" "Worker/Worker Model" shown)
expect("Worker/Worker Model shown" "${shown}" ON)

# The purse is the ledger's sum in every dump, and the bought level is booked once, at its price.
foreach(name money_upgrade-counting money_upgrade-settled money_upgrade-bought
             money_upgrade-in-car end)
    component_field("${OUT}/${name}.json" "Garage Manager" GarageManager money money)
    expect_field("${OUT}/${name}.json" "Garage Manager" GarageManager ledgerSum "${money}")
endforeach()
expect_field("${OUT}/end.json" "Garage Manager" GarageManager ledgerCount 2)
find_component("${OUT}/end.json" "Garage Manager" GarageManager manager c)
foreach(field kind amount purseAfter source)
    string(JSON entry_${field} GET "${manager}" components ${c} fields ledger 1 ${field})
endforeach()
expect("the ledger's last entry"
       "${entry_kind} ${entry_amount} ${entry_purseAfter} ${entry_source}"
       "BayUpgrade -700 300 Garage Bay 1")
