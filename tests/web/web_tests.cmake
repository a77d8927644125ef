# The web build's tests: tests/web/run.js drives the page in headless Chromium through puppeteer-core (installed by
# scripts/setup into tests/web/node_modules) and compares it with the Linux build's tools, whose folder
# TAVIK_LINUX_BUILD names (scripts/test passes build-test/).
set(TAVIK_LINUX_BUILD "" CACHE PATH "The Linux build folder whose tavik, tavik-replay and tavik-check the web tests compare with")
configure_file(${CMAKE_CURRENT_LIST_DIR}/replay.html ${CMAKE_BINARY_DIR}/replay.html COPYONLY)
# The host's node, not one of the target system's.
find_program(TAVIK_NODE NAMES node nodejs NO_CMAKE_FIND_ROOT_PATH)
if(TAVIK_LINUX_BUILD AND TAVIK_NODE)
  foreach(web_case campaign_first_frame builtin_first_frame dropped_level keys key_map refused replays linux_save end
                   pad_sounds english drop_faults status_line fit touch progress offline loading rest)
    add_test(NAME web.${web_case}
             COMMAND ${TAVIK_NODE} ${CMAKE_CURRENT_LIST_DIR}/run.js --web ${CMAKE_BINARY_DIR} --linux ${TAVIK_LINUX_BUILD}
                     --source ${CMAKE_SOURCE_DIR} --case ${web_case})
    set_tests_properties(web.${web_case} PROPERTIES TIMEOUT 120)
  endforeach()
  # The touch controls' place on phones held upright and sideways (tests/web/touch_layout.js).
  add_test(NAME web.touch_layout COMMAND ${TAVIK_NODE} ${CMAKE_CURRENT_LIST_DIR}/touch_layout.js --web ${CMAKE_BINARY_DIR})
  set_tests_properties(web.touch_layout PROPERTIES TIMEOUT 120)
  # The pause menu's choices by touch alone (tests/web/touch_pause_menu.js).
  add_test(NAME web.touch_pause_menu COMMAND ${TAVIK_NODE} ${CMAKE_CURRENT_LIST_DIR}/touch_pause_menu.js --web ${CMAKE_BINARY_DIR})
  set_tests_properties(web.touch_pause_menu PROPERTIES TIMEOUT 120)
  # A save made in one tab of the game reaches the other's file system (tests/web/two_tabs.js).
  add_test(NAME web.two_tabs COMMAND ${TAVIK_NODE} ${CMAKE_CURRENT_LIST_DIR}/two_tabs.js --web ${CMAKE_BINARY_DIR})
  set_tests_properties(web.two_tabs PROPERTIES TIMEOUT 120)
  # The editor's page (tests/web/edit_cases.js); the keyboard path against the desktop tavik-edit of the Linux
  # build, under Xvfb.
  if(TARGET tavik-edit-page)
    foreach(edit_case keyboard_path offline view_render tools_undo link autosave refused hostile_api types)
      add_test(NAME web.edit.${edit_case}
               COMMAND ${TAVIK_NODE} ${CMAKE_CURRENT_LIST_DIR}/edit_cases.js --web ${CMAKE_BINARY_DIR}
                       --linux ${TAVIK_LINUX_BUILD} --source ${CMAKE_SOURCE_DIR} --case ${edit_case})
      set_tests_properties(web.edit.${edit_case} PROPERTIES TIMEOUT 180)
    endforeach()
  endif()
endif()

# The web backend's key map alone, against the key table both native backends are checked with.
add_executable(key_probe ${CMAKE_CURRENT_LIST_DIR}/key_probe.cpp)
target_include_directories(key_probe PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(key_probe PRIVATE tavik_platform_web tavik_core)
target_link_options(key_probe PRIVATE -sMODULARIZE=1 -sEXPORT_NAME=createKeyProbe "SHELL:--pre-js ${TAVIK_WEB_DIR}/backend.js"
                    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
                    -sEXPORTED_FUNCTIONS=_main,_key_probe_rows,_key_probe_code,_key_probe_x_key,_key_probe_unused_count,_key_probe_unused,_key_probe_down,_key_probe_in_front)
configure_file(${CMAKE_CURRENT_LIST_DIR}/key_probe.html ${CMAKE_BINARY_DIR}/key_probe.html COPYONLY)
