# The fuzz targets, built two ways from the same bodies: under libFuzzer in the clang fuzz build (TAVIK_FUZZ), and
# with a plain replay driver in every other build, so that ctest runs the corpus and its regression cases.
set(TAVIK_FUZZ_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz)

# The test backend with in-memory files in place of the POSIX file layer: no target reads the disk. Object files,
# so that the whole backend is linked whichever of its functions a program happens to name.
add_library(tavik_memory_platform OBJECT
  ${CMAKE_SOURCE_DIR}/tests/support/test_platform.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/memory_files/memory_files.cpp)
target_include_directories(tavik_memory_platform PUBLIC ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/src)
# The POSIX layer comes after it only for what the backend does not stand in for (the preview's shared memory);
# its file functions are never pulled in, since the in-memory ones are already there.
target_link_libraries(tavik_memory_platform PUBLIC tavik_core tavik_platform_posix)

# One per input format; the text form of levels where its library is built (not in the Windows build).
set(TAVIK_FUZZ_TARGETS level pack settings command_line preview save)
if(TARGET tavik_level_text)
  list(APPEND TAVIK_FUZZ_TARGETS text_level)
endif()
# The level editor's operations, where its model is built.
if(TARGET tavik_edit_model)
  list(APPEND TAVIK_FUZZ_TARGETS edit_ops)
endif()

function(tavik_add_fuzz_target name)
  if(TAVIK_FUZZ)
    set(exe fuzz_${name})
    add_executable(${exe} ${TAVIK_FUZZ_DIR}/${name}_target.cpp ${TAVIK_FUZZ_DIR}/fuzz_checks.cpp
                          ${TAVIK_FUZZ_DIR}/oracles.cpp)
    target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
  else()
    set(exe tavik_fuzz_replay_${name})
    add_executable(${exe} ${TAVIK_FUZZ_DIR}/${name}_target.cpp ${TAVIK_FUZZ_DIR}/fuzz_checks.cpp
                          ${TAVIK_FUZZ_DIR}/oracles.cpp ${TAVIK_FUZZ_DIR}/replay_main.cpp)
  endif()
  # The core and the backend refer to each other; the core comes again after the backend.
  target_link_libraries(${exe} PRIVATE tavik_memory_platform tavik_core)
  target_include_directories(${exe} PRIVATE ${TAVIK_FUZZ_DIR})
  if(name STREQUAL text_level)
    target_link_libraries(${exe} PRIVATE tavik_level_text)
  endif()
  if(name STREQUAL edit_ops)
    target_link_libraries(${exe} PRIVATE tavik_edit_model tavik_core)
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/tools)
  endif()
endfunction()

foreach(target ${TAVIK_FUZZ_TARGETS})
  tavik_add_fuzz_target(${target})
endforeach()
