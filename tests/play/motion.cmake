# Plays tests/play/motion.json (the new player's first deal) on the yard and checks through the
# dumps what the figures' limbs and the cars' wheels show: legs at rest while the worker stands,
# the hammer blows at a dent with the bay's hammer in the swinging hand, the spray pose while
# painting, both figures carrying a wheel on walking legs, and the driven car's wheels rolling
# with only the front ones steered. Run by CTest with GARAGE, SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/deal_checks.cmake")
play_run(2905 --size 640x360)

set(worker "Worker/Worker Model")
set(body "${worker}/Worker Body")
set(coworker "Garage/Garage Bay 1/Co-worker")

# One axis of an object's world forward in a dump, in thousandths.
function(forward_of file path axis out)
    object_of("${file}" "${path}" object)
    string(JSON v GET "${object}" forward ${axis})
    mm("${v}" r)
    set(${out} ${r} PARENT_SCOPE)
endfunction()

function(expect_pose file who wanted)
    component_field("${OUT}/${file}" "${who}" ProceduralWalk pose pose)
    expect("${who}'s pose at ${file}" "${pose}" "${wanted}")
endfunction()

# Standing at the start: no swing, the legs straight down (their forward level).
expect_pose(mo-standing.json Worker None)
foreach(leg "Leg L" "Leg R")
    forward_of("${OUT}/mo-standing.json" "${body}/Worker ${leg}" 1 y)
    expect("the standing worker's ${leg} level" "${y}" 0)
endforeach()

# At a dent: the hammer pose, the legs still, the left arm and the bay's hammer in it moving
# between two frames.
expect_pose(mo-hammer.json Worker Hammer)
component_field("${OUT}/mo-hammer.json" Worker GarageCharacter IsRepairing repairing)
expect("repairing at mo-hammer" "${repairing}" ON)
forward_of("${OUT}/mo-hammer.json" "${body}/Worker Leg L" 1 leg)
expect("the hammering worker's legs still" "${leg}" 0)
foreach(part "${body}/Worker Arm L" "${worker}/Bay Hammer")
    forward_of("${OUT}/mo-hammer.json" "${part}" 1 a)
    forward_of("${OUT}/mo-hammer2.json" "${part}" 1 b)
    math(EXPR moved "${a} - ${b}")
    if(moved GREATER -100 AND moved LESS 100)
        message(FATAL_ERROR "${part} did not swing between two hammering frames (${a} to ${b})")
    endif()
endforeach()

expect_pose(mo-paint.json Worker Spray)

# Carrying a wheel, walking: both figures carry it, their legs swing and the cycle goes on.
expect_pose(mo-carry2.json Worker Carry)
expect_pose(mo-carry2.json "${coworker}" Carry)
component_field("${OUT}/mo-carry2.json" Worker GarageCharacter IsHoldingWheel held)
expect("a wheel in the worker's hands at mo-carry2" "${held}" ON)
forward_of("${OUT}/mo-carry2.json" "${body}/Worker Leg L" 1 leg)
if(leg GREATER -30 AND leg LESS 30)
    message(FATAL_ERROR "the walking worker's leg hangs straight (${leg})")
endif()
component_field("${OUT}/mo-carry.json" Worker ProceduralWalk phase p1)
component_field("${OUT}/mo-carry2.json" Worker ProceduralWalk phase p2)
if(p1 STREQUAL p2)
    message(FATAL_ERROR "the walk cycle stood still while walking (${p1})")
endif()

# The driven car: every wheel rolled between two frames; the back ones point where the car does
# and the front ones, steered, do not (the squared sine between their level directions, in
# millionths: a rolled wheel's forward leans, but its level part keeps its heading).
lot1_deal_shown("${OUT}/np-met.json" deal)
function(sine2_to_car file wheel out)
    forward_of("${file}" "${deal}/Car" 0 cx)
    forward_of("${file}" "${deal}/Car" 2 cz)
    forward_of("${file}" "${deal}/Car/${wheel}" 0 wx)
    forward_of("${file}" "${deal}/Car/${wheel}" 2 wz)
    math(EXPR cross "${cx} * ${wz} - ${cz} * ${wx}")
    math(EXPR s "${cross} * ${cross} / ((${cx} * ${cx} + ${cz} * ${cz}) * (${wx} * ${wx} + ${wz} * ${wz}) / 1000000)")
    set(${out} ${s} PARENT_SCOPE)
endfunction()
foreach(wheel "Wheel FL" "Wheel FR" "Wheel BL" "Wheel BR")
    # The cosine of the turn between the two frames, in thousandths.
    set(cosine 0)
    foreach(axis 0 1 2)
        forward_of("${OUT}/mo-driving.json" "${deal}/Car/${wheel}" ${axis} a)
        forward_of("${OUT}/mo-driving2.json" "${deal}/Car/${wheel}" ${axis} b)
        math(EXPR cosine "${cosine} + ${a} * ${b} / 1000")
    endforeach()
    if(cosine GREATER 990)
        message(FATAL_ERROR "${wheel} of the driven car did not roll (cosine ${cosine})")
    endif()
    sine2_to_car("${OUT}/mo-driving.json" "${wheel}" s)
    if(wheel MATCHES "Wheel B")
        if(s GREATER 400)
            message(FATAL_ERROR "${wheel}, a back wheel, steered (${s})")
        endif()
    elseif(s LESS 2500)
        message(FATAL_ERROR "${wheel}, a front wheel, did not steer with the keys (${s})")
    endif()
endforeach()
