# Shared by the deal plays: read references and shown flags out of dumps (after play.cmake).

# The object path a reference field points at (an object's path, or a component's
# {"object": path}), or "none".
function(reference_of file path type field out)
    find_component("${file}" "${path}" "${type}" object c)
    string(JSON shape TYPE "${object}" components ${c} fields ${field})
    if(shape STREQUAL "OBJECT")
        string(JSON v GET "${object}" components ${c} fields ${field} object)
    elseif(shape STREQUAL "STRING")
        string(JSON v GET "${object}" components ${c} fields ${field})
    else()
        set(v none)
    endif()
    set(${out} "${v}" PARENT_SCOPE)
endfunction()

# The path of lot 1's deal that the job panel shows in a dump; fails when it shows another.
function(lot1_deal_shown file out)
    reference_of("${file}" "Interface/Job Panel" JobRequestPanel CarDeal deal)
    if(NOT deal MATCHES "^Parking Lots/Parking Lot 1/Deal ")
        message(FATAL_ERROR "${file}: the panel shows ${deal}, not lot 1's deal")
    endif()
    set(${out} "${deal}" PARENT_SCOPE)
endfunction()

# `deal` was accepted at `file`: the job panel closed, its car approved and driven by the player.
function(expect_accepted file deal)
    shown_of("${file}" "Interface/Job Panel/Panel View" view)
    expect("the panel after Accept" "${view}" OFF)
    component_field("${file}" "${deal}/Car" WaitingCar IsApproved approved)
    expect("the deal's car approved" "${approved}" ON)
    component_field("${file}" "${deal}/Car" VehicleDriving permitted driving)
    expect("the deal's car driven by the player" "${driving}" ON)
endfunction()

# The path of the first object in a dump whose path starts with `prefix` ("none" when none does).
function(first_with_prefix file prefix out)
    file(READ "${file}" dump)
    dump_paths_with_prefix("${dump}" "${prefix}" paths)
    if(paths STREQUAL "")
        set(${out} none PARENT_SCOPE)
    else()
        list(GET paths 0 first)
        set(${out} "${first}" PARENT_SCOPE)
    endif()
endfunction()

# Fails unless the object at `path` stands within `reach` cm of (x, z) cm in a dump.
function(expect_near file path x z reach)
    position_of("${file}" "${path}" p)
    mm(${p_x} px)
    mm(${p_z} pz)
    math(EXPR px "${px} / 10")
    math(EXPR pz "${pz} / 10")
    math(EXPR dx "${px} - (${x})")
    math(EXPR dz "${pz} - (${z})")
    if(dx LESS -${reach} OR dx GREATER ${reach} OR dz LESS -${reach} OR dz GREATER ${reach})
        message(FATAL_ERROR "${file}: ${path} at x ${p_x}, z ${p_z}, not near (${x}, ${z}) cm")
    endif()
endfunction()

# Paint is being laid and counted at `file` (the `colour` spray's pump on, some paint counted),
# and the body wears that colour at `done` (the stage over).
function(expect_painted file done bay car colour)
    component_field("${file}" "${bay}" GarageRoom paintCount count)
    component_field("${file}" "Worker/Worker Model/Spray Nozzle/${colour} Spray" PaintPump isEnabled
                    on)
    if(count LESS 1 OR NOT on)
        message(FATAL_ERROR "${file}: paint counted ${count}, the ${colour} pump ${on}")
    endif()
    expect_body_colour("${done}" "${car}" "${colour}")
endfunction()

# The car's body wears the material the bay gives a car sprayed `colour` (Red or Yellow) at `file`.
function(expect_body_colour file car colour)
    component_field("${file}" "${car}/Body" MeshRenderer materials materials)
    string(JSON red GET "${materials}" 0 color 0)
    string(JSON green GET "${materials}" 0 color 1)
    mm("${red}" redMm)
    mm("${green}" greenMm)
    # Red lights the red channel alone; yellow the green one too.
    if(colour STREQUAL "Yellow")
        set(greenFrom 600)
        set(greenTo 1000)
    else()
        set(greenFrom 0)
        set(greenTo 200)
    endif()
    if(redMm LESS 700 OR greenMm LESS greenFrom OR greenMm GREATER greenTo)
        message(FATAL_ERROR "${file}: the body's material after ${colour} paint: ${materials}")
    endif()
endfunction()
