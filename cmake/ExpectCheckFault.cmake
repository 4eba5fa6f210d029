# Runs `seamline check` on one file and passes only when the check fails with exactly one fault
# and that fault's line contains EXPECT (plain text, not a pattern).
#   cmake -DSEAMLINE=<exe> -DFILE=<file> -DEXPECT=<text> -P ExpectCheckFault.cmake
execute_process(COMMAND "${SEAMLINE}" check "${FILE}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "seamline check accepted ${FILE}:\n${out}${err}")
endif()
string(REGEX MATCHALL ": error: " faults "${err}")
list(LENGTH faults count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one fault, seamline check reported ${count}:\n${err}")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "expected a fault containing\n  ${EXPECT}\nseamline check reported:\n${err}")
endif()
