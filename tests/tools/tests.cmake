# The level checker is run for real from the unit suite; it needs the tool built and its path.
add_dependencies(tavik_tests tavik-check)
target_compile_definitions(tavik_tests PRIVATE TAVIK_CHECK_PATH="$<TARGET_FILE:tavik-check>")
add_dependencies(tavik_tests tavik-fontsheet)
target_compile_definitions(tavik_tests PRIVATE TAVIK_FONTSHEET_PATH="$<TARGET_FILE:tavik-fontsheet>")
