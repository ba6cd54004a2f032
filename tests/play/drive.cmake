# Plays a driving script on the yard and checks, from the dumps the script writes, that the
# worker got into the car, drove it into the garage through its doorway and got out again.
# Run by CTest with GARAGE, SCRIPT, OUT and CHECK set:
#   garage: the route of tests/play/drive_garage.json;
#   same:   that route with other devices ends where it does (REFERENCE: that run's OUT).
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
play_run(330 --screenshot "${OUT}/end.png" --size 640x360)

# CMake's math is integers only: positions in millimetres.
function(mm value out)
    string(REGEX REPLACE "e.*" "" value "${value}")
    if(NOT value MATCHES "^(-?)([0-9]*)\\.?([0-9]*)$")
        message(FATAL_ERROR "not a number: ${value}")
    endif()
    set(whole "${CMAKE_MATCH_2}")
    string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 frac)
    if(whole STREQUAL "")
        set(whole 0)
    endif()
    math(EXPR r "${whole} * 1000 + 1${frac} - 1000")
    if(CMAKE_MATCH_1 STREQUAL "-")
        math(EXPR r "-${r}")
    endif()
    set(${out} ${r} PARENT_SCOPE)
endfunction()

# Whether the object at `path` was active in a dump.
function(active_of file path out)
    file(READ "${file}" dump)
    dump_object("${dump}" "${path}" i)
    if(i LESS 0)
        message(FATAL_ERROR "${file}: no object at ${path}")
    endif()
    string(JSON v GET "${dump}" objects ${i} activeSelf)
    set(${out} ${v} PARENT_SCOPE)
endfunction()

function(expect what got wanted)
    if(NOT "${got}" STREQUAL "${wanted}")
        message(FATAL_ERROR "${what}: ${got}, not ${wanted}")
    endif()
endfunction()

# In the car: the worker is hidden and the car holds control.
active_of("${OUT}/drive-got-in.json" "Worker/Worker Model" hidden)
expect("the worker shown after E beside the car" "${hidden}" OFF)
component_field("${OUT}/drive-got-in.json" "Demo Controls" DemoYardControls driving driving)
expect("driving after E beside the car" "${driving}" ON)

# Parked inside: the building's walls stand 0.3 thick at x = -7 and 7, z = 7 and 14, and the
# car is 4 long and 1.8 wide around its position: all of it is inside.
position_of("${OUT}/drive-in.json" "Car" c)
mm(${c_x} x)
mm(${c_z} z)
message(STATUS "the car ended at x ${c_x}, z ${c_z}")
if(x LESS -5700 OR x GREATER 5700 OR z LESS 9350 OR z GREATER 11650)
    message(FATAL_ERROR "the car is not inside the garage: x ${c_x}, z ${c_z}")
endif()
component_field("${OUT}/drive-in.json" "Car" Vehicle wheelsOnGround wheels)
expect("wheels on the ground in the garage" "${wheels}" 4)
component_field("${OUT}/drive-in.json" "Car" Vehicle error error)
expect("the car's error" "${error}" "")

# Out again: the worker stands beside the car, in the garage, with control back.
active_of("${OUT}/drive-got-out.json" "Worker/Worker Model" shown)
expect("the worker shown after E in the car" "${shown}" ON)
component_field("${OUT}/drive-got-out.json" "Demo Controls" DemoYardControls driving driving)
expect("driving after E in the car" "${driving}" OFF)
position_of("${OUT}/drive-got-out.json" "Worker" w)
mm(${w_z} wz)
if(wz LESS 7300 OR wz GREATER 13700)
    message(FATAL_ERROR "the worker got out outside the garage: z ${w_z}")
endif()

if(CHECK STREQUAL "same")
    position_of("${REFERENCE}/drive-in.json" "Car" r)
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
