# The Windows build's tests, all under wine with the build folder's own prefix.

# The shared suites use a few POSIX calls that MinGW's C library lacks.
target_sources(tavik_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/posix_shims.cpp)
target_compile_options(tavik_tests PRIVATE -include ${CMAKE_CURRENT_LIST_DIR}/posix_shims.h)

# Creating a prefix takes a while and must not race: one fixture makes it before any program runs.
add_test(NAME win32.wineprefix COMMAND ${TAVIK_WINE_RUN} --init ${TAVIK_WINE_PREFIX})
set_tests_properties(win32.wineprefix PROPERTIES FIXTURES_SETUP wineprefix TIMEOUT 120)
# The cases run side by side in clones of the prefix: one's registry save must not reach the others.
add_test(NAME win32.wineprefix_clone COMMAND ${CMAKE_CURRENT_LIST_DIR}/clone_check.sh ${TAVIK_WINE_RUN}
                                             ${TAVIK_WINE_PREFIX})
set_tests_properties(win32.wineprefix_clone PROPERTIES FIXTURES_REQUIRED wineprefix TIMEOUT 120)

# The whole unit suite in one wine process: a wine start per case would cost more than the cases.
# One case is left out: it expects "ASSETS/sub" not to find "assets/sub", which holds on Linux only; on Windows the
# file system ignores case and the engine loads the file, as it should there.
add_test(NAME win32.unit COMMAND tavik_tests --gtest_brief=1 --gtest_filter=-LevelFileTest.PathsThatAreUsedUnchangedLoad)
set_tests_properties(win32.unit PROPERTIES FIXTURES_REQUIRED wineprefix TIMEOUT 300)

# The real tavik.exe under wine and Xvfb, driven by xdotool as the Linux e2e drives tavik.
add_executable(tavik_window_probe ${CMAKE_CURRENT_LIST_DIR}/window_probe.cpp)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The Linux engine of a build beside this one, for the cases that compare the two programs' screenshots.
set(TAVIK_LINUX_TAVIK "" CACHE FILEPATH "The Linux tavik whose screenshots tavik.exe must match (empty: no comparison)")
set(TAVIK_WIN32_CASES close builtin custom_level broken_level keys no_display)
if(TAVIK_LINUX_TAVIK)
  list(APPEND TAVIK_WIN32_CASES same_builtin same_backslash_level same_texture_pack)
else()
  message(STATUS "TAVIK_LINUX_TAVIK is not set: tavik.exe's screenshots are not compared with the Linux build's")
endif()
set(TAVIK_WIN32_DRIVER ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_tavik_exe.py
    --tavik ${CMAKE_CURRENT_LIST_DIR}/wine-tavik)
set(TAVIK_WIN32_DRIVER_ENVIRONMENT TAVIK_EXE=$<TARGET_FILE:tavik> TAVIK_WINE_PREFIX=${TAVIK_WINE_PREFIX}
    TAVIK_WINDOW_PROBE=$<TARGET_FILE:tavik_window_probe>)
foreach(e2e_case ${TAVIK_WIN32_CASES})
  add_test(NAME win32.e2e.${e2e_case} COMMAND ${TAVIK_WIN32_DRIVER} --case ${e2e_case})
  set_tests_properties(win32.e2e.${e2e_case} PROPERTIES TIMEOUT 120 LABELS e2e FIXTURES_REQUIRED wineprefix
                      
                       ENVIRONMENT "${TAVIK_WIN32_DRIVER_ENVIRONMENT};TAVIK_LINUX=${TAVIK_LINUX_TAVIK}")
endforeach()

if(TAVIK_LINUX_TAVIK)
  # The comparison itself, once against a Linux engine that starts on another level: the case must fail.
  add_test(NAME win32.e2e.comparison_fails_on_a_different_picture COMMAND ${TAVIK_WIN32_DRIVER} --case same_builtin)
  set_tests_properties(win32.e2e.comparison_fails_on_a_different_picture PROPERTIES WILL_FAIL TRUE TIMEOUT 120
                       LABELS e2e FIXTURES_REQUIRED wineprefix
                       ENVIRONMENT "${TAVIK_WIN32_DRIVER_ENVIRONMENT};TAVIK_LINUX=${CMAKE_CURRENT_LIST_DIR}/tavik_on_other_level.sh;TAVIK_LINUX_REAL=${TAVIK_LINUX_TAVIK}")
endif()

# The window cases of tests/e2e/window_cases.py on tavik.exe: StretchDIBits into the fitted rectangle, the popup
# full screen, the English texts, the held mouse (ClipCursor and the pointer brought back to the centre).
foreach(window_case letterbox fullscreen english mouse quick_clicks small_desktop)
  add_test(NAME win32.e2e.window.${window_case}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/window_cases_exe.py
                   --tavik ${CMAKE_CURRENT_LIST_DIR}/wine-tavik --case ${window_case})
  set_tests_properties(win32.e2e.window.${window_case} PROPERTIES TIMEOUT 180 LABELS e2e FIXTURES_REQUIRED wineprefix
                       ENVIRONMENT "${TAVIK_WIN32_DRIVER_ENVIRONMENT}")
endforeach()

# The sound cases of tests/e2e/sound_cases.py on tavik.exe: the engine's own mix into its waveOut stream, captured
# through wine's ALSA driver into ALSA's file device.
foreach(sound_case effects music volume scene)
  add_test(NAME win32.e2e.sound.${sound_case}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/sound_cases_exe.py
                   --tavik ${CMAKE_CURRENT_LIST_DIR}/wine-tavik --case ${sound_case})
  set_tests_properties(win32.e2e.sound.${sound_case} PROPERTIES TIMEOUT 180 LABELS "e2e;sound"
                       FIXTURES_REQUIRED wineprefix ENVIRONMENT "${TAVIK_WIN32_DRIVER_ENVIRONMENT}")
endforeach()

# The options screen on tavik.exe (options_cases.py): F2, a setting and a binding, the project file written.
foreach(options_case options options_english quick_save)
  add_test(NAME win32.e2e.options.${options_case}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/options_cases_exe.py
                   --tavik ${CMAKE_CURRENT_LIST_DIR}/wine-tavik --case ${options_case})
  set_tests_properties(win32.e2e.options.${options_case} PROPERTIES TIMEOUT 180 LABELS e2e
                       FIXTURES_REQUIRED wineprefix ENVIRONMENT "${TAVIK_WIN32_DRIVER_ENVIRONMENT}")
endforeach()

# The key map through GetAsyncKeyState, checked with the table the Linux backend's check uses (tests/win32/tests.cmake).
add_executable(tavik_key_probe ${CMAKE_CURRENT_LIST_DIR}/key_probe.cpp)
target_include_directories(tavik_key_probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(tavik_key_probe PRIVATE tavik_platform_win32)
add_test(NAME win32.keys.key_map
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/key_map.py --wineprefix ${TAVIK_WINE_PREFIX} --
                 ${TAVIK_WINE_RUN} ${TAVIK_WINE_PREFIX}
                 $<TARGET_FILE:tavik_key_probe>)
set_tests_properties(win32.keys.key_map PROPERTIES TIMEOUT 120 LABELS e2e FIXTURES_REQUIRED wineprefix)

# The level makers' tools as Windows programs.
set(TAVIK_WIN32_REPLAY_CHECK)
get_filename_component(TAVIK_LINUX_BUILD "${TAVIK_LINUX_TAVIK}" DIRECTORY)
if(TAVIK_LINUX_TAVIK AND TARGET tavik-replay)
  set(TAVIK_WIN32_REPLAY_CHECK $<TARGET_FILE:tavik-replay> ${TAVIK_LINUX_BUILD}/tavik-replay)
endif()
add_test(NAME win32.tools COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_tools.py ${TAVIK_WINE_RUN}
                                  ${TAVIK_WINE_PREFIX} $<TARGET_FILE:tavik-check> $<TARGET_FILE:tavik-fontsheet>
                                  ${TAVIK_WIN32_REPLAY_CHECK})
set_tests_properties(win32.tools PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED wineprefix)
# The check itself, once with the two tools swapped: it must fail.
add_test(NAME win32.tools_check_fails_on_the_wrong_tool
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_tools.py ${TAVIK_WINE_RUN} ${TAVIK_WINE_PREFIX}
                 $<TARGET_FILE:tavik-fontsheet> $<TARGET_FILE:tavik-check>)
set_tests_properties(win32.tools_check_fails_on_the_wrong_tool PROPERTIES WILL_FAIL TRUE TIMEOUT 120
                     FIXTURES_REQUIRED wineprefix)

# A quick save made by the Linux tavik-replay loads in tavik-replay.exe: the ticks after the load are the Linux ones.
if(TAVIK_LINUX_TAVIK AND TARGET tavik-replay)
  add_test(NAME win32.linux_save
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/linux_save.py ${TAVIK_WINE_RUN} ${TAVIK_WINE_PREFIX}
                   $<TARGET_FILE:tavik-replay> ${TAVIK_LINUX_BUILD}/tavik-replay ${CMAKE_SOURCE_DIR})
  set_tests_properties(win32.linux_save PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED wineprefix)
endif()

# The level makers' toolkit against the Linux tools: the campaign built byte for byte, tavik-render's pixels, the
# reasons of refused inputs, and the writer's file safety on Windows (tests/win32/toolkit_cases.py).
add_executable(tavik_file_holder ${CMAKE_CURRENT_LIST_DIR}/file_holder.cpp)
foreach(toolkit_case campaign render refusals decode safety full_disk)
  add_test(NAME win32.toolkit.${toolkit_case}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/toolkit_cases.py --case ${toolkit_case}
                   ${TAVIK_WINE_RUN} ${TAVIK_WINE_PREFIX} ${CMAKE_BINARY_DIR} ${TAVIK_LINUX_BUILD})
  set_tests_properties(win32.toolkit.${toolkit_case} PROPERTIES TIMEOUT 180 FIXTURES_REQUIRED wineprefix
                       ENVIRONMENT TAVIK_FILE_HOLDER=$<TARGET_FILE:tavik_file_holder>)
endforeach()

# Scripted runs: the replay program under wine must print the very traces the Linux build prints.
set(TAVIK_REPLAY_DIR ${CMAKE_CURRENT_SOURCE_DIR}/replay)
add_executable(tavik_replay ${TAVIK_REPLAY_DIR}/replay_main.cpp ${CMAKE_CURRENT_LIST_DIR}/posix_shims.cpp)
target_link_libraries(tavik_replay PRIVATE tavik_replay_core tavik_test_support tavik_core)
file(GLOB TAVIK_REPLAY_SCRIPTS CONFIGURE_DEPENDS ${TAVIK_REPLAY_DIR}/*.keys)
foreach(script ${TAVIK_REPLAY_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME win32.replay.${name}
           COMMAND ${CMAKE_COMMAND}
                   "-DRUNNER=${TAVIK_WINE_RUN}$<SEMICOLON>${TAVIK_WINE_PREFIX}$<SEMICOLON>$<TARGET_FILE:tavik_replay>"
                   -DSCRIPT=${script} -DEXPECTED=${TAVIK_REPLAY_DIR}/${name}.trace
                   -DACTUAL=${CMAKE_CURRENT_BINARY_DIR}/${name}.trace -P ${TAVIK_REPLAY_DIR}/compare_trace.cmake)
  set_tests_properties(win32.replay.${name} PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED wineprefix)
endforeach()

# The preview link of tavik.exe driven by a Windows editor-side client: the shared suites that need no POSIX
# process calls, the Windows-only cases, and the frames compared with the Linux engine's for the same blocks.
if(TARGET tavik_preview_client)
  set(TAVIK_PREVIEW_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/preview)
  add_executable(tavik_preview_frames ${CMAKE_CURRENT_LIST_DIR}/preview_frames.cpp)
  target_include_directories(tavik_preview_frames PRIVATE ${TAVIK_PREVIEW_TEST_DIR})
  # The headless backend after the core: the scene drawing the client pulls in refers to the sound calls.
  target_link_libraries(tavik_preview_frames PRIVATE tavik_preview_client tavik_core tavik_platform_tool GTest::gtest)

  add_executable(tavik_preview_tests ${TAVIK_PREVIEW_TEST_DIR}/link_edge_cases_test.cpp
                 ${TAVIK_PREVIEW_TEST_DIR}/preview_frame_test.cpp ${CMAKE_CURRENT_LIST_DIR}/preview_link_checks.cpp)
  target_include_directories(tavik_preview_tests PRIVATE ${TAVIK_PREVIEW_TEST_DIR})
  target_link_libraries(tavik_preview_tests PRIVATE tavik_preview_client tavik_engine_path tavik_test_support
                        tavik_core tavik_test_support GTest::gtest_main)
  target_compile_definitions(tavik_preview_tests PRIVATE
                             TAVIK_PREVIEW_FRAMES_PATH="$<TARGET_FILE:tavik_preview_frames>")
  add_dependencies(tavik_preview_tests tavik_preview_frames)
  # wine sizes a mapping in whole pages, so a block one byte short still maps there (its last byte reads 0);
  # Windows itself refuses the view. That one case is left out under wine.
  add_test(NAME win32.preview COMMAND tavik_preview_tests --gtest_brief=1
           --gtest_filter=-Table/PreviewAttach.FailureEndsWith2BeforeAnyFrame/BlockOneByteShort)
  set_tests_properties(win32.preview PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED wineprefix)

  if(TAVIK_LINUX_TAVIK AND EXISTS ${TAVIK_LINUX_BUILD}/tests/tavik_preview_frames)
    set(TAVIK_PREVIEW_COMPARE ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/compare_preview_frames.py
        ${TAVIK_LINUX_BUILD}/tests/tavik_preview_frames ${TAVIK_LINUX_TAVIK} ${TAVIK_WINE_RUN} ${TAVIK_WINE_PREFIX}
        $<TARGET_FILE:tavik_preview_frames> $<TARGET_FILE:tavik>)
    add_test(NAME win32.preview.same_frames_as_linux COMMAND ${TAVIK_PREVIEW_COMPARE})
    # The comparison itself, once with the Windows side's cameras turned by one step: it must fail.
    add_test(NAME win32.preview.comparison_fails_on_a_turned_camera COMMAND ${TAVIK_PREVIEW_COMPARE} --turn 1)
    set_tests_properties(win32.preview.same_frames_as_linux win32.preview.comparison_fails_on_a_turned_camera
                         PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED wineprefix)
    set_tests_properties(win32.preview.comparison_fails_on_a_turned_camera PROPERTIES WILL_FAIL TRUE)
  else()
    message(STATUS "No Linux preview_frames beside TAVIK_LINUX_TAVIK: preview frames are not compared with Linux")
  endif()
endif()

# MAKING-LEVELS.txt's commands name only files the package ships or an earlier command writes.
add_test(NAME win32.package.level_makers_text
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/level_makers_text.py ${CMAKE_SOURCE_DIR})
