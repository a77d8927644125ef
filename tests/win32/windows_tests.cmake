# The Windows build's tests, all under wine with the build folder's own prefix.

# The shared suites use a few POSIX calls that MinGW's C library lacks.
target_sources(tavik_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/posix_shims.cpp)
target_compile_options(tavik_tests PRIVATE -include ${CMAKE_CURRENT_LIST_DIR}/posix_shims.h)

# Creating a prefix takes a while and must not race: one fixture makes it before any program runs.
add_test(NAME win32.wineprefix COMMAND ${TAVIK_WINE_RUN} --init ${TAVIK_WINE_PREFIX})
set_tests_properties(win32.wineprefix PROPERTIES FIXTURES_SETUP wineprefix TIMEOUT 120)

# The whole unit suite in one wine process: a wine start per case would cost more than the cases.
# One case is left out: it expects "ASSETS/sub" not to find "assets/sub", which holds on Linux only; on Windows the
# file system ignores case and the engine loads the file, as it should there.
add_test(NAME win32.unit COMMAND tavik_tests --gtest_brief=1 --gtest_filter=-LevelFileTest.PathsThatAreUsedUnchangedLoad)
set_tests_properties(win32.unit PROPERTIES FIXTURES_REQUIRED wineprefix TIMEOUT 300)
