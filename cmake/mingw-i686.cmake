# Cross build for 32-bit Windows with MinGW-w64 (i686, POSIX thread model), static so the programs need no MinGW DLLs.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TAVIK_MINGW_PREFIX i686-w64-mingw32)
# The POSIX thread model's compiler: the standard library's threads and atomics come with it; the Win32 one lacks them.
find_program(CMAKE_CXX_COMPILER NAMES ${TAVIK_MINGW_PREFIX}-g++-posix ${TAVIK_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${TAVIK_MINGW_PREFIX}-gcc-posix ${TAVIK_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TAVIK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TAVIK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows XP's successors from Vista on: the API level the backend is written against. MinGW's own printf family,
# linked in, rather than the system's msvcrt one, which lacks C99's %zu and %lld.
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0600 -DWINVER=0x0600 -D__USE_MINGW_ANSI_STDIO=1")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
