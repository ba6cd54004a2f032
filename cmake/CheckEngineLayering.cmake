# cmake -DROOT=<repo> -P CheckEngineLayering.cmake
# Fails when a file in one of engine/'s folders includes a header of a higher folder, except
# the upward includes listed below by name. The folders call down in this order, lowest first.
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
set(order core reflect schedule scene input camera mesh render assets fx ui physics deform
          paint character app)
# Each upward include that stays, as "file -> header", with why.
set(allowed
    # TypeInfo::Create makes the Component a registered class names.
    "engine/reflect/type_registry.cpp -> engine/scene/component.h"
    # The scheduler calls the components' steps and asks their objects whether they are active.
    "engine/schedule/scheduler.cpp -> engine/scene/component.h"
    "engine/schedule/scheduler.cpp -> engine/scene/game_object.h"
    # A glTF model carries the materials and textures it was loaded with.
    "engine/mesh/gltf_model.h -> engine/render/material.h"
    "engine/mesh/gltf_model.h -> engine/render/texture.h"
    # Mesh and material fields in scene data are read through the asset library's cache.
    "engine/mesh/mesh_codec.cpp -> engine/assets/asset_library.h"
    "engine/render/material_codec.cpp -> engine/assets/asset_library.h"
    # The renderer draws the particle systems' particles.
    "engine/render/particle_renderer.cpp -> engine/fx/particle_system.h")

file(GLOB_RECURSE engine_files "${ROOT}/engine/*.h" "${ROOT}/engine/*.hpp" "${ROOT}/engine/*.cpp")
set(offenders "")
set(used "")
set(checked 0)
foreach(file IN LISTS engine_files)
    file(RELATIVE_PATH relative "${ROOT}" "${file}")
    if(NOT relative MATCHES "^engine/([^/]+)/")
        continue()  # engine/CMakeLists.txt and the like
    endif()
    set(own "${CMAKE_MATCH_1}")
    list(FIND order "${own}" own_rank)
    if(own_rank LESS 0)
        list(APPEND offenders "${relative}: folder engine/${own}/ has no place in the order")
        continue()
    endif()
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]engine/")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "[<\"](engine/([^/>\"]+)/[^>\"]+)[>\"]")
            continue()
        endif()
        set(header "${CMAKE_MATCH_1}")
        list(FIND order "${CMAKE_MATCH_2}" rank)
        if(rank LESS 0 OR rank GREATER own_rank)
            if("${relative} -> ${header}" IN_LIST allowed)
                list(APPEND used "${relative} -> ${header}")
            else()
                list(APPEND offenders "${relative} includes ${header}")
            endif()
        endif()
    endforeach()
endforeach()
# An allowance nothing uses any more is taken off the list, so the list stays the truth.
foreach(entry IN LISTS allowed)
    if(NOT entry IN_LIST used)
        list(APPEND offenders "allowed but no longer included: ${entry}")
    endif()
endforeach()
list(JOIN order " < " order_text)
if(offenders)
    list(JOIN offenders "\n  " text)
    message(FATAL_ERROR "engine/ folders must call down (${order_text}):\n  ${text}")
endif()
list(LENGTH allowed allowed_count)
message(STATUS "engine/ folders call down (${order_text}): ${checked} files, "
               "${allowed_count} allowed upward includes")
