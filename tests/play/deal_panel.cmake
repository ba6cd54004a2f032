# Plays tests/play/deal_panel.json on the yard and checks, through the dumps, that walking up to
# lot 1's owner opens the job panel for that lot's deal with the car's own treatments, price and
# a finished-car preview, and that Accept closes the panel and hands the deal's car to the
# player, who drives it. Run by CTest with GARAGE, SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/deal_checks.cmake")
play_run(230 --size 640x360)

set(met "${OUT}/deal-met.json")
set(panel "Interface/Job Panel")
shown_of("${met}" "${panel}/Panel View" view)
expect("the panel shown beside the owner" "${view}" ON)
lot1_deal_shown("${met}" deal)
message(STATUS "met the owner of ${deal}")

# Each treatment tag is shown exactly when the deal's car needs it; the price is the deal's.
component_field("${met}" "${deal}/Car" WaitingCar CarTreatments treatments)
foreach(treatment Repair Paint Wheels)
    string(FIND "${treatments}" "\"${treatment}\"" at)
    if(at GREATER -1)
        set(needed ON)
    else()
        set(needed OFF)
    endif()
    shown_of("${met}" "${panel}/Panel View/${treatment} Icon" tag)
    expect("the ${treatment} tag for a car needing ${treatments}" "${tag}" "${needed}")
endforeach()
component_field("${met}" "${deal}" CarDeal Price price)
component_field("${met}" "${panel}/Panel View/Price" UiLabel text label)
expect("the price label" "${label}" "${price}")
reference_of("${met}" "${panel}" JobRequestPanel previewModel preview)
if(NOT preview MATCHES "^Job Preview Stage/Holder/")
    message(FATAL_ERROR "the finished-car preview is ${preview}, not under the preview holder")
endif()

# Accepted: the panel closes, the car is the player's and the worker stands still.
set(accepted "${OUT}/deal-accepted.json")
expect_accepted("${accepted}" "${deal}")
component_field("${accepted}" "Worker" CharacterMovement permitted walking)
expect("the worker walking while the player drives" "${walking}" OFF)

position_of("${accepted}" "${deal}/Car" before)
position_of("${OUT}/deal-driven.json" "${deal}/Car" after)
mm(${before_z} b)
mm(${after_z} a)
math(EXPR moved "${a} - ${b}")
message(STATUS "the deal's car drove from z ${before_z} to ${after_z}")
if(moved LESS 1000)
    message(FATAL_ERROR "the deal's car did not drive a metre forward: z ${before_z} to ${after_z}")
endif()
