# cmake -DROOT=<repo> -DLAYER=engine -DORDER=core,reflect,... [-DSEAMS=file>header,...]
#       -P CheckFolderOrder.cmake
# The folders of LAYER call down in ORDER (lowest first): a file in one of them may include
# headers of its own folder and of the folders before it, never of a later one. SEAMS names the
# only includes allowed against the order, each as "including file>included header" (paths from
# ROOT); a seam that is no longer used is an error too, so the list stays what the code needs.
# Files directly in LAYER/ (an entry point, the type list) sit above every folder.
cmake_minimum_required(VERSION 3.20)
string(REPLACE "," ";" order "${ORDER}")
string(REPLACE "," ";" seams "${SEAMS}")

file(GLOB folders LIST_DIRECTORIES true RELATIVE "${ROOT}/${LAYER}" "${ROOT}/${LAYER}/*")
set(problems "")
foreach(folder IN LISTS folders)
    # A folder without sources (one left empty by a move) needs no place.
    file(GLOB_RECURSE sources "${ROOT}/${LAYER}/${folder}/*.h" "${ROOT}/${LAYER}/${folder}/*.cpp")
    if(sources AND NOT folder IN_LIST order)
        list(APPEND problems "${LAYER}/${folder}/ has no place in the order: add it")
    endif()
endforeach()

set(used_seams "")
set(checked 0)
foreach(folder IN LISTS order)
    list(FIND order "${folder}" rank)
    file(GLOB_RECURSE files "${ROOT}/${LAYER}/${folder}/*.h" "${ROOT}/${LAYER}/${folder}/*.cpp")
    foreach(file IN LISTS files)
        file(RELATIVE_PATH relative "${ROOT}" "${file}")
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"${LAYER}/")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE ".*\"(${LAYER}/([^/\"]+)/[^\"]*)\".*" "\\1;\\2" parsed "${line}")
            list(GET parsed 0 header)
            list(GET parsed 1 target)
            math(EXPR checked "${checked} + 1")
            list(FIND order "${target}" target_rank)
            if(target_rank GREATER rank)
                if("${relative}>${header}" IN_LIST seams)
                    list(APPEND used_seams "${relative}>${header}")
                else()
                    list(APPEND problems "${relative} includes ${header}: ${target}/ comes after ${folder}/")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

foreach(seam IN LISTS seams)
    if(NOT seam IN_LIST used_seams)
        list(APPEND problems "the seam ${seam} is no longer used: take it off the list")
    endif()
endforeach()

list(JOIN order " < " order_text)
if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "${LAYER}/'s folders must call down (${order_text}):\n  ${text}")
endif()
list(LENGTH seams seam_count)
message(STATUS "${LAYER}/: ${checked} includes call down (${order_text}); ${seam_count} named seams")
foreach(seam IN LISTS seams)
    message(STATUS "  seam: ${seam}")
endforeach()
