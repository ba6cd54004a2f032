# Plays tests/play/deal_whole.json on the yard and checks, through the dumps, every hand-over of
# one whole deal: the panel, control to the car and the camera on it, the bay taking the car in,
# the dents hammered out one by one until the clean body shows, the wheels fitted by the worker
# and the co-worker, the car handed back and driven to its owner, the deal counted, lot 2
# unlocked, the price paid after the manager's delay, the deal gone, and lot 1's next car.
# Run by CTest with GARAGE, SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/deal_checks.cmake")
play_run(4425 --size 640x360)

lot1_deal_shown("${OUT}/whole-met.json" deal)
message(STATUS "the deal: ${deal}")
component_field("${OUT}/whole-met.json" "${deal}" CarDeal Price price)

# Accepted: the car is the player's and the follow camera follows it.
set(accepted "${OUT}/whole-accepted.json")
component_field("${accepted}" "${deal}/Car" VehicleDriving permitted driving)
expect("the deal's car driven after Accept" "${driving}" ON)
reference_of("${accepted}" "Main Camera" FollowCamera target followed)
expect("the camera's target after Accept" "${followed}" "${deal}/Car")
shown_of("${accepted}" "${deal}/Car/Guide Arrow" arrow)
expect("the guide arrow over the car after Accept" "${arrow}" ON)

# On the stage: the bay took it in, the worker stepped out and holds control again.
set(placed "${OUT}/whole-placed.json")
set(car "Garage/Garage Bay 1/Car Anchor/Car")
component_field("${placed}" "${car}" WaitingCar IsInGarage in)
expect("the car in the bay" "${in}" ON)
component_field("${placed}" "Garage/Garage Bay 1" GarageRoom CurrentFix fix)
component_field("${placed}" "${car}" WaitingCar CarTreatments treatments)
string(JSON first GET "${treatments}" 0)
expect("the bay's first stage" "${fix}" "${first}")
component_field("${placed}" "Worker" CharacterMovement permitted walking)
expect("the worker walking once the car is in" "${walking}" ON)
shown_of("${placed}" "Interface/Fix Status Panel" panel)
expect("the fix-status panel while the car is worked on" "${panel}" ON)
component_field("${placed}" "Garage/Garage Bay 1/Co-worker" AIBrain currentState helping)
expect("the co-worker while the car is worked on" "${helping}" "Help")
shown_of("${placed}" "${car}/Guide Arrow" arrow)
expect("the guide arrow once the car is in" "${arrow}" OFF)

# Hammering: the worker holds the bay's hammer and stands at the side dent, whose slider fills.
set(hammering "${OUT}/whole-hammering.json")
string(JSON second GET "${treatments}" 1)
string(JSON third GET "${treatments}" 2)
expect("the treatments" "${first} ${second} ${third}" "Repair Paint Wheels")
component_field("${hammering}" "Worker" GarageCharacter IsHoldingHammer hammer)
expect("the worker holding the hammer" "${hammer}" ON)
component_field("${hammering}" "${car}/Dent Side" DeformPoint IsFixing fixing)
expect("the side dent being hammered" "${fixing}" ON)
component_field("${hammering}" "${car}/Dent Side/Dent Slider" UiSlider value filled)
mm("${filled}" filledMm)
if(filledMm LESS 500)
    message(FATAL_ERROR "the side dent's slider after two seconds of hammering: ${filled}")
endif()
component_field("${hammering}" "${car}/Dent Front" DeformPoint IsDeformActive frontDent)
expect("the front dent still in" "${frontDent}" ON)

# Both dents out: the clean body replaced the dented one and the paint stage begins.
set(repaired "${OUT}/whole-repaired.json")
component_field("${repaired}" "Garage/Garage Bay 1" GarageRoom DeformsRepaired dents)
expect("dents repaired" "${dents}" 2)
component_field("${repaired}" "Garage/Garage Bay 1" GarageRoom CurrentFix fix)
expect("the stage after the repair" "${fix}" Paint)
shown_of("${repaired}" "${car}/Body Dented" dented)
expect("the dented body after the repair" "${dented}" OFF)
component_enabled("${repaired}" "${car}/Body" MeshRenderer clean)
expect("the clean body after the repair" "${clean}" ON)

# Sprayed red walking round the car; the body is red once the stage is over.
expect_painted("${OUT}/whole-painting.json" "${OUT}/whole-coworker.json" "Garage/Garage Bay 1"
               "${car}" Red)

# The co-worker fetched a wheel and fitted the nearer back one before the worker got round.
set(early "${OUT}/whole-coworker.json")
component_field("${early}" "Garage/Garage Bay 1" GarageRoom CurrentFix fix)
expect("the stage once painted" "${fix}" Wheels)
reference_of("${early}" "${car}/Wheel Target BR" TriggerInfo currentChar fitter)
expect("who fitted the back right wheel" "${fitter}" "Garage/Garage Bay 1/Co-worker")
shown_of("${early}" "${car}/Wheel BR" wheel)
expect("the back right wheel once fitted" "${wheel}" ON)

# The worker fitted the back left wheel he carried round (the co-worker may pass through that
# slot later, so it is read right after).
set(own "${OUT}/whole-worker.json")
reference_of("${own}" "${car}/Wheel Target BL" TriggerInfo currentChar fitter)
expect("who fitted the back left wheel" "${fitter}" "Worker")
component_field("${own}" "Worker" GarageCharacter IsHoldingWheel held)
expect("the worker's hands once his wheel is on" "${held}" OFF)
shown_of("${own}" "${car}/Wheel BL" wheel)
expect("the back left wheel once fitted" "${wheel}" ON)

# Four wheels: the car is finished.
set(wheels "${OUT}/whole-wheels.json")
component_field("${wheels}" "Garage/Garage Bay 1" GarageRoom NumOfWheels fitted)
expect("wheels fitted" "${fitted}" 4)
foreach(corner FR FL BR BL)
    shown_of("${wheels}" "${car}/Wheel ${corner}" wheel)
    expect("the ${corner} wheel" "${wheel}" ON)
endforeach()
component_field("${wheels}" "Garage/Garage Bay 1" GarageRoom IsCurrentCarFinished bayDone)
expect("the bay's car finished after the fourth wheel" "${bayDone}" ON)
component_field("${wheels}" "Garage/Garage Bay 1/Co-worker" GarageCharacter IsHoldingWheel held)
expect("the co-worker's hands once the wheels are on" "${held}" OFF)

# Handed back: the player drives it again.
set(finished "${OUT}/whole-finished.json")
component_field("${finished}" "${car}" WaitingCar IsFinished done)
expect("the car finished" "${done}" ON)
component_field("${finished}" "${car}" VehicleDriving permitted driving)
expect("the finished car driven by the player" "${driving}" ON)
component_field("${finished}" "Garage/Garage Bay 1" GarageRoom IsCurrentCarFinished bayDone)
expect("the bay's car finished" "${bayDone}" ON)

# Back at its owner: returned once, counted, lot 2 unlocked, the payout still pending.
set(returned "${OUT}/whole-returned.json")
component_field("${returned}" "${car}" WaitingCar IsReturnedToOwner back)
expect("the car returned to its owner" "${back}" ON)
component_field("${returned}" "Garage Manager" GarageManager numOfDealsDone deals)
expect("deals done" "${deals}" 1)
component_field("${returned}" "Parking Lots/Parking Lot 2" ParkingLot isLocked locked)
expect("lot 2 locked after the first deal" "${locked}" OFF)
component_field("${returned}" "Garage/Garage Bay 1/Co-worker" AIBrain currentState strolling)
if(NOT strolling MATCHES "^Stroll [AB]$")
    message(FATAL_ERROR "the co-worker after the car left: ${strolling}, not strolling")
endif()
component_field("${returned}" "Worker" CharacterMovement permitted walking)
expect("the worker walking once the car is back" "${walking}" ON)

# The payout sends its coins flying to the worker.
component_field("${OUT}/whole-coins.json" "Garage Manager/Money Coins" ParticleToTarget count coins)
if(coins LESS 1)
    message(FATAL_ERROR "no coins flying at the payout")
endif()

# Paid after the delay; the deal, its owner and its car are gone; lot 1 counts down.
set(paid "${OUT}/whole-paid.json")
component_field("${paid}" "Garage Manager" GarageManager money money)
expect("the purse after the payout" "${money}" "${price}")
first_with_prefix("${paid}" "${deal}" left)
expect("what is left of the deal" "${left}" none)
first_with_prefix("${paid}" "${car}" leftCar)
expect("what is left of the car" "${leftCar}" none)
component_field("${paid}" "Parking Lots/Parking Lot 1" ParkingLot IsOccupied occupied)
expect("lot 1 occupied after the deal" "${occupied}" OFF)

# The countdown brought the next car.
component_field("${OUT}/whole-next.json" "Parking Lots/Parking Lot 1" ParkingLot IsOccupied occupied)
expect("lot 1 occupied after its countdown" "${occupied}" ON)
first_with_prefix("${OUT}/whole-next.json" "Parking Lots/Parking Lot 1/Deal " next)
if(next STREQUAL "none")
    message(FATAL_ERROR "no new deal in lot 1 after its countdown")
endif()
