# The preview link: requests served in-process, and the real tavik driven through the editor-side client.
file(GLOB TAVIK_PREVIEW_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
add_executable(tavik_preview_tests ${TAVIK_PREVIEW_TEST_SOURCES})
# tavik_core and the test backend refer to each other, hence the backend twice.
target_link_libraries(tavik_preview_tests PRIVATE
  tavik_preview_client tavik_engine_path tavik_test_support tavik_core tavik_test_support GTest::gtest_main)
gtest_discover_tests(tavik_preview_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
# tavik-render is run for real, and its PNG files are decoded here.
find_package(PNG REQUIRED)
target_link_libraries(tavik_preview_tests PRIVATE PNG::PNG)
add_dependencies(tavik_preview_tests tavik-render)
target_compile_definitions(tavik_preview_tests PRIVATE TAVIK_RENDER_PATH="$<TARGET_FILE:tavik-render>")
