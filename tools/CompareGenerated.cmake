# Runs GENERATOR into OUTPUT and fails unless each of FILES there equals the one in COMMITTED:
# the committed assets must be what their generator writes today.
file(REMOVE_RECURSE "${OUTPUT}")
execute_process(COMMAND "${GENERATOR}" "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} failed: ${result}")
endif()
foreach(name IN LISTS FILES)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}/${name}"
                            "${COMMITTED}/${name}"
                    RESULT_VARIABLE different)
    if(different)
        message(FATAL_ERROR "${COMMITTED}/${name} is not what ${GENERATOR} writes; run it with "
                            "${COMMITTED} as its folder and commit the result")
    endif()
endforeach()
