# Lets the bot play the yard from its empty purse until it has been paid for DEALS deals, with
# at most FRAMES frames, and checks the end through the dump: the deals paid within the bound,
# nothing still to pay, and the purse equal to the ledger's sum. With FULL set it also checks
# that every lot is bought and the bay at its top level. INPUT picks what the bot plays through
# (--autoplay-input; default the desktop's), SIZE the window (default 640x360). Run by CTest
# with GARAGE, OUT, DEALS, FRAMES (and FULL, INPUT, SIZE) set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
if(NOT SIZE)
    set(SIZE 640x360)
endif()
set(inputs)
if(INPUT)
    set(inputs --autoplay-input ${INPUT})
endif()

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
            ASAN_OPTIONS=detect_leaks=0
            "${GARAGE}" --deterministic --autoplay-deals ${DEALS} ${inputs} --frames ${FRAMES}
            --draw-every 300 --size ${SIZE} --dump end.json --screenshot end.png
    WORKING_DIRECTORY "${OUT}"
    OUTPUT_FILE bot.log
    RESULT_VARIABLE code)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "the bot's run failed with exit code ${code} (see ${OUT}/bot.log)")
endif()

set(end "${OUT}/end.json")
file(READ "${end}" dump)
string(JSON frame GET "${dump}" frame)
component_field("${end}" "Garage Manager" GarageManager numOfDealsDone deals)
component_field("${end}" "Garage Manager" GarageManager pendingPayouts pending)
component_field("${end}" "Garage Manager" GarageManager money purse)
component_field("${end}" "Garage Manager" GarageManager ledgerSum sum)
message(STATUS "the bot was paid for ${deals} deals by frame ${frame}, purse ${purse}")
if(deals LESS DEALS)
    message(FATAL_ERROR "the bot finished ${deals} of ${DEALS} deals in ${FRAMES} frames (see ${OUT}/bot.log)")
endif()
expect("payouts still to come" "${pending}" 0)
expect("the ledger's sum" "${sum}" "${purse}")

if(FULL)
    foreach(n 1 2 3 4)
        component_field("${end}" "Parking Lots/Parking Lot ${n}" ParkingLot IsPurchased bought)
        expect("lot ${n} bought" "${bought}" ON)
    endforeach()
    component_field("${end}" "Garage/Garage Bay 1" GarageRoom Level level)
    expect("the bay's level" "${level}" 3)
endif()
