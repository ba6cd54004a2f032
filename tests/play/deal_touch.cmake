# Plays tests/play/deal_touch.json at a phone's portrait size and checks, through the dumps, that
# the thumb's drag brought the worker to lot 1's owner and opened the job panel, and that a tap
# on Accept, which sits in the joystick's corner there, took the deal rather than starting a
# drag. Run by CTest with GARAGE, SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/deal_checks.cmake")
play_run(120 --size 720x1280)

set(met "${OUT}/deal-met.json")
set(panel "Interface/Job Panel")
shown_of("${met}" "${panel}/Panel View" view)
expect("the panel shown beside the owner after the drag" "${view}" ON)
lot1_deal_shown("${met}" deal)

set(accepted "${OUT}/deal-accepted.json")
component_field("${accepted}" "${panel}/Panel View/Accept Button" UiButton clickCount clicks)
expect("Accept's clicks" "${clicks}" 1)
expect_accepted("${accepted}" "${deal}")
