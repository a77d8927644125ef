# A program of its own that counts every heap allocation while the main loop runs.
add_executable(tavik_alloc_tests
  ${CMAKE_CURRENT_LIST_DIR}/main_loop_alloc_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_alloc_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hud_alloc_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/counting_allocator.cpp)
target_link_libraries(tavik_alloc_tests PRIVATE tavik_test_support tavik_core GTest::gtest_main)
target_link_options(tavik_alloc_tests PRIVATE
  -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc,--wrap=aligned_alloc,--wrap=posix_memalign)
gtest_discover_tests(tavik_alloc_tests DISCOVERY_TIMEOUT 60)
