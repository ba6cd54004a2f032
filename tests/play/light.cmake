# Plays tests/play/drive_garage.json on the yard and checks, through the dumps, the light and
# shade a player meets: the sun's ambient and fog, the garage's four glowing ceiling lamps, and
# the contact shadows under the deal's car, its owner and the worker, whose shadow hides with him
# while he drives and is back once he steps out in the garage.
# Run by CTest with GARAGE, SCRIPT and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/deal_checks.cmake")
play_run(490 --size 640x360)

set(dump "${OUT}/drive-got-in.json")
component_enabled("${dump}" "Sun" Environment environment)
expect("the yard's Environment" "${environment}" ON)
component_field("${dump}" "Sun" Environment fogDensity fog)
mm(${fog} fogMm)
if(fogMm LESS_EQUAL 0 OR fogMm GREATER 50)
    message(FATAL_ERROR "the yard's fog is ${fog} a metre")
endif()
file(READ "${CMAKE_CURRENT_LIST_DIR}/../../assets/materials/lamp.json" lampMaterial)
string(JSON emission GET "${lampMaterial}" emission)
expect("the lamp material's glow" "${emission}" 1)
foreach(lamp "Bay Lamp Front" "Bay Lamp Back" "Left Lamp" "Right Lamp")
    set(light "Garage Lamps/${lamp}/Lamp Light")
    component_enabled("${dump}" "${light}" PointLight on)
    expect("${lamp}'s light" "${on}" ON)
    component_field("${dump}" "${light}" PointLight range range)
    mm(${range} rangeMm)
    # Hung under a 4.4 m ceiling, it must reach the floor.
    if(rangeMm LESS 5000)
        message(FATAL_ERROR "${lamp} reaches ${range} m: not the floor")
    endif()
    component_field("${dump}" "Garage Lamps/${lamp}" MeshRenderer materials materials)
    string(JSON material GET "${materials}" 0)
    expect("${lamp}'s fitting (the glowing lamp material)" "${material}" "assets/materials/lamp.json")
endforeach()

first_with_prefix("${dump}" "Parking Lots/Parking Lot 1/Deal " deal)
foreach(who "${deal}/Car" "${deal}/Owner")
    component_enabled("${dump}" "${who}" ContactShadow on)
    expect("the contact shadow under ${who}" "${on}" ON)
endforeach()
# Driving: the worker's model, and the contact shadow on it, are hidden.
shown_of("${dump}" "Worker/Worker Model" shown)
expect("the worker's contact shadow while he drives" "${shown}" OFF)
component_field("${dump}" "Worker/Worker Model" ContactShadow radius radius)
mm(${radius} radiusMm)
expect("the worker's contact shadow radius (mm)" "${radiusMm}" 600)
shown_of("${OUT}/drive-in.json" "Worker/Worker Model" shown)
expect("the worker's contact shadow once he is out in the garage" "${shown}" ON)
