# The level editor's model, the baker and the real editor under Xvfb (Linux only).
if(TARGET tavik_edit_model)
  file(GLOB TAVIK_EDITOR_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
  add_executable(tavik_editor_tests ${TAVIK_EDITOR_TEST_SOURCES})
  target_link_libraries(tavik_editor_tests PRIVATE tavik_edit_model tavik_core tavik_platform_tool GTest::gtest_main)
  target_compile_definitions(tavik_editor_tests PRIVATE TAVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(tavik_editor_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
endif()
# The baker's figure on the sample vault: the baked map must bring the lightmap mode at least twice as close to
# the dynamic mode as a flat map does (the program prints both).
if(TARGET bake_figure)
  add_test(NAME editor.bake_figure COMMAND bake_figure)
  set_tests_properties(editor.bake_figure PROPERTIES TIMEOUT 120)
endif()
