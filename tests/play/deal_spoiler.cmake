# Plays tests/play/deal_spoiler.json on the yard and checks, through the dumps, a coupe's deal
# with a spoiler stage: the parts offered on the choice panel with their pictures, a tap handing
# the first to the worker as a carried copy with its hint, the slot on the car's tail fitting it
# by its Id and finishing the car, and the deal paid once the car is back with its owner.
# Run by CTest with GARAGE, SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/deal_checks.cmake")
play_run(2805 --size 640x360)

set(car "Garage/Garage Bay 1/Car Anchor/Car")
set(panel "Interface/Choice Panel/Choice View")
component_field("${OUT}/spoiler-placed.json" "${car}" WaitingCar CarTreatments treatments)
string(JSON last GET "${treatments}" 2)
expect("the coupe's last stage" "${last}" Spoiler)

# Sprayed yellow (the coupe's first colour, the one a level-1 bay offers) walking round it; the
# body is yellow once the stage is over.
expect_painted("${OUT}/spoiler-painting.json" "${OUT}/spoiler-offered.json" "Garage/Garage Bay 1"
               "${car}" Yellow)

# All four wheels on, the bay offers the three spoilers.
set(offered "${OUT}/spoiler-offered.json")
component_field("${offered}" "Garage/Garage Bay 1" GarageRoom CurrentFix fix)
expect("the stage after the wheels" "${fix}" Spoiler)
shown_of("${offered}" "${panel}" open)
expect("the choice panel during the spoiler stage" "${open}" ON)
foreach(option 1 2 3)
    shown_of("${offered}" "${panel}/Option ${option}" shown)
    expect("option ${option}" "${shown}" ON)
endforeach()
component_field("${offered}" "${panel}/Option 1/Picture" UiImage sprite picture)
expect("the first option's picture" "${picture}" "assets/textures/spoiler_wing.png")

# The tap: the worker carries a wing, the panel has gone.
set(carried "${OUT}/spoiler-carried.json")
component_field("${carried}" "Worker" GarageCharacter IsHoldingPart holding)
expect("the worker carrying a part" "${holding}" ON)
reference_of("${carried}" "Worker" GarageCharacter GrabbedPartInfo part)
expect("the part carried" "${part}" "${car}/Spoiler Wing")
first_with_prefix("${carried}" "Worker/Worker Model/Hand Anchor/" inHand)
if(inHand STREQUAL "none")
    message(FATAL_ERROR "nothing under the worker's hand anchor")
endif()
shown_of("${carried}" "${panel}" open)
expect("the choice panel after the tap" "${open}" OFF)
shown_of("${carried}" "${inHand}/Carry Hint" hint)
expect("the hint to carry the part to the tail" "${hint}" ON)

# At the tail: the wing is on the car, the others are not, the car is finished.
set(fitted "${OUT}/spoiler-fitted.json")
foreach(variant Wing:ON Ducktail:OFF Lip:OFF)
    string(REPLACE ":" ";" pair "${variant}")
    list(GET pair 0 name)
    list(GET pair 1 wanted)
    shown_of("${fitted}" "${car}/Spoiler ${name}" shown)
    expect("the ${name} on the car" "${shown}" "${wanted}")
endforeach()
component_field("${fitted}" "Worker" GarageCharacter IsHoldingPart holding)
expect("the worker's hands once fitted" "${holding}" OFF)
first_with_prefix("${fitted}" "Worker/Worker Model/Hand Anchor/" inHand)
expect("what is under the hand anchor (and its hint) once fitted" "${inHand}" none)
component_field("${fitted}" "Garage/Garage Bay 1" GarageRoom IsCurrentCarFinished done)
expect("the car finished by its spoiler" "${done}" ON)

# Back with its owner and paid.
component_field("${OUT}/spoiler-returned.json" "${car}" WaitingCar IsReturnedToOwner back)
expect("the car returned to its owner" "${back}" ON)
component_field("${OUT}/spoiler-paid.json" "Garage Manager" GarageManager money money)
if(money LESS 1)
    message(FATAL_ERROR "the purse after the spoiler deal: ${money}")
endif()
