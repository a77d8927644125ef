# The SDL2_mixer sound backend, on SDL's disk audio driver: a program of its own, since it links the real backend.
add_executable(tavik_sound_tests ${CMAKE_CURRENT_LIST_DIR}/sdl_sound_test.cpp ${CMAKE_CURRENT_LIST_DIR}/volume_test.cpp
               ${CMAKE_CURRENT_LIST_DIR}/sdl_effects_test.cpp)
target_link_libraries(tavik_sound_tests PRIVATE tavik_platform_linux tavik_core tavik_platform_linux GTest::gtest_main)
target_compile_definitions(tavik_sound_tests PRIVATE TAVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_include_directories(tavik_sound_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
# Each case plays about a second of real-time audio; a hang fails it within half a minute.
set(tavik_sound_test_properties TIMEOUT 30 LABELS sound)
if(TAVIK_SANITIZE)
  # SDL's audio libraries keep their allocations to the end; only the engine's own leaks would matter.
  list(APPEND tavik_sound_test_properties ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
gtest_discover_tests(tavik_sound_tests DISCOVERY_TIMEOUT 60 PROPERTIES ${tavik_sound_test_properties})
