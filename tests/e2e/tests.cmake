# The real engine under Xvfb, driven with real key presses from an empty working directory.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
foreach(e2e_case close builtin custom_level broken_level keys no_display help)
  add_test(NAME e2e.${e2e_case}
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/run_tavik.py --tavik $<TARGET_FILE:tavik> --case ${e2e_case})
  set_tests_properties(e2e.${e2e_case} PROPERTIES TIMEOUT 90 LABELS e2e)
  if(TAVIK_SANITIZE)
    # The X and audio libraries keep their allocations to the end; only the engine's own leaks would matter.
    set_tests_properties(e2e.${e2e_case} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endforeach()

# The driver itself, once against a program that misbehaves (ends at once with code 3): the case must fail.
add_test(NAME e2e.driver_fails_on_a_program_that_exits_at_once
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/run_tavik.py --tavik ${CMAKE_CURRENT_LIST_DIR}/exits_at_once.sh
                 --case builtin)
set_tests_properties(e2e.driver_fails_on_a_program_that_exits_at_once PROPERTIES WILL_FAIL TRUE TIMEOUT 60 LABELS e2e)

# Scenes in the real engine: a level that starts its scene on load shows the letterbox until Tab.
add_test(NAME e2e.scene_letterbox
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/scene_cases.py --tavik $<TARGET_FILE:tavik>
                 --case scene_letterbox)
set_tests_properties(e2e.scene_letterbox PROPERTIES TIMEOUT 90 LABELS e2e)
if(TAVIK_SANITIZE)
  set_tests_properties(e2e.scene_letterbox PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

# Gameplay on the real engine (tests/e2e/gameplay_cases.py, on run_tavik.py's runner): a door opened with E, a
# barrel shot and gone.
foreach(e2e_case door barrel)
  add_test(NAME e2e.gameplay.${e2e_case}
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/gameplay_cases.py --tavik $<TARGET_FILE:tavik> --case ${e2e_case})
  set_tests_properties(e2e.gameplay.${e2e_case} PROPERTIES TIMEOUT 90 LABELS e2e)
  if(TAVIK_SANITIZE)
    set_tests_properties(e2e.gameplay.${e2e_case} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endforeach()
# The door case's checks, once against a door that E cannot open: the case must fail.
add_test(NAME e2e.gameplay.locked_door_is_caught
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/gameplay_cases.py --tavik $<TARGET_FILE:tavik>
                 --case locked_door_known_bad)
set_tests_properties(e2e.gameplay.locked_door_is_caught PROPERTIES WILL_FAIL TRUE TIMEOUT 90 LABELS e2e)
if(TAVIK_SANITIZE)
  set_tests_properties(e2e.gameplay.locked_door_is_caught PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

# HUD screens on the real engine (hud_cases.py, on run_tavik's runner), and that case's region check itself.
foreach(hud_case hud selfcheck)
  add_test(NAME e2e.hud.${hud_case}
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/hud_cases.py --tavik $<TARGET_FILE:tavik> --case ${hud_case})
  set_tests_properties(e2e.hud.${hud_case} PROPERTIES TIMEOUT 90 LABELS e2e)
  if(TAVIK_SANITIZE)
    set_tests_properties(e2e.hud.${hud_case} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endforeach()

# The window on the real engine (window_cases.py): the picture fitted to a resized window and to the full screen,
# the English texts, the held mouse; and the picture check itself against a wrong picture.
foreach(window_case letterbox fullscreen english mouse quick_clicks small_desktop selfcheck)
  add_test(NAME e2e.window.${window_case}
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/window_cases.py --tavik $<TARGET_FILE:tavik>
                   --case ${window_case})
  set_tests_properties(e2e.window.${window_case} PROPERTIES TIMEOUT 120 LABELS e2e)
  if(TAVIK_SANITIZE)
    set_tests_properties(e2e.window.${window_case} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endforeach()

# F12 when screenshot.bmp is a link to a file of the player's or a named pipe (screenshot_cases.py).
foreach(e2e_case screenshot_link screenshot_pipe)
  add_test(NAME e2e.${e2e_case}
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/screenshot_cases.py --tavik $<TARGET_FILE:tavik>
                   --case ${e2e_case})
  set_tests_properties(e2e.${e2e_case} PROPERTIES TIMEOUT 90 LABELS e2e)
  if(TAVIK_SANITIZE)
    set_tests_properties(e2e.${e2e_case} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endforeach()

# Sounds from the real engine on SDL's disk audio driver (tests/e2e/sound_cases.py): each weapon's effect file, and
# only it, starts with the press that fires; a level's music loops.
foreach(e2e_case effects music volume scene)
  add_test(NAME e2e.sound.${e2e_case}
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/sound_cases.py --tavik $<TARGET_FILE:tavik> --case ${e2e_case})
  set_tests_properties(e2e.sound.${e2e_case} PROPERTIES TIMEOUT 90 LABELS "e2e;sound")
  if(TAVIK_SANITIZE)
    set_tests_properties(e2e.sound.${e2e_case} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endforeach()

# The options screen on the real engine (options_cases.py): F2 opens it over a still game, keys change a setting
# and a binding, Esc writes project.tavikproj after the player's own lines; and the English screen.
foreach(options_case options options_english quick_save)
  add_test(NAME e2e.options.${options_case}
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/options_cases.py --tavik $<TARGET_FILE:tavik>
                   --case ${options_case})
  set_tests_properties(e2e.options.${options_case} PROPERTIES TIMEOUT 120 LABELS e2e)
  if(TAVIK_SANITIZE)
    set_tests_properties(e2e.options.${options_case} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endforeach()
