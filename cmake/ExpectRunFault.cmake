# Runs the game headless on a content folder and passes only when the run refuses it the way
# `seamline check` would: exit code 1 and exactly one fault, whose line contains EXPECT.
#   cmake -DSEAMLINE=<exe> -DCONTENT=<folder> -DSTORE=<file> -DEXPECT=<text> -P ExpectRunFault.cmake
execute_process(COMMAND "${SEAMLINE}" --content "${CONTENT}" --store "${STORE}" --frames 1
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected the run to end with exit code 1, it ended with ${rc}:\n${out}${err}")
endif()
string(REGEX MATCHALL ": error: " faults "${err}")
list(LENGTH faults count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one fault, the run reported ${count}:\n${err}")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "expected a fault containing\n  ${EXPECT}\nthe run reported:\n${err}")
endif()
