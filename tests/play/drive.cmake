# Plays a driving script on the yard and checks, from the dumps the script writes, that the
# player drove lot 1's deal car through the garage's doorway onto the bay's stage, upright, and
# that the worker stepped out there with control back.
# Run by CTest with GARAGE, SCRIPT, OUT and CHECK set:
#   garage: the route of tests/play/drive_garage.json;
#   same:   that route with other devices ends where it does (REFERENCE: that run's OUT).
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/deal_checks.cmake")
play_run(490 --screenshot "${OUT}/end.png" --size 640x360)

# In the car: the worker is hidden and the car holds control.
shown_of("${OUT}/drive-got-in.json" "Worker/Worker Model" hidden)
expect("the worker shown while driving" "${hidden}" OFF)
first_with_prefix("${OUT}/drive-got-in.json" "Parking Lots/Parking Lot 1/Deal " deal)
component_field("${OUT}/drive-got-in.json" "${deal}/Car" VehicleDriving permitted driving)
expect("driving after Accept" "${driving}" ON)

# On the stage: the walls stand 0.3 thick at x = -7 and 7, z = 7 and 14, and the car is 4 long
# and 1.8 wide around its position: all of it is inside.
set(car "Garage/Garage Bay 1/Car Anchor/Car")
position_of("${OUT}/drive-in.json" "${car}" c)
mm(${c_x} x)
mm(${c_z} z)
message(STATUS "the car ended at x ${c_x}, z ${c_z}")
if(x LESS -5700 OR x GREATER 5700 OR z LESS 9350 OR z GREATER 11650)
    message(FATAL_ERROR "the car is not inside the garage: x ${c_x}, z ${c_z}")
endif()
component_field("${OUT}/drive-in.json" "${car}" Vehicle wheelsOnGround wheels)
expect("wheels on the ground in the garage" "${wheels}" 4)
component_field("${OUT}/drive-in.json" "${car}" Vehicle error error)
expect("the car's error" "${error}" "")

# Stepped out: the worker stands in the garage with control back.
shown_of("${OUT}/drive-in.json" "Worker/Worker Model" shown)
expect("the worker shown once the car is in" "${shown}" ON)
component_field("${OUT}/drive-in.json" "Worker" CharacterMovement permitted walking)
expect("the worker walking once the car is in" "${walking}" ON)
position_of("${OUT}/drive-in.json" "Worker" w)
mm(${w_z} wz)
if(wz LESS 7300 OR wz GREATER 13700)
    message(FATAL_ERROR "the worker got out outside the garage: z ${w_z}")
endif()

if(CHECK STREQUAL "same")
    position_of("${REFERENCE}/drive-in.json" "${car}" r)
    mm(${r_x} rx)
    mm(${r_z} rz)
    math(EXPR dx "${x} - ${rx}")
    math(EXPR dz "${z} - ${rz}")
    if(dx GREATER 100 OR dx LESS -100 OR dz GREATER 100 OR dz LESS -100)
        message(FATAL_ERROR "parked at ${c_x}, ${c_z}; the keys' route at ${r_x}, ${r_z}")
    endif()
elseif(NOT CHECK STREQUAL "garage")
    message(FATAL_ERROR "CHECK is garage or same, not '${CHECK}'")
endif()
