# Plays tests/play/new_player.json on the yard: a new player's first deal, walking only to what
# the guides point at and tapping only the buttons the hints name. Checks through the dumps that
# each step's hint is on screen while it is the step to do and gone once it is done, and that the
# deal is paid within three minutes of game time; prints when it was paid. A second run takes
# the README's picture, how-to-play.png, at 720x1280.
# Run by CTest with GARAGE, SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/deal_checks.cmake")
play_run(4010 --size 640x360)

lot1_deal_shown("${OUT}/np-met.json" deal)
component_field("${OUT}/np-met.json" "${deal}" CarDeal Price price)
set(car "Garage/Garage Bay 1/Car Anchor/Car")
set(bay "Garage/Garage Bay 1")
set(worker "Worker/Worker Model")
set(wheelsNow "Interface/Fix Status Panel/Wheels Status/Current")

# dump | object | shown: each hint (and the return pin) at the steps around its own.
set(hints
    "np-start|Interface/Owner Hint|ON"
    "np-met|Interface/Owner Hint|OFF"
    "np-met|Interface/Job Panel/Panel View|ON"
    "np-driving|${deal}/Car/Drive Hint|ON"
    "np-driving|${deal}/Car/Guide Arrow|ON"
    "np-placed|${car}/Drive Hint|OFF"
    "np-placed|${bay}/Repair Tools/Hammer Hint|ON"
    "np-placed|${bay}/Repair Tools/Walk-round Mark|ON"
    "np-placed|${worker}/Bay Hammer/Dent Hint|OFF"
    "np-hammering|${bay}/Repair Tools/Hammer Hint|OFF"
    "np-hammering|${worker}/Bay Hammer/Dent Hint|ON"
    "np-spot|${worker}/Bay Hammer/Dent Hint|OFF"
    "np-spot|${bay}/Paint Tools/Paint Hint|ON"
    "np-spot|Interface/Choice Panel/Choice View/Option 1|ON"
    "np-wheel1|${bay}/Paint Tools/Paint Hint|OFF"
    "np-wheel1|${wheelsNow}/Wheels Hint|ON"
    "np-finished|${wheelsNow}/Wheels Hint|OFF"
    "np-finished|${car}/Return Hint|ON"
    "np-finished|${deal}/Owner/Return Marker|ON"
    "np-returned|${car}/Return Hint|OFF"
    "np-returned|${deal}/Owner/Return Marker|OFF")
foreach(entry IN LISTS hints)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 dump)
    list(GET parts 1 path)
    list(GET parts 2 wanted)
    shown_of("${OUT}/${dump}.json" "${path}" shown)
    expect("${path} shown at ${dump}" "${shown}" "${wanted}")
endforeach()

# The owner's pin leads to the first step; the worker did each stage's part himself.
component_enabled("${OUT}/np-start.json" "${deal}/Owner" OffscreenIndicator pin)
expect("the owner's pin at the start" "${pin}" ON)
component_field("${OUT}/np-hammering.json" "Worker" GarageCharacter IsHoldingHammer hammer)
expect("the hammer in the worker's hand at the dent" "${hammer}" ON)
component_field("${OUT}/np-wheel1.json" "Worker" GarageCharacter IsHoldingWheel wheel)
expect("a wheel in the worker's hands from the pile" "${wheel}" ON)
shown_of("${OUT}/np-fitted1.json" "${car}/Wheel FR" fitted)
component_field("${OUT}/np-fitted1.json" "Worker" GarageCharacter IsHoldingWheel held)
expect("the front right wheel, and the worker's hands, once at its ring" "${fitted} ${held}" "ON OFF")
component_field("${OUT}/np-finished.json" "${car}" WaitingCar IsFinished done)
component_field("${OUT}/np-finished.json" "${car}" VehicleDriving permitted driving)
expect("the finished car, handed back to the player" "${done} ${driving}" "ON ON")
component_field("${OUT}/np-returned.json" "${car}" WaitingCar IsReturnedToOwner back)
expect("the car back with its owner" "${back}" ON)

# One garage pin at a time: the door's landmark steps aside while the bay's pin says where to stop.
component_field("${OUT}/np-start.json" "Garage/Garage Door[1]" OffscreenIndicator targetOnScreen door)
expect("the garage door's pin at the start" "${door}" ON)
component_field("${OUT}/np-driving.json" "Garage/Garage Door[1]" OffscreenIndicator targetOnScreen door)
component_field("${OUT}/np-driving.json" "Garage/Garage Bay 1/Car Stage/Stage Marker" OffscreenIndicator targetOnScreen stage)
expect("driving in: the bay's pin, not the door's" "${door} ${stage}" "OFF ON")

# The celebrations, at their moments: each dent a blow per step and one pop with its sparks, the
# car one fanfare with its sparkle once its last treatment is done, lot 2 its confetti when the
# first deal done unlocks it. Later dumps show each played no more than once.
set(lot2 "Parking Lots/Parking Lot 2")
set(celebrations
    "np-hammering|${car}/Dent Front/End Feedback|FeedbackPlayer|timesPlayed|0"
    "np-spot|${car}/Dent Front/Hit Feedback|FeedbackPlayer|timesPlayed|3"
    "np-spot|${car}/Dent Side/Hit Feedback|FeedbackPlayer|timesPlayed|3"
    "np-spot|${car}/Dent Front/End Feedback|FeedbackPlayer|timesPlayed|1"
    "np-spot|${car}/Dent Side/End Feedback|FeedbackPlayer|timesPlayed|1"
    "np-spot|${car}/Dent Front/Pop Burst|ParticleSystem|particlesEmitted|28"
    "np-spot|${car}/Dent Side/Pop Burst|ParticleSystem|particlesEmitted|28"
    "np-wheel1|${bay}/Finish Feedback|FeedbackPlayer|timesPlayed|0"
    "np-finished|${bay}/Finish Feedback|FeedbackPlayer|timesPlayed|1"
    "np-finished|${bay}/Finish Sparkle|ParticleSystem|particlesEmitted|88"
    "np-returned|${car}/Dent Front/End Feedback|FeedbackPlayer|timesPlayed|1"
    "np-finished|${lot2}/Unlock Feedback|FeedbackPlayer|timesPlayed|0"
    "np-returned|${lot2}/Unlock Feedback|FeedbackPlayer|timesPlayed|1"
    "np-paid|${bay}/Finish Feedback|FeedbackPlayer|timesPlayed|1"
    "np-paid|${lot2}/Unlock Feedback|FeedbackPlayer|timesPlayed|1"
    "np-paid|${lot2}/Confetti Red|ParticleSystem|particlesEmitted|24"
    "np-paid|${lot2}/Confetti Blue|ParticleSystem|particlesEmitted|24")
foreach(entry IN LISTS celebrations)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 dump)
    list(GET parts 1 path)
    list(GET parts 2 type)
    list(GET parts 3 field)
    list(GET parts 4 wanted)
    component_field("${OUT}/${dump}.json" "${path}" ${type} ${field} got)
    expect("${path} ${field} at ${dump}" "${got}" "${wanted}")
endforeach()

# Paid: the ledger's first payout is the deal's, within three minutes at 60 frames a second.
set(paid "${OUT}/np-paid.json")
component_field("${paid}" "Garage Manager" GarageManager ledger ledger)
string(JSON entries LENGTH "${ledger}")
if(entries LESS 1)
    message(FATAL_ERROR "${paid}: nothing paid by frame 4000")
endif()
string(JSON kind GET "${ledger}" 0 kind)
string(JSON amount GET "${ledger}" 0 amount)
string(JSON frame GET "${ledger}" 0 frame)
string(JSON seconds GET "${ledger}" 0 time)
expect("the purse's first change" "${kind} ${amount}" "Payout ${price}")
if(NOT frame LESS 10800)
    message(FATAL_ERROR "the first deal was paid at frame ${frame}, past three minutes")
endif()
message(STATUS "the first deal was paid at frame ${frame}, ${seconds} s of game time")

# The README's picture: the worker at the car in the bay, hammer in hand, the dent's pin and
# bar, the hint and the stage rows on screen, on a phone held upright.
play_picture(1060 720x1280 "${OUT}/how-to-play.png")
