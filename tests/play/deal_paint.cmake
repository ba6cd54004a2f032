# Plays tests/play/deal_paint.json on the yard and checks, through the dumps, one whole paint
# job: the colour offered on the spot by the bay's level, the panel hidden on leaving and shown on
# coming back, the spray and its pump switched on by the choice, paint counted as it lands, and
# the body in the sprayed colour once the counted share is reached. A second, shorter run takes
# the picture of the half-painted car with the progress bar.
# Run by CTest with GARAGE, SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/deal_checks.cmake")
play_run(1510 --size 640x360 --screenshot "${OUT}/painted.png")

set(bay "Garage/Garage Bay 1")
set(car "${bay}/Car Anchor/Car")
set(view "Interface/Choice Panel/Choice View")
set(nozzle "Worker/Worker Model/Spray Nozzle")

# On the spot: a level-1 bay offers the car's first colour only.
set(offered "${OUT}/paint-offered.json")
component_field("${offered}" "${bay}" GarageRoom CurrentFix fix)
expect("the stage on the spot" "${fix}" Paint)
shown_of("${offered}" "${view}" panel)
expect("the choice panel on the spot" "${panel}" ON)
shown_of("${offered}" "${view}/Option 1" first)
shown_of("${offered}" "${view}/Option 2" second)
expect("the options of a level-1 bay" "${first} ${second}" "ON OFF")
component_field("${offered}" "Interface/Choice Panel" ChoicePanel currentColors colors)
expect("the colours offered" "${colors}" "[ \"Red\" ]")

# Off the spot the panel hides; back on, it shows again while no colour is chosen.
shown_of("${OUT}/paint-left.json" "${view}" panel)
expect("the choice panel off the spot" "${panel}" OFF)
shown_of("${OUT}/paint-back.json" "${view}" panel)
expect("the choice panel back on the spot" "${panel}" ON)

# The choice: the bay counts red, the progress shows, the worker holds the can and the red
# spray's pump is on (the others are off).
set(chosen "${OUT}/paint-chosen.json")
component_field("${chosen}" "${bay}" GarageRoom IsChosedPaint picked)
expect("the colour chosen" "${picked}" ON)
component_field("${chosen}" "${bay}" GarageRoom countTypePaint channel)
expect("the channel counted for red" "${channel}" CountR)
shown_of("${chosen}" "${view}" panel)
expect("the choice panel after the tap" "${panel}" OFF)
shown_of("${chosen}" "Interface/Paint Counter" progress)
expect("the paint progress after the choice" "${progress}" ON)
shown_of("${chosen}" "${nozzle}/Spray Can" can)
expect("the spray can in the worker's hand" "${can}" ON)
component_field("${chosen}" "Worker/Worker Model/Spray Nozzle" SprayPaintColors SelectedColor color)
expect("the spray's colour" "${color}" Red)
component_field("${chosen}" "${nozzle}/Red Spray" PaintPump isEnabled red)
component_field("${chosen}" "${nozzle}/Blue Spray" PaintPump isEnabled blue)
expect("the red and blue pumps" "${red} ${blue}" "ON OFF")
component_field("${chosen}" "${nozzle}/Red Spray" ParticleSystem isPlaying spraying)
expect("the red spray effect" "${spraying}" ON)

# Half way round: paint counted, one hit a physics step, the share not reached yet.
set(half "${OUT}/paint-half.json")
component_field("${half}" "${bay}" GarageRoom paintCount count)
component_field("${half}" "${car}/Body" ChannelCounter total total)
component_field("${half}" "${car}" CarInfo totalPaintCount share)
component_field("${half}" "${nozzle}/Red Spray" PaintPump hits hits)
math(EXPR needed "${total} * 35 / 100")
if(count LESS 1000 OR NOT count LESS needed)
    message(FATAL_ERROR "paint counted half way round: ${count} of ${total} (ends at ${share})")
endif()
# From the tap at frame 700 to 1000: 5 s of physics steps at 50 a second.
if(hits LESS 240 OR hits GREATER 260)
    message(FATAL_ERROR "pump hits by frame 1000: ${hits}")
endif()

# Done: the share reached, the body red, the spray and its pump off, the wheels stage begun.
set(done "${OUT}/paint-done.json")
component_field("${done}" "${bay}" GarageRoom CurrentFix fix)
expect("the stage after the paint" "${fix}" Wheels)
component_field("${done}" "${bay}" GarageRoom fixesExecuted executed)
string(JSON doneCount LENGTH "${executed}")
string(JSON doneFirst GET "${executed}" 0)
expect("the stages done" "${doneCount} ${doneFirst}" "1 Paint")
expect_body_colour("${done}" "${car}" Red)
component_field("${done}" "${nozzle}/Red Spray" PaintPump isEnabled red)
expect("the red pump after the paint" "${red}" OFF)
shown_of("${done}" "${nozzle}/Spray Can" can)
expect("the spray can after the paint" "${can}" OFF)
shown_of("${done}" "Interface/Paint Counter" progress)
expect("the paint progress after the paint" "${progress}" OFF)

# The half-painted car, for the eye.
play_picture(1240 960x540 "${OUT}/half-painted.png")
