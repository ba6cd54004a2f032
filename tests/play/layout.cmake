# Plays a whole deal (layout_deal.json) and the shop (layout_shop.json: the bay's upgrade and a
# lot bought) at SIZE (WxH), dumping the scene at each stage, and has CHECKER check the
# interface in each dump: inside the screen, no two elements overlapping, nothing pressable in
# the joystick's quarter; the icons beside the money, the lots and the treatments are drawn
# inside their labels. Run by CTest with GARAGE, CHECKER, PLAYS, SIZE and OUT set.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/deal_checks.cmake")

set(root "${OUT}")
set(stages "")
foreach(play deal:4420 shop:310)
    string(REPLACE ":" ";" parts "${play}")
    list(GET parts 0 name)
    list(GET parts 1 frames)
    set(SCRIPT "${PLAYS}/layout_${name}.json")
    set(OUT "${root}/${name}")
    play_run(${frames} --size ${SIZE})
    file(GLOB dumps "${OUT}/layout-*.json")
    foreach(dump IN LISTS dumps)
        get_filename_component(stage "${dump}" NAME_WE)
        string(REPLACE "layout-" "" stage "${stage}")
        list(APPEND stages "${stage}=${dump}")
    endforeach()
endforeach()

# Each stage is the one it is named after: what it shows is on.
foreach(shown deal/panel:Interface/Job\ Panel/Panel\ View
              deal/placed:Interface/Fix\ Status\ Panel
              deal/choice:Interface/Choice\ Panel/Choice\ View
              deal/painting:Interface/Paint\ Counter
              deal/wheels:Interface/Fix\ Status\ Panel/Wheels\ Status/Current/Wheels\ Hint
              shop/upgrade:Interface/Upgrade\ Button)
    string(FIND "${shown}" ":" colon)
    string(SUBSTRING "${shown}" 0 ${colon} stage)
    math(EXPR colon "${colon} + 1")
    string(SUBSTRING "${shown}" ${colon} -1 path)
    string(REPLACE "/" ";" parts "${stage}")
    list(GET parts 0 play)
    list(GET parts 1 name)
    shown_of("${root}/${play}/layout-${name}.json" "${path}" on)
    expect("${path} at the ${name} stage (${SIZE})" "${on}" ON)
endforeach()
component_field("${root}/deal/layout-payout.json" "Interface/Money Gained Label" UiLabel text gained)
if(gained STREQUAL "")
    message(FATAL_ERROR "no price shown under the purse at the payout (${SIZE})")
endif()

# The icons beside the money, the lots and each treatment's word are drawn, each inside its
# label (world tags as placed, before they give way to the panels).
function(expect_icon file path)
    component_field("${file}" "${path}" UiLabel iconRect icon)
    component_field("${file}" "${path}" UiLabel screenRect box)
    string(JSON n LENGTH "${icon}")
    expect("${path}'s icon drawn (${SIZE})" "${n}" 4)
    foreach(i 0 1)
        math(EXPR j "${i} + 2")
        string(JSON at GET "${icon}" ${i})
        string(JSON side GET "${icon}" ${j})
        string(JSON from GET "${box}" ${i})
        string(JSON extent GET "${box}" ${j})
        foreach(v at side from extent)
            mm("${${v}}" ${v})
        endforeach()
        math(EXPR overshoot "(${at} + ${side}) - (${from} + ${extent})")
        if(at LESS from OR overshoot GREATER 0 OR side LESS 8000)
            message(FATAL_ERROR "${path}'s icon ${icon} is not a readable part of ${box} (${SIZE})")
        endif()
    endforeach()
endfunction()
set(start "${root}/deal/layout-start.json")
set(panel "${root}/deal/layout-panel.json")
lot1_deal_shown("${panel}" deal)
set(view "Interface/Job Panel/Panel View")
set(rows "Interface/Fix Status Panel")
foreach(icon "${start}|Interface/Money Label" "${start}|Interface/Lots Caption"
             "${start}|${deal}/Owner/Repair Icon" "${start}|${deal}/Owner/Paint Icon"
             "${start}|${deal}/Owner/Wheels Icon" "${panel}|${view}/Repair Icon"
             "${panel}|${view}/Paint Icon" "${panel}|${view}/Wheels Icon" "${panel}|${view}/Price"
             "${root}/deal/layout-placed.json|${rows}/Repair Status/Title"
             "${root}/deal/layout-placed.json|${rows}/Paint Status/Title"
             "${root}/deal/layout-placed.json|${rows}/Wheels Status/Title")
    string(REPLACE "|" ";" parts "${icon}")
    list(GET parts 0 file)
    list(GET parts 1 path)
    expect_icon("${file}" "${path}")
endforeach()

execute_process(COMMAND "${CHECKER}" ${SIZE} ${stages} RESULT_VARIABLE code)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "the interface at ${SIZE} is not laid out cleanly (above)")
endif()
list(LENGTH stages count)
message(STATUS "${count} stages checked at ${SIZE}")
