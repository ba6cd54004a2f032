# The executable's files from the command line and from play scripts: the user's own command line
# names any regular file anywhere, and what a file names stays in its data folder; a script is
# outside input, so its dumps land only in the run's working folder and never on the game's data,
# and a script the run cannot play in full fails it. Each case runs the game in a folder of its
# own outside the project and matches what it printed and its exit code.
# Run by CTest with GARAGE (the executable) and SOURCE (the project folder) set.

string(RANDOM LENGTH 10 tag)
set(base "/tmp/garage-command-line-${tag}")
set(outside "${base}/downloads")  # the user's files, in no data folder
set(work "${base}/work")          # a working folder that is no data folder
set(data "${base}/data")          # a copy of the game's data, as ./run's working folder
file(REMOVE_RECURSE "${base}")
file(MAKE_DIRECTORY "${outside}" "${work}" "${base}/elsewhere")
file(COPY "${SOURCE}/scenes" "${SOURCE}/assets" DESTINATION "${data}")

file(WRITE "${outside}/paint.json" [[{"color": [1, 0, 0, 1]}]])
file(WRITE "${outside}/level.json" [[{"objects": [{"name": "Lamp"}]}]])
file(WRITE "${base}/away.json" [[{"color": [0, 1, 0, 1]}]])
file(WRITE "${outside}/leaves.json"
     [[{"objects": [{"name": "Away", "components": {"MeshRenderer": {"materials": ["../away.json"]}}}]}]])
file(WRITE "${outside}/typo_scene.json" [[{"objcts": [{"name": "Lamp"}]}]])
file(WRITE "${outside}/long.json" [[{"steps": [{"frame": 1, "key": "Space"},
    {"frame": 7, "key": "Space"}, {"frame": 5, "key": "Space"}]}]])
foreach(kind absolute dotdot link data fine)
    set(dump_absolute "${base}/elsewhere/dump.json")
    set(dump_dotdot "../dump.json")
    set(dump_link "away/dump.json")
    set(dump_data "scenes/templates/ball.json")
    set(dump_fine "sub/../fine.json")
    file(WRITE "${outside}/dump_${kind}.json"
         "{\"steps\": [{\"frame\": 1, \"dump\": \"${dump_${kind}}\"}]}")
endforeach()
file(CREATE_LINK "${base}/elsewhere" "${work}/away" SYMBOLIC)
file(MAKE_DIRECTORY "${outside}/folder.json")
execute_process(COMMAND mkfifo "${outside}/fifo.json" RESULT_VARIABLE fifo)

set(failures "")
# Runs the game in `dir` with the arguments after `regex`; fails the case unless it exits with
# `code` (0 or non-zero: "fail") and prints something matching `regex`.
function(expect_run name dir code regex)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                ASAN_OPTIONS=detect_leaks=0 "${GARAGE}" ${ARGN}
        WORKING_DIRECTORY "${dir}"
        RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err
        TIMEOUT 120)
    set(printed "${out}${err}")
    if(code STREQUAL "fail")
        set(ok NO)
        if(got MATCHES "^[0-9]+$" AND NOT got EQUAL 0)
            set(ok YES)
        endif()
    else()
        set(ok NO)
        if("${got}" STREQUAL "${code}")
            set(ok YES)
        endif()
    endif()
    if(NOT ok OR NOT printed MATCHES "${regex}")
        message(SEND_ERROR "${name}: exit ${got} (wanted ${code}), printed:\n${printed}\n"
                           "(wanted a match for: ${regex})")
        set(failures "${failures};${name}" PARENT_SCOPE)
    else()
        message(STATUS "${name}: ok")
    endif()
endfunction()

set(run --frames 10 --size 64x64 --draw-every 10)

# A file the user names outside the project loads; what it names may not leave its folder.
expect_run(check_outside_material "${work}" 0 "paint.json: ok" --check "${outside}/paint.json")
expect_run(check_outside_scene "${work}" 0 "level.json: ok" --check "${outside}/level.json")
expect_run(check_outside_names_out "${work}" fail
           "../away.json: path leads out of the data folder \\(named at leaves.json: /objects/0/components/MeshRenderer/materials\\)"
           --check "${outside}/leaves.json")
expect_run(scene_outside "${work}" 0 "" --scene "${outside}/level.json" ${run})
expect_run(scene_outside_names_out "${work}" fail "path leads out of the data folder"
           --scene "${outside}/leaves.json" ${run})
# --check tells a file's kind by what it holds.
expect_run(check_mistyped_scene "${work}" fail
           "typo_scene.json: is none of the kinds of data file: expected a scene \\(\"objects\"\\)"
           --check "${outside}/typo_scene.json")

# --play takes only a regular file of a script's size, looked at before it is opened.
expect_run(play_device "${work}" fail "/dev/zero: not a regular file" --play /dev/zero ${run})
expect_run(play_folder "${work}" fail "folder.json: not a regular file"
           --play "${outside}/folder.json" ${run})
if(fifo EQUAL 0)
    expect_run(play_fifo "${work}" fail "fifo.json: not a regular file"
               --play "${outside}/fifo.json" ${run})
endif()
# A script with steps past the run's last frame fails, naming the first of them.
expect_run(play_past_the_end "${work}" fail
           "long.json: /steps/2: the step's frame 5 is past the run's last frame 4 \\(--frames 5\\): it would never be played"
           --play "${outside}/long.json" --frames 5 --size 64x64)

# A script's dumps land in the working folder only, and never on the game's data.
expect_run(dump_absolute "${work}" fail
           "dump_absolute.json: /steps/0 \\(frame 1\\): cannot dump to \"[^\"]*\": absolute paths are not allowed"
           --play "${outside}/dump_absolute.json" ${run})
expect_run(dump_dotdot "${work}" fail
           "dump_dotdot.json: /steps/0 \\(frame 1\\): cannot dump to \"../dump.json\": path leads out of the output folder"
           --play "${outside}/dump_dotdot.json" ${run})
expect_run(dump_link "${work}" fail
           "dump_link.json: /steps/0 \\(frame 1\\): cannot dump to \"away/dump.json\": path leads out of the output folder"
           --play "${outside}/dump_link.json" ${run})
expect_run(dump_data "${data}" fail
           "dump_data.json: /steps/0 \\(frame 1\\): cannot dump to \"scenes/templates/ball.json\": it is a data file of the game"
           --play "${outside}/dump_data.json" ${run})
expect_run(dump_fine "${work}" 0 "" --play "${outside}/dump_fine.json" ${run})
if(NOT EXISTS "${work}/fine.json")
    message(SEND_ERROR "dump_fine: no fine.json in the working folder")
endif()
foreach(stray "${base}/elsewhere/dump.json" "${base}/dump.json" "${base}/work/../dump.json")
    if(EXISTS "${stray}")
        message(SEND_ERROR "a refused dump was written: ${stray}")
    endif()
endforeach()
file(SHA256 "${SOURCE}/scenes/templates/ball.json" want)
file(SHA256 "${data}/scenes/templates/ball.json" got)
if(NOT want STREQUAL got)
    message(SEND_ERROR "dump_data: the game's template was written over")
endif()
# The user's own --dump goes where the user says, but not over the game's data.
expect_run(command_line_dump_elsewhere "${work}" 0 "state hash"
           --dump "${base}/elsewhere/mine.json" ${run})
expect_run(command_line_dump_on_data "${data}" fail
           "cannot write the dump to scenes/yard.json: it is a data file of the game"
           --dump scenes/yard.json ${run})

file(REMOVE_RECURSE "${base}")
