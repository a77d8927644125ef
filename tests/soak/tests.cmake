# The soak: seeded random play through the real main loop on the test backend with in-memory level files.
set(TAVIK_SOAK_DIR ${CMAKE_CURRENT_LIST_DIR})
add_executable(tavik_soak
  ${TAVIK_SOAK_DIR}/soak_main.cpp ${TAVIK_SOAK_DIR}/soak_checks.cpp ${TAVIK_SOAK_DIR}/soak_input.cpp
  ${TAVIK_SOAK_DIR}/soak_levels.cpp ${CMAKE_CURRENT_LIST_DIR}/../fuzz/fuzz_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/level_file_builder.cpp ${CMAKE_CURRENT_LIST_DIR}/../alloc/counting_allocator.cpp)
target_include_directories(tavik_soak PRIVATE ${TAVIK_SOAK_DIR} ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(tavik_soak PRIVATE tavik_memory_platform tavik_core)
# The tick and the level entries are wrapped so that the soak checks after each; allocations are counted.
target_link_options(tavik_soak PRIVATE
  -Wl,--wrap=_ZN5tavik8GameTickERNS_10WorldStateE
  -Wl,--wrap=_ZN5tavik9LoadLevelERNS_10WorldStateEPKciiiPNS_10LoadReportE
  -Wl,--wrap=_ZN5tavik17BuildDefaultLevelERNS_10WorldStateE
  -Wl,--wrap=_ZN5tavik12RestartLevelERNS_10WorldStateE
  -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc,--wrap=aligned_alloc,--wrap=posix_memalign)

# Ten game minutes of play in the suite; scripts/soak runs hours.
add_test(NAME soak.ten_game_minutes COMMAND tavik_soak --minutes 10 --seed 1)
set_tests_properties(soak.ten_game_minutes PROPERTIES TIMEOUT 600)
add_test(NAME soak.sample_levels COMMAND tavik_soak --minutes 10 --seed 2 --assets ${CMAKE_SOURCE_DIR}/assets)
set_tests_properties(soak.sample_levels PROPERTIES TIMEOUT 600)
# Each rule once against a planted violation: the run must name the rule it breaks.
foreach(plant stand count health ammo object door allocation entry)
  add_test(NAME soak.catches_planted_${plant} COMMAND tavik_soak --minutes 1 --plant ${plant})
endforeach()
set_tests_properties(soak.catches_planted_stand PROPERTIES PASS_REGULAR_EXPRESSION "violation: the player stands")
set_tests_properties(soak.catches_planted_count PROPERTIES PASS_REGULAR_EXPRESSION "violation: every count")
set_tests_properties(soak.catches_planted_health PROPERTIES PASS_REGULAR_EXPRESSION "violation: health")
set_tests_properties(soak.catches_planted_ammo PROPERTIES PASS_REGULAR_EXPRESSION "violation: ammunition")
set_tests_properties(soak.catches_planted_object PROPERTIES PASS_REGULAR_EXPRESSION "violation: objects stay")
set_tests_properties(soak.catches_planted_door PROPERTIES PASS_REGULAR_EXPRESSION "violation: door cells")
set_tests_properties(soak.catches_planted_allocation PROPERTIES PASS_REGULAR_EXPRESSION "violation: no heap")
set_tests_properties(soak.catches_planted_entry PROPERTIES PASS_REGULAR_EXPRESSION "violation: an entered level")
