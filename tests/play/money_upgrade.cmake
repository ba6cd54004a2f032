# Plays tests/play/money_upgrade.json on the yard and checks, through the dumps, that the money
# label counts up to the purse and settles on it, that the upgrade button bought one level for
# 700 (and not the next one, for 1400, with 300 left), and that control went to the car (the
# worker hidden, its walking forbidden, the camera on the car) and back. Run by CTest with
# GARAGE, SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
play_run(150 --dump "${OUT}/end.json")

function(expect file path type field expected)
    component_field("${file}" "${path}" ${type} ${field} value)
    if(NOT "${value}" STREQUAL "${expected}")
        message(FATAL_ERROR "${file}: ${path} ${type}.${field} is ${value}, expected ${expected}")
    endif()
endfunction()

function(expect_shown file path expected)
    file(READ "${file}" dump)
    dump_object("${dump}" "${path}" i)
    if(i LESS 0)
        message(FATAL_ERROR "${file}: no object at ${path}")
    endif()
    string(JSON shown GET "${dump}" objects ${i} activeInHierarchy)
    if(NOT shown STREQUAL "${expected}")
        message(FATAL_ERROR "${file}: ${path} shown is ${shown}, expected ${expected}")
    endif()
endfunction()

set(counting "${OUT}/money_upgrade-counting.json")
component_field("${counting}" "Interface/Money Label" UiLabel text shown)
if(shown LESS_EQUAL 0 OR shown GREATER_EQUAL 1000)
    message(FATAL_ERROR "the label should be counting up four steps after +1000, shows ${shown}")
endif()
expect("${OUT}/money_upgrade-settled.json" "Interface/Money Label" UiLabel text 1000)

set(bought "${OUT}/money_upgrade-bought.json")
expect("${bought}" "Garage Manager" GarageManager money 300)
expect("${bought}" "Garage/Garage Bay 1" GarageRoom Level 2)
expect("${bought}" "Interface/Upgrade Button/Upgrade Price" UiLabel text 1400)
expect("${bought}" "Interface/Upgrade Button/Upgrade Level" UiLabel text "Level 2")
expect("${OUT}/end.json" "Garage/Garage Bay 1" GarageRoom Level 2)
expect_shown("${OUT}/end.json" "Interface/Fix Status Panel/Paint Status/Current" ON)
expect_shown("${OUT}/end.json" "Interface/Fix Status Panel/Paint Status/Next" OFF)
expect_shown("${OUT}/end.json" "Interface/Fix Status Panel/Repair Status/Finished" ON)

set(in_car "${OUT}/money_upgrade-in-car.json")
expect("${in_car}" "Main Camera" FollowCamera target "Car")
expect("${in_car}" "Car" VehicleDriving permitted ON)
expect("${in_car}" "Worker" CharacterMovement permitted OFF)
expect_shown("${in_car}" "Worker/Worker Model" OFF)
expect("${OUT}/end.json" "Main Camera" FollowCamera target "Worker")
expect("${OUT}/end.json" "Car" VehicleDriving permitted OFF)
expect("${OUT}/end.json" "Worker" CharacterMovement permitted ON)
expect_shown("${OUT}/end.json" "Worker/Worker Model" ON)
