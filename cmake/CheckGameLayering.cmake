# cmake -DROOT=<repo> -P CheckGameLayering.cmake
# Fails when a file in one of game/'s folders includes a header of a higher folder. The folders
# call down in this order, lowest first: a folder may include its own headers and those of the
# folders before it. game/main.cpp and game/game_types.* stand above them all and are not
# checked. A call the wiring needs the other way goes through an interface the lower folder
# owns (business/workshop.h, data/dent_point.h), which the higher folder implements.
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
set(order data business garage characters autoplay)
# Upward includes allowed by name, as "file -> header". None is needed today; one added here
# needs a reason beside it.
set(allowed "")

file(GLOB_RECURSE game_files "${ROOT}/game/*.h" "${ROOT}/game/*.hpp" "${ROOT}/game/*.cpp")
set(offenders "")
set(checked 0)
foreach(file IN LISTS game_files)
    file(RELATIVE_PATH relative "${ROOT}" "${file}")
    if(NOT relative MATCHES "^game/([^/]+)/")
        continue()  # main.cpp and game_types.*: above all folders
    endif()
    set(own "${CMAKE_MATCH_1}")
    list(FIND order "${own}" own_rank)
    if(own_rank LESS 0)
        list(APPEND offenders "${relative}: folder game/${own}/ has no place in the order")
        continue()
    endif()
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]game/")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "[<\"](game/[^>\"]+)[>\"]")
            continue()
        endif()
        set(header "${CMAKE_MATCH_1}")
        if(header MATCHES "^game/([^/]+)/")
            list(FIND order "${CMAKE_MATCH_1}" rank)
        else()
            set(rank 1000)  # game_types.h: above all folders
        endif()
        if(rank LESS 0 OR rank GREATER own_rank)
            if(NOT "${relative} -> ${header}" IN_LIST allowed)
                list(APPEND offenders "${relative} includes ${header}")
            endif()
        endif()
    endforeach()
endforeach()
if(offenders)
    list(JOIN offenders "\n  " text)
    list(JOIN order " < " order_text)
    message(FATAL_ERROR "game/ folders must call down (${order_text}):\n  ${text}")
endif()
list(JOIN order " < " order_text)
list(LENGTH allowed allowed_count)
message(STATUS "game/ folders call down (${order_text}): ${checked} files, "
               "${allowed_count} allowed upward includes")
