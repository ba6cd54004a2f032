# Plays tests/play/throw_ball.json on the yard and checks that the car body's deformer has more
# changes after the ball than before it. Run by CTest with GARAGE, SCRIPT and OUT set; the dumps land in OUT.
include("${CMAKE_CURRENT_LIST_DIR}/play.cmake")
play_run(130 --dump "${OUT}/end.json" --screenshot "${OUT}/end.png" --size 640x360)

# The deformer's change count in a dump.
function(change_count file out)
    component_field("${file}" "Car/Body" MeshDeformer changeCount value)
    set(${out} ${value} PARENT_SCOPE)
endfunction()

change_count("${OUT}/throw_ball-before.json" before)
change_count("${OUT}/throw_ball-after.json" after)
change_count("${OUT}/end.json" end)
message(STATUS "deformer changes: ${before} before the ball, ${after} after it, ${end} at the end")
if(NOT before EQUAL 0 OR NOT after GREATER before)
    message(FATAL_ERROR "the ball did not dent the car (changes ${before} -> ${after})")
endif()

# The throw played its feedback: the player ran once and its burst of sparks was born.
component_field("${OUT}/throw_ball-before.json" "Throw Feedback" FeedbackPlayer timesPlayed playedBefore)
component_field("${OUT}/throw_ball-after.json" "Throw Feedback" FeedbackPlayer timesPlayed playedAfter)
component_field("${OUT}/throw_ball-after.json" "Throw Feedback" ParticleSystem particlesEmitted sparks)
message(STATUS "throw feedback played ${playedBefore} -> ${playedAfter} times, ${sparks} sparks")
if(NOT playedBefore EQUAL 0 OR NOT playedAfter EQUAL 1 OR NOT sparks GREATER 0)
    message(FATAL_ERROR "the throw did not play its feedback (played ${playedBefore} -> ${playedAfter}, sparks ${sparks})")
endif()
