# The level editor's model, the baker and the real editor under Xvfb (Linux only).
if(TARGET tavik_edit_model)
  file(GLOB TAVIK_EDITOR_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
  add_executable(tavik_editor_tests ${TAVIK_EDITOR_TEST_SOURCES})
  target_link_libraries(tavik_editor_tests PRIVATE tavik_edit_model tavik_core tavik_platform_tool GTest::gtest_main)
  target_compile_definitions(tavik_editor_tests PRIVATE TAVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(tavik_editor_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
endif()
