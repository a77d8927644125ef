# The level editor's model, the baker and the real editor under Xvfb (Linux only).
if(TARGET tavik_edit_model)
  file(GLOB TAVIK_EDITOR_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
  add_executable(tavik_editor_tests ${TAVIK_EDITOR_TEST_SOURCES})
  target_link_libraries(tavik_editor_tests PRIVATE tavik_edit_model tavik_core tavik_platform_tool GTest::gtest_main)
  target_compile_definitions(tavik_editor_tests PRIVATE TAVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                        TAVIK_BAKE_PATH="$<TARGET_FILE:tavik-bake>")
  # tool_run.h alone, to run tavik-bake.
  target_include_directories(tavik_editor_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  add_dependencies(tavik_editor_tests tavik-bake)
  # The editor's window code driven through ImGui's input, without a window (gui/), where the window is built.
  if(TARGET tavik_edit_gui)
    file(GLOB TAVIK_EDITOR_GUI_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gui/*_test.cpp)
    target_sources(tavik_editor_tests PRIVATE ${TAVIK_EDITOR_GUI_TEST_SOURCES})
    target_link_libraries(tavik_editor_tests PRIVATE tavik_edit_gui)
  endif()
  gtest_discover_tests(tavik_editor_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
endif()
# The baker's figure on the sample vault: the baked map must bring the lightmap mode at least twice as close to
# the dynamic mode as a flat map does (the program prints both).
if(TARGET bake_figure)
  add_test(NAME editor.bake_figure COMMAND bake_figure)
  set_tests_properties(editor.bake_figure PROPERTIES TIMEOUT 120)
endif()
# The real editor under Xvfb, driven with real key presses (editor_cases.py).
if(TARGET tavik-edit)
  foreach(editor_case paint_save view_matches_render recovery quit_asks test_play open_and_save_as recovery_exact
                      changed_on_disk engine_restart autosave_fails title_follows focus_keys copy_paste zoom_pan
                      two_editors open_recent)
    add_test(NAME e2e.editor.${editor_case}
             COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/editor_cases.py --editor $<TARGET_FILE:tavik-edit>
                     --render $<TARGET_FILE:tavik-render> --check $<TARGET_FILE:tavik-check> --source ${CMAKE_SOURCE_DIR}
                     --case ${editor_case})
    set_tests_properties(e2e.editor.${editor_case} PROPERTIES TIMEOUT 120 LABELS e2e)
    if(TAVIK_SANITIZE)
      set_tests_properties(e2e.editor.${editor_case} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
    endif()
  endforeach()
elseif(NOT WIN32)
  add_test(NAME e2e.editor.skipped
           COMMAND sh -c "echo 'SKIPPED: tavik-edit is not built (libimgui-dev is missing; scripts/setup installs it)'; exit 77")
  set_tests_properties(e2e.editor.skipped PROPERTIES SKIP_RETURN_CODE 77 LABELS e2e)
endif()
