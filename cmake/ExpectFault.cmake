# Passes only when seamline refuses its input with exactly one fault whose line contains EXPECT
# (plain text, not a pattern). Given FILE, it runs `seamline check FILE`, which must fail; given
# CONTENT, it runs the game headless on that folder for a frame, which must end as the check
# would, with exit code 1. Tests add it with seam_expect_fault or seam_check_faults.
#   cmake -DSEAMLINE=<exe> -DFILE=<file> -DEXPECT=<text> -P ExpectFault.cmake
#   cmake -DSEAMLINE=<exe> -DCONTENT=<folder> -DSTORE=<file> -DEXPECT=<text> -P ExpectFault.cmake
if(DEFINED FILE)
  set(what "seamline check")
  execute_process(COMMAND "${SEAMLINE}" check "${FILE}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "seamline check accepted ${FILE}:\n${out}${err}")
  endif()
else()
  set(what "the run")
  execute_process(COMMAND "${SEAMLINE}" --content "${CONTENT}" --store "${STORE}" --frames 1
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "expected the run to end with exit code 1, it ended with ${rc}:\n${out}${err}")
  endif()
endif()
string(REGEX MATCHALL ": error: " faults "${err}")
list(LENGTH faults count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one fault, ${what} reported ${count}:\n${err}")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "expected a fault containing\n  ${EXPECT}\n${what} reported:\n${err}")
endif()
