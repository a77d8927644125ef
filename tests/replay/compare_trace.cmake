# Runs the replay program on one script and fails unless its trace equals the checked-in one (diff shows where).
# Usage: cmake -DRUNNER=... -DSCRIPT=... -DEXPECTED=... -DACTUAL=... -P compare_trace.cmake
foreach(var RUNNER SCRIPT EXPECTED ACTUAL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "compare_trace: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${RUNNER} ${SCRIPT} OUTPUT_FILE ${ACTUAL} RESULT_VARIABLE runResult)
if(NOT runResult EQUAL 0)
  message(FATAL_ERROR "replay of ${SCRIPT} failed: ${runResult}")
endif()

execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL} RESULT_VARIABLE diffResult)
if(NOT diffResult EQUAL 0)
  message(FATAL_ERROR "trace of ${SCRIPT} differs from ${EXPECTED}")
endif()
