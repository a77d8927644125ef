# Compares the campaign this build made of levels/ with the files checked in under assets/, byte for byte:
#   cmake -DBUILT=<build>/assets -DCHECKED_IN=<source>/assets -DFILES="map.dat;...;textures/texturepack.bin" -P ...
set(stale)
foreach(file ${FILES})
  if(NOT EXISTS ${BUILT}/${file})
    message(FATAL_ERROR "${BUILT}/${file} was not built: build the sample_assets target first")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILT}/${file} ${CHECKED_IN}/${file}
                  RESULT_VARIABLE differs)
  if(differs)
    list(APPEND stale assets/${file})
  endif()
endforeach()
if(stale)
  list(JOIN stale ", " stale_list)
  message(FATAL_ERROR "${stale_list}: not what levels/ builds to. If the change to levels/ is meant, run "
                      "scripts/update-assets (or cmake --build BUILD --target update_assets) and commit the result.")
endif()
list(LENGTH FILES count)
message(STATUS "the ${count} checked-in campaign files are what levels/ builds to")
