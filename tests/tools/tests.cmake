# The level checker is run for real from the unit suite; it needs the tool built and its path.
add_dependencies(tavik_tests tavik-check)
target_compile_definitions(tavik_tests PRIVATE TAVIK_CHECK_PATH="$<TARGET_FILE:tavik-check>")
# The text form of levels is a tools library; its tests run in the unit suite.
target_link_libraries(tavik_tests PRIVATE tavik_level_text tavik_level_warnings tavik_png)
add_dependencies(tavik_tests tavik-level tavik-pack tavik-replay)
target_compile_definitions(tavik_tests PRIVATE TAVIK_LEVEL_PATH="$<TARGET_FILE:tavik-level>"
                                               TAVIK_PACK_PATH="$<TARGET_FILE:tavik-pack>"
                                               TAVIK_REPLAY_PATH="$<TARGET_FILE:tavik-replay>")
add_dependencies(tavik_tests tavik-fontsheet tavik-render)
target_compile_definitions(tavik_tests PRIVATE TAVIK_FONTSHEET_PATH="$<TARGET_FILE:tavik-fontsheet>"
                                               TAVIK_RENDER_PATH="$<TARGET_FILE:tavik-render>")
# The baker writes levels with the same rules (it is built where the editor's model is).
if(TARGET tavik-bake)
  add_dependencies(tavik_tests tavik-bake)
  target_compile_definitions(tavik_tests PRIVATE TAVIK_BAKE_PATH="$<TARGET_FILE:tavik-bake>")
endif()

# Each level of the sample campaign has a replay that finishes it: tavik-replay plays it from the repository
# root, where the campaign's assets are, and its last expectation names the next level.
file(GLOB TAVIK_CAMPAIGN_REPLAYS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/levels/replays/*.keys)
foreach(script ${TAVIK_CAMPAIGN_REPLAYS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME campaign.${name}_is_finished
           COMMAND tavik-replay assets/${name}.dat ${script} --trace ${CMAKE_CURRENT_BINARY_DIR}/campaign_${name}.trace
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endforeach()

# The campaign the build makes in its own assets/ is the one checked in, byte for byte.
add_test(NAME campaign.checked_in_files_are_what_the_build_makes
         COMMAND ${CMAKE_COMMAND} -DBUILT=${TAVIK_CAMPAIGN_BUILD_DIR} -DCHECKED_IN=${CMAKE_SOURCE_DIR}/assets
                 "-DFILES=${TAVIK_CAMPAIGN_FILES}" -P ${CMAKE_CURRENT_LIST_DIR}/compare_campaign.cmake)
# The sounds checked in are what scripts/make-sounds makes.
add_test(NAME sounds.checked_in_files_are_what_make_sounds_makes
         COMMAND ${CMAKE_COMMAND} -DSCRIPT=${CMAKE_SOURCE_DIR}/scripts/make-sounds -DOUT=${CMAKE_CURRENT_BINARY_DIR}/sounds
                 -DCHECKED_IN=${CMAKE_SOURCE_DIR}/assets/sounds -P ${CMAKE_CURRENT_LIST_DIR}/compare_sounds.cmake)
# The game's report of its start files is checked against the real tavik too.
target_link_libraries(tavik_tests PRIVATE tavik_engine_path)
