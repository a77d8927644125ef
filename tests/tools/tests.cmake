# The level checker is run for real from the unit suite; it needs the tool built and its path.
add_dependencies(tavik_tests tavik-check)
target_compile_definitions(tavik_tests PRIVATE TAVIK_CHECK_PATH="$<TARGET_FILE:tavik-check>")
# The text form of levels is a tools library; its tests run in the unit suite.
target_link_libraries(tavik_tests PRIVATE tavik_level_text tavik_png)
add_dependencies(tavik_tests tavik-level tavik-pack)
target_compile_definitions(tavik_tests PRIVATE TAVIK_LEVEL_PATH="$<TARGET_FILE:tavik-level>"
                                               TAVIK_PACK_PATH="$<TARGET_FILE:tavik-pack>")
add_dependencies(tavik_tests tavik-fontsheet)
target_compile_definitions(tavik_tests PRIVATE TAVIK_FONTSHEET_PATH="$<TARGET_FILE:tavik-fontsheet>")
