# The native 32-bit Windows build (MinGW-w64 i686, see cmake/mingw-i686.cmake): the Win32 backend, tavik.exe, the
# tools, and GoogleTest from source for the unit suite, which runs under wine.
if(TAVIK_SANITIZE)
  message(FATAL_ERROR "TAVIK_SANITIZE is for the Linux build; MinGW has no AddressSanitizer")
endif()
# Google Benchmark has no MinGW package; the speed figures come from the Linux build.
set(TAVIK_BUILD_BENCH OFF)

# Programs of this build run under wine, each with the build folder's own prefix (tests/win32/wine-run).
set(TAVIK_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(TAVIK_WINE_RUN ${CMAKE_SOURCE_DIR}/tests/win32/wine-run)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVIK_WINE_RUN} ${TAVIK_WINE_PREFIX})

set(TAVIK_WIN32_DIR ${CMAKE_SOURCE_DIR}/src/platform/win32)
# Files, the command line, shared memory and processes (both sides of the preview link), for the game, the tools
# and the tests' scriptable backend: what the POSIX library is to the Linux build.
set(TAVIK_WIN32_BASE_SOURCES ${TAVIK_WIN32_DIR}/files.cpp ${TAVIK_WIN32_DIR}/output_file.cpp ${TAVIK_WIN32_DIR}/command_line.cpp
    ${TAVIK_WIN32_DIR}/shared_memory.cpp ${TAVIK_WIN32_DIR}/preview_editor.cpp ${TAVIK_WIN32_DIR}/input_files.cpp)
add_library(tavik_platform_win32_files STATIC ${TAVIK_WIN32_BASE_SOURCES})
target_include_directories(tavik_platform_win32_files PUBLIC ${CMAKE_SOURCE_DIR}/src)
add_library(tavik_platform_files ALIAS tavik_platform_win32_files)

# The game's backend: window and GDI, keys, clocks, sound, the preview's shared memory and process watch.
file(GLOB TAVIK_WIN32_SOURCES CONFIGURE_DEPENDS ${TAVIK_WIN32_DIR}/*.cpp)
list(REMOVE_ITEM TAVIK_WIN32_SOURCES ${TAVIK_WIN32_BASE_SOURCES} ${TAVIK_WIN32_DIR}/headless.cpp
     ${TAVIK_WIN32_DIR}/png_codec.cpp)
add_library(tavik_platform_win32 STATIC ${TAVIK_WIN32_SOURCES})
target_link_libraries(tavik_platform_win32 PUBLIC tavik_platform_win32_files winmm gdi32 user32)

# The tools: files and clocks, no window, keys or sound.
add_library(tavik_platform_tool STATIC ${TAVIK_WIN32_DIR}/clock.cpp ${TAVIK_WIN32_DIR}/headless.cpp
            ${CMAKE_SOURCE_DIR}/src/platform/headless/no_window.cpp)
target_link_libraries(tavik_platform_tool PUBLIC tavik_platform_win32_files winmm)

# A GUI program: no console window opens beside the game.
add_executable(tavik WIN32 ${CMAKE_SOURCE_DIR}/src/app/windows_entry.cpp)
target_link_libraries(tavik PRIVATE tavik_core tavik_platform_win32)

if(TAVIK_BUILD_TESTS)
  # Debian's googletest package ships the sources; built here with the cross compiler, without gmock.
  set(TAVIK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${TAVIK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Its own code is not ours to keep warning-free.
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
endif()
