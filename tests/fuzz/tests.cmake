# Replays every fuzz target's corpus and regression cases, checks the checks, and keeps the seeds in step with the
# level file builder.
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)

foreach(target ${TAVIK_FUZZ_TARGETS})
  add_test(NAME fuzz.replay.${target} COMMAND tavik_fuzz_replay_${target} ${TAVIK_FUZZ_DIR}/corpus/${target})
endforeach()

# The seed generator: valid files of every version and their near misses, from the test builders.
add_executable(tavik_fuzz_corpus ${TAVIK_FUZZ_DIR}/make_corpus.cpp)
# The core comes before the test backend too: the saved games it writes call the platform.
target_link_libraries(tavik_fuzz_corpus PRIVATE tavik_test_support tavik_core tavik_test_support)
add_test(NAME fuzz.corpus_is_current COMMAND tavik_fuzz_corpus --check ${TAVIK_FUZZ_DIR}/corpus)

# The promises the targets check, each once against a planted violation.
add_executable(tavik_fuzz_checks_tests ${TAVIK_FUZZ_DIR}/fuzz_checks_test.cpp ${TAVIK_FUZZ_DIR}/oracles_test.cpp
                                       ${TAVIK_FUZZ_DIR}/fuzz_checks.cpp ${TAVIK_FUZZ_DIR}/oracles.cpp)
target_link_libraries(tavik_fuzz_checks_tests PRIVATE tavik_test_support tavik_core GTest::gtest_main)
target_include_directories(tavik_fuzz_checks_tests PRIVATE ${TAVIK_FUZZ_DIR})
gtest_discover_tests(tavik_fuzz_checks_tests DISCOVERY_TIMEOUT 60)
