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
target_compile_options(tavik_core PRIVATE ${TAVIK_WEB_CODE_FLAGS})

set(TAVIK_WEB_DIR ${CMAKE_SOURCE_DIR}/src/platform/web)
# Files, the command line, the diagnostic lines (standard error, which the page shows), the tools' input reads and
# the files' stamps are POSIX on Emscripten's in-memory file system and console, as on Linux; a page shares no lock
# files with anyone (shared_files.cpp).
add_library(tavik_platform_web_files STATIC ${TAVIK_WEB_DIR}/files.cpp ${TAVIK_WEB_DIR}/output_file.cpp
            ${CMAKE_SOURCE_DIR}/src/platform/posix/command_line.cpp ${CMAKE_SOURCE_DIR}/src/platform/posix/diagnostics.cpp
            ${CMAKE_SOURCE_DIR}/src/platform/posix/input_files.cpp
            ${CMAKE_SOURCE_DIR}/src/platform/posix/descriptor_files.cpp ${TAVIK_WEB_DIR}/shared_files.cpp
            ${CMAKE_SOURCE_DIR}/src/platform/posix/file_stamp.cpp)
target_include_directories(tavik_platform_web_files PUBLIC ${CMAKE_SOURCE_DIR}/src)
add_library(tavik_platform_files ALIAS tavik_platform_web_files)

# The game's backend: canvas, keys, clock, Web Audio; the preview link cannot attach in a browser.
add_library(tavik_platform_web STATIC ${TAVIK_WEB_DIR}/window.cpp ${TAVIK_WEB_DIR}/keys.cpp
            ${TAVIK_WEB_DIR}/clock.cpp ${TAVIK_WEB_DIR}/sound.cpp ${TAVIK_WEB_DIR}/no_shared_memory.cpp)
target_link_libraries(tavik_platform_web PUBLIC tavik_platform_web_files)

# What the page runs at start: assets/ and, when the tree has one, the settings file, in the in-memory file system
# under the working directory /. The preloaded package is the file tavik.data beside tavik.js.
# The sounds are not in it: the page fetches them after the first frame (tavik-sounds.data, below), so that the
# picture does not wait for files that hardly compress.
set(TAVIK_WEB_PRELOAD "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/sounds")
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
                    "SHELL:--pre-js ${TAVIK_WEB_DIR}/backend.js" -sEXPORTED_FUNCTIONS=_main,_tavik_check_file,_tavik_end,_tavik_largest_file,_tavik_level_path,_tavik_pause_menu_open)
set_target_properties(tavik PROPERTIES LINK_DEPENDS "${TAVIK_WEB_DIR}/backend.js;${TAVIK_WEB_ASSET_FILES}")

file(GLOB_RECURSE TAVIK_WEB_SOUND_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sounds/*)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/tavik-sounds.data ${CMAKE_BINARY_DIR}/tavik-sounds.json
                   COMMAND python3 ${CMAKE_SOURCE_DIR}/web/pack_sounds.py ${CMAKE_SOURCE_DIR}/assets
                           ${CMAKE_BINARY_DIR}/tavik-sounds.data ${CMAKE_BINARY_DIR}/tavik-sounds.json
                   DEPENDS ${CMAKE_SOURCE_DIR}/web/pack_sounds.py ${TAVIK_WEB_SOUND_FILES}
                   COMMENT "tavik-sounds.data, the sounds the page fetches after the first frame")
add_custom_target(tavik-sounds ALL DEPENDS ${CMAKE_BINARY_DIR}/tavik-sounds.data ${CMAKE_BINARY_DIR}/tavik-sounds.json)
add_dependencies(tavik tavik-sounds)

# The page beside the module: the build folder is a playable site as it stands.
set(TAVIK_WEB_PAGE_FILES index.html tavik-page.js tavik-page.css tavik-touch.js service-worker.js manifest.webmanifest
    icon.svg)
foreach(page_file ${TAVIK_WEB_PAGE_FILES})
  configure_file(${CMAKE_SOURCE_DIR}/web/${page_file} ${CMAKE_BINARY_DIR}/${page_file} COPYONLY)
endforeach()

# tavik-replay in the browser (the root list defines it and its libraries): the scripted backend without shared
# memory, the levels and their replays preloaded, for the tests that compare its traces with the Linux tool's.
target_sources(tavik_platform_scripted PRIVATE ${TAVIK_WEB_DIR}/no_shared_memory.cpp)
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

# Whole main-loop passes (bench/web_pass.cpp) in the browser, with the levels preloaded, timed against the native
# Release build by bench/web_page_run.js.
add_executable(web_pass ${CMAKE_SOURCE_DIR}/bench/web_pass.cpp)
target_compile_options(web_pass PRIVATE ${TAVIK_WEB_CODE_FLAGS})
target_link_libraries(web_pass PRIVATE tavik_core tavik_platform_scripted tavik_core)
target_link_options(web_pass PRIVATE ${TAVIK_WEB_CODE_FLAGS} -sMODULARIZE=1 -sEXPORT_NAME=createPass
                    -sINITIAL_MEMORY=67108864 -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576 -sEXIT_RUNTIME=1
                    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
configure_file(${CMAKE_SOURCE_DIR}/bench/web_pass.html ${CMAKE_BINARY_DIR}/web_pass.html COPYONLY)

# The editor's page, web/edit/: tavik-edit's model, the text form, the baker and the engine's preview drawing in
# one module (createTavikEdit), the page's TypeScript compiled by the pinned tsc of tests/web/node_modules, and the
# same page as one file (tavik-edit.html) with the module and the scripts inside, which opens from file://.
add_library(tavik_edit_api STATIC ${CMAKE_SOURCE_DIR}/web/edit/edit_api.cpp)
target_compile_options(tavik_edit_api PRIVATE ${TAVIK_WEB_CODE_FLAGS})
target_link_libraries(tavik_edit_api PUBLIC tavik_edit_model tavik_core)
set(TAVIK_EDIT_EXPORTS
    ed_init ed_new ed_open ed_load_textures ed_texture ed_save ed_export ed_export_from ed_text_form ed_restore_text
    ed_set_path ed_undo ed_redo ed_go_to_step ed_dirty ed_mark_saved ed_step_id ed_begin_stroke ed_end_stroke
    ed_grid ed_lightmap ed_set_cell ed_line ed_rectangle ed_fill ed_copy ed_cut ed_paste ed_paste_report
    ed_piece_text ed_take_piece_text ed_clipboard_width ed_clipboard_height ed_move_cells ed_clear_cells
    ed_add_object ed_move_object ed_delete_object ed_duplicate_object ed_object_near ed_set_object_field
    ed_set_behaviour ed_link_door ed_door_needs_key ed_add_exit ed_exit_at ed_delete_exit ed_peek_grid
    ed_set_exit_field ed_set_exit_destination ed_add_light ed_move_light ed_delete_light ed_light_near
    ed_set_light_field ed_set_level_field ed_set_event_field ed_set_lighting ed_paint_lightmap ed_bake ed_set_start
    ed_add_event ed_delete_event ed_set_text ed_scene_length ed_event_name ed_render ed_state ed_check_level
    # The page hands texts over through the heap: ccall's own way puts them on the stack, a megabyte.
    malloc free)
list(TRANSFORM TAVIK_EDIT_EXPORTS PREPEND _)
string(REPLACE ";" "," TAVIK_EDIT_EXPORT_LIST "${TAVIK_EDIT_EXPORTS}")
set(TAVIK_EDIT_MODULE_FLAGS ${TAVIK_WEB_CODE_FLAGS} -sMODULARIZE=1 -sEXPORT_NAME=createTavikEdit
    -sINITIAL_MEMORY=67108864 -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576 -sFILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString -sEXPORTED_FUNCTIONS=${TAVIK_EDIT_EXPORT_LIST})
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/edit)
add_executable(tavik-edit ${CMAKE_SOURCE_DIR}/web/edit/edit_main.cpp)
target_link_libraries(tavik-edit PRIVATE tavik_edit_api tavik_edit_model tavik_core tavik_platform_scripted tavik_core)
target_link_options(tavik-edit PRIVATE ${TAVIK_EDIT_MODULE_FLAGS})
set_target_properties(tavik-edit PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/edit)
# The same module with the WebAssembly inside its script, for the one-file page.
add_executable(tavik-edit-single ${CMAKE_SOURCE_DIR}/web/edit/edit_main.cpp)
target_link_libraries(tavik-edit-single PRIVATE tavik_edit_api tavik_edit_model tavik_core tavik_platform_scripted
                      tavik_core)
target_link_options(tavik-edit-single PRIVATE ${TAVIK_EDIT_MODULE_FLAGS} -sSINGLE_FILE=1)

set(TAVIK_TSC ${CMAKE_SOURCE_DIR}/tests/web/node_modules/typescript/bin/tsc)
find_program(TAVIK_BUILD_NODE NAMES node nodejs NO_CMAKE_FIND_ROOT_PATH)
file(GLOB TAVIK_EDIT_TS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/edit/*.ts)
if(EXISTS ${TAVIK_TSC} AND TAVIK_BUILD_NODE)
  # link.js (a level in a link) is the game page's too.
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/edit/editor.js ${CMAKE_BINARY_DIR}/edit/link.js
                     COMMAND ${TAVIK_BUILD_NODE} ${TAVIK_TSC} -p ${CMAKE_SOURCE_DIR}/web/edit/tsconfig.json
                             --outDir ${CMAKE_BINARY_DIR}/edit
                     DEPENDS ${TAVIK_EDIT_TS} ${CMAKE_SOURCE_DIR}/web/edit/tsconfig.json
                     COMMENT "tsc --strict web/edit")
  foreach(page_file index.html editor.css)
    configure_file(${CMAKE_SOURCE_DIR}/web/edit/${page_file} ${CMAKE_BINARY_DIR}/edit/${page_file} COPYONLY)
  endforeach()
  # The package's levels for ?level=NAME, with the texture pack they are drawn with.
  file(GLOB TAVIK_EDIT_LEVELS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.dat)
  set(TAVIK_EDIT_LEVEL_NAMES "")
  foreach(level ${TAVIK_EDIT_LEVELS})
    get_filename_component(level_name ${level} NAME)
    configure_file(${level} ${CMAKE_BINARY_DIR}/edit/levels/${level_name} COPYONLY)
    string(APPEND TAVIK_EDIT_LEVEL_NAMES "${level_name}\n")
  endforeach()
  # Their names, for the page to find exits' destinations among them.
  file(WRITE ${CMAKE_BINARY_DIR}/edit/levels/levels.txt "${TAVIK_EDIT_LEVEL_NAMES}")
  configure_file(${CMAKE_SOURCE_DIR}/assets/textures/texturepack.bin
                 ${CMAKE_BINARY_DIR}/edit/levels/textures/texturepack.bin COPYONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/tavik-edit.html
                     COMMAND python3 ${CMAKE_SOURCE_DIR}/web/edit/one_file.py ${CMAKE_SOURCE_DIR}/web/edit/index.html
                             ${CMAKE_SOURCE_DIR}/web/edit/editor.css $<TARGET_FILE:tavik-edit-single>
                             ${CMAKE_BINARY_DIR}/edit/link.js ${CMAKE_BINARY_DIR}/edit/editor.js
                             ${CMAKE_BINARY_DIR}/tavik-edit.html
                     DEPENDS ${CMAKE_SOURCE_DIR}/web/edit/one_file.py ${CMAKE_SOURCE_DIR}/web/edit/index.html
                             ${CMAKE_SOURCE_DIR}/web/edit/editor.css tavik-edit-single ${CMAKE_BINARY_DIR}/edit/editor.js
                     COMMENT "tavik-edit.html, the editor's page in one file")
  add_custom_target(tavik-edit-page ALL DEPENDS ${CMAKE_BINARY_DIR}/edit/editor.js ${CMAKE_BINARY_DIR}/tavik-edit.html)
  add_dependencies(tavik-edit-page tavik-edit)
else()
  message(STATUS "SKIPPED: the editor's page is not built: typescript is missing from tests/web/node_modules "
                 "(scripts/setup installs it)")
endif()

if(TAVIK_BUILD_TESTS)
  enable_testing()
  include(${CMAKE_SOURCE_DIR}/tests/web/web_tests.cmake)
endif()
