# The Linux half of the key-map check the Windows build shares (tests/win32/windows_tests.cmake has the other):
# the SDL backend must see each X key of tests/support/key_map_table.h as its virtual-key code.
add_executable(tavik_key_probe ${CMAKE_CURRENT_LIST_DIR}/key_probe.cpp)
target_include_directories(tavik_key_probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(tavik_key_probe PRIVATE tavik_platform_linux)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME keys.linux_key_map
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/key_map.py -- $<TARGET_FILE:tavik_key_probe>)
set_tests_properties(keys.linux_key_map PROPERTIES TIMEOUT 120 LABELS e2e ENVIRONMENT "SDL_AUDIODRIVER=dummy")
# The check itself, once against a probe that reports W as the wrong code: it must fail.
add_test(NAME keys.key_map_check_fails_on_a_wrong_code
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/key_map.py -- $<TARGET_FILE:tavik_key_probe>
                 --misreport 0x57)
set_tests_properties(keys.key_map_check_fails_on_a_wrong_code PROPERTIES WILL_FAIL TRUE TIMEOUT 120 LABELS e2e)

# The Linux half of the preview-frame comparison the Windows build runs: the same editor-side client.
if(TARGET tavik_preview_client)
  add_executable(tavik_preview_frames ${CMAKE_CURRENT_LIST_DIR}/preview_frames.cpp)
  target_include_directories(tavik_preview_frames PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/preview)
  # The headless backend after the core: the scene drawing the client pulls in refers to the sound calls.
  target_link_libraries(tavik_preview_frames PRIVATE tavik_preview_client tavik_core tavik_platform_tool GTest::gtest)
endif()
