# Scripted runs: the replay program plays each checked-in key script and its trace is compared with the expected one.
set(TAVIK_REPLAY_DIR ${CMAKE_CURRENT_LIST_DIR})
add_executable(tavik_replay ${TAVIK_REPLAY_DIR}/replay_main.cpp)
# The scriptable backend provides the keys; the core comes again after it because the two refer to each other.
target_link_libraries(tavik_replay PRIVATE tavik_replay_core tavik_test_support tavik_core)

file(GLOB TAVIK_REPLAY_SCRIPTS CONFIGURE_DEPENDS ${TAVIK_REPLAY_DIR}/*.keys)
foreach(script ${TAVIK_REPLAY_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME replay.${name}
           COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:tavik_replay> -DSCRIPT=${script}
                   -DEXPECTED=${TAVIK_REPLAY_DIR}/${name}.trace -DACTUAL=${CMAKE_CURRENT_BINARY_DIR}/${name}.trace
                   -P ${TAVIK_REPLAY_DIR}/compare_trace.cmake)
endforeach()

# The comparison itself, once against a trace known to be wrong (frame 60's y is one unit off): the case must fail.
add_test(NAME replay.known_bad_trace_is_caught
         COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:tavik_replay> -DSCRIPT=${TAVIK_REPLAY_DIR}/wall_row8.keys
                 -DEXPECTED=${TAVIK_REPLAY_DIR}/wall_row8_known_bad.trace
                 -DACTUAL=${CMAKE_CURRENT_BINARY_DIR}/wall_row8_known_bad.trace -P ${TAVIK_REPLAY_DIR}/compare_trace.cmake)
set_tests_properties(replay.known_bad_trace_is_caught PROPERTIES WILL_FAIL TRUE)

# The expectations inside a script, once against one that is wrong (a strike a tick early): the run must end
# with code 3, the code of a failed expectation, not with any other failure.
add_test(NAME replay.wrong_expectation_is_caught
         COMMAND sh -c "\"$0\" \"$1\"; test $? -eq 3" $<TARGET_FILE:tavik_replay>
                 ${TAVIK_REPLAY_DIR}/known_bad/wrong_expectation.keys)

# Saved games: each script again with a quick save at the start of every screen state it reaches (and every 97th
# tick), a detour and a quick load; the trace without the detour must be the script's own, byte for byte.
add_test(NAME replay.save_round_trip
         COMMAND Python3::Interpreter ${TAVIK_REPLAY_DIR}/save_round_trip.py $<TARGET_FILE:tavik_replay>
                 ${TAVIK_REPLAY_SCRIPTS})
