# Plays tests/play/props_hammer.json on the yard and checks, through the dumps, that hammer
# swings wear a prop's health down and smash it for points, that the upgrade button sells hammer
# damage for points so that the next prop takes fewer blows, and that the co-worker walks its
# route. Run by CTest with GARAGE, SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
play_run(545 --size 640x360)

function(prop_state file prop out_health out_shown)
    component_field("${file}" "Props/${prop}" Health currentHealth health)
    shown_of("${file}" "Props/${prop}" shown)
    set(${out_health} ${health} PARENT_SCOPE)
    set(${out_shown} ${shown} PARENT_SCOPE)
endfunction()

function(points_in file out)
    component_field("${file}" "Points" GamePoints points p)
    set(${out} ${p} PARENT_SCOPE)
endfunction()

# Three swings smash crate 1 and nothing beside it.
prop_state("${OUT}/props-first.json" "Crate 1" health shown)
expect("crate 1 after three swings" "${shown}" OFF)
prop_state("${OUT}/props-first.json" "Tyre Stack 2" health shown)
expect("tyre stack 2's health while crate 1 is smashed" "${health}" 3)
points_in("${OUT}/props-first.json" points)
expect("points for crate 1" "${points}" 5)
component_field("${OUT}/props-first.json" "Props/Crate 1/Health Bar" UiSlider value bar)
mm(${bar} barMm)
expect("crate 1's health bar at the last hit" "${barMm}" 0)

points_in("${OUT}/props-second.json" points)
expect("points for two props" "${points}" 10)

# The upgrade button takes the points and adds hammer damage.
points_in("${OUT}/props-upgraded.json" points)
expect("points after the upgrade" "${points}" 0)
component_field("${OUT}/props-upgraded.json" "Worker/Worker Model/Hammer" MeleeWeapon damageCaused damage)
expect("hammer damage after the upgrade" "${damage}" 2)

# Crate 3 takes two blows instead of three.
prop_state("${OUT}/props-one-blow.json" "Crate 3" health shown)
expect("crate 3 after one upgraded swing" "${health}" 1)
expect("crate 3 standing after one swing" "${shown}" ON)
component_field("${OUT}/props-one-blow.json" "Props/Crate 3/Health Bar" UiSlider value bar)
mm(${bar} barMm)
expect("crate 3's health bar after one swing" "${barMm}" 1000)
prop_state("${OUT}/props-end.json" "Crate 3" health shown)
expect("crate 3 after two upgraded swings" "${shown}" OFF)
points_in("${OUT}/props-end.json" points)
expect("points at the end" "${points}" 5)
component_field("${OUT}/props-end.json" "Interface/Points Label" UiLabel text label)
expect("the points display" "${label}" "Points: 5")

# The co-worker strolls: it has changed state and place.
set(coworker "Garage/Garage Bay 1/Co-worker")
component_field("${OUT}/props-walking.json" "${coworker}" AIBrain currentState before)
component_field("${OUT}/props-first.json" "${coworker}" AIBrain currentState after)
message(STATUS "co-worker: ${before} at frame 100, ${after} at frame 210")
if(before STREQUAL after OR NOT before MATCHES "^Stroll [AB]$" OR NOT after MATCHES "^Stroll [AB]$")
    message(FATAL_ERROR "the co-worker did not walk its route: ${before} then ${after}")
endif()
