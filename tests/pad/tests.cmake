# The SDL backend's gamepad on SDL's virtual joystick: a program of its own, since it links the real backend.
add_executable(tavik_pad_tests ${CMAKE_CURRENT_LIST_DIR}/sdl_pad_test.cpp)
target_link_libraries(tavik_pad_tests PRIVATE tavik_platform_linux tavik_core tavik_platform_linux GTest::gtest_main)
gtest_discover_tests(tavik_pad_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 30 LABELS pad)
