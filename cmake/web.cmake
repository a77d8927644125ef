# The web build (Emscripten): the core on the browser backend of src/platform/web/, the page, the replay driver and
# the tour benchmark for the browser, and the tests that run them in headless Chromium.
#   emcmake cmake -S . -B build-web -G Ninja && ninja -C build-web
# Emscripten's JavaScript optimiser finds its acorn module through NODE_PATH when node is not Debian's own
# (scripts/package-web and scripts/test set it).
if(TAVIK_SANITIZE)
  message(FATAL_ERROR "TAVIK_SANITIZE is for the Linux build")
endif()

# WebAssembly SIMD, with the SSE2 intrinsics translated to it, so that the drawing's fast paths come along.
set(TAVIK_WEB_CODE_FLAGS -msimd128 -msse2)
# Emscripten's clang asks for braces around each level of a std::array's initialiser, which g++ does not; it is a
# matter of style, not a fault.
set(TAVIK_WEB_WARNING_FLAGS -Wno-missing-braces)
target_compile_options(tavik_core PRIVATE ${TAVIK_WEB_CODE_FLAGS} ${TAVIK_WEB_WARNING_FLAGS})
add_compile_options(${TAVIK_WEB_WARNING_FLAGS})

set(TAVIK_WEB_DIR ${CMAKE_SOURCE_DIR}/src/platform/web)
# Files, the command line, the diagnostic lines (standard error, which the page shows) and the tools' input reads are
# POSIX on Emscripten's in-memory file system and console, as on Linux.
add_library(tavik_platform_web_files STATIC ${TAVIK_WEB_DIR}/files.cpp ${TAVIK_WEB_DIR}/output_file.cpp
            ${CMAKE_SOURCE_DIR}/src/platform/posix/command_line.cpp ${CMAKE_SOURCE_DIR}/src/platform/posix/diagnostics.cpp
            ${CMAKE_SOURCE_DIR}/src/platform/posix/input_files.cpp
            ${CMAKE_SOURCE_DIR}/src/platform/posix/descriptor_files.cpp)
target_include_directories(tavik_platform_web_files PUBLIC ${CMAKE_SOURCE_DIR}/src)
add_library(tavik_platform_files ALIAS tavik_platform_web_files)

# The game's backend: canvas, keys, clock, Web Audio; the preview link cannot attach in a browser.
add_library(tavik_platform_web STATIC ${TAVIK_WEB_DIR}/window.cpp ${TAVIK_WEB_DIR}/keys.cpp
            ${TAVIK_WEB_DIR}/clock.cpp ${TAVIK_WEB_DIR}/sound.cpp ${TAVIK_WEB_DIR}/no_shared_memory.cpp)
target_link_libraries(tavik_platform_web PUBLIC tavik_platform_web_files)

# What the page runs at start: assets/ and, when the tree has one, the settings file, in the in-memory file system
# under the working directory /. The preloaded package is the file tavik.data beside tavik.js.
set(TAVIK_WEB_PRELOAD "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
if(EXISTS ${CMAKE_SOURCE_DIR}/project.tavikproj)
  list(APPEND TAVIK_WEB_PRELOAD "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/project.tavikproj@/project.tavikproj")
endif()
file(GLOB_RECURSE TAVIK_WEB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)

# One module per game: the page makes a fresh instance for every start (a dropped level, a new pack, play again).
set(TAVIK_WEB_MODULE_FLAGS -sMODULARIZE=1 -sEXPORT_NAME=createTavik -sINITIAL_MEMORY=67108864
    -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576 -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString)

add_executable(tavik ${CMAKE_SOURCE_DIR}/src/app/web_entry.cpp)
target_link_libraries(tavik PRIVATE tavik_core tavik_platform_web)
target_link_options(tavik PRIVATE ${TAVIK_WEB_CODE_FLAGS} ${TAVIK_WEB_MODULE_FLAGS} ${TAVIK_WEB_PRELOAD}
                    "SHELL:--pre-js ${TAVIK_WEB_DIR}/backend.js" -sEXPORTED_FUNCTIONS=_main,_tavik_check_file,_tavik_end)
set_target_properties(tavik PROPERTIES LINK_DEPENDS "${TAVIK_WEB_DIR}/backend.js;${TAVIK_WEB_ASSET_FILES}")

# The page beside the module: the build folder is a playable site as it stands.
set(TAVIK_WEB_PAGE_FILES index.html tavik-page.js tavik-page.css)
foreach(page_file ${TAVIK_WEB_PAGE_FILES})
  configure_file(${CMAKE_SOURCE_DIR}/web/${page_file} ${CMAKE_BINARY_DIR}/${page_file} COPYONLY)
endforeach()

# tavik-replay in the browser: the replay library on the scripted backend, the levels and their replays preloaded,
# for the tests that compare its traces with the Linux tool's.
add_library(tavik_tool_input STATIC ${CMAKE_SOURCE_DIR}/tools/input/read_input.cpp)
target_include_directories(tavik_tool_input PUBLIC ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavik_tool_input PUBLIC tavik_platform_files)
add_library(tavik_replay_core STATIC ${CMAKE_SOURCE_DIR}/tools/replay/replay.cpp)
target_include_directories(tavik_replay_core PUBLIC ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavik_replay_core PUBLIC tavik_core tavik_tool_input)
add_library(tavik_platform_scripted STATIC ${CMAKE_SOURCE_DIR}/src/platform/scripted/scripted.cpp
            ${TAVIK_WEB_DIR}/no_shared_memory.cpp)
target_link_libraries(tavik_platform_scripted PUBLIC tavik_platform_files)
add_executable(tavik-replay ${CMAKE_SOURCE_DIR}/tools/tavik-replay.cpp)
target_link_libraries(tavik-replay PRIVATE tavik_replay_core tavik_platform_scripted tavik_core)
target_link_options(tavik-replay PRIVATE ${TAVIK_WEB_CODE_FLAGS} -sMODULARIZE=1 -sEXPORT_NAME=createReplay
                    -sINITIAL_MEMORY=67108864 -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576 -sEXIT_RUNTIME=1
                    -sEXPORTED_RUNTIME_METHODS=FS "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
                    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/levels/replays@/levels/replays")

# The RenderView tour of bench/ in the browser (bench/web_tour.cpp), timed against the native Release build.
add_executable(web_tour ${CMAKE_SOURCE_DIR}/bench/web_tour.cpp ${CMAKE_SOURCE_DIR}/tests/support/scene_builder.cpp)
target_include_directories(web_tour PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_options(web_tour PRIVATE ${TAVIK_WEB_CODE_FLAGS})
target_link_libraries(web_tour PRIVATE tavik_core tavik_platform_scripted tavik_core)
target_link_options(web_tour PRIVATE ${TAVIK_WEB_CODE_FLAGS} -sMODULARIZE=1 -sEXPORT_NAME=createTour
                    -sINITIAL_MEMORY=67108864 -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576 -sEXIT_RUNTIME=1)
configure_file(${CMAKE_SOURCE_DIR}/bench/web_tour.html ${CMAKE_BINARY_DIR}/web_tour.html COPYONLY)

if(TAVIK_BUILD_TESTS)
  enable_testing()
  include(${CMAKE_SOURCE_DIR}/tests/web/web_tests.cmake)
endif()
