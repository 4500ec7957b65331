# The store generator takes no option for a folder: each argument starting with "-" prints the usage
# and writes nothing. Run by CTest with GENERATOR set to the generator and WORK to a scratch folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# Each case: the arguments (separated by commas) and the exit status.
foreach(case "--help=0" "-h=0" "--goods,5=2" "-5=2" "out,--help=0" "out,10,-x=2")
  string(REGEX REPLACE "=[0-9]+$" "" arguments "${case}")
  string(REGEX REPLACE "^.*=" "" expected "${case}")
  string(REPLACE "," ";" arguments "${arguments}")
  execute_process(COMMAND ${GENERATOR} ${arguments} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT result STREQUAL expected)
    message(FATAL_ERROR "${arguments}: status ${result}, expected ${expected}\n${out}${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "usage: ")
    message(FATAL_ERROR "${arguments}: no usage printed\n${out}${err}")
  endif()
  file(GLOB written ${WORK}/*)
  if(written)
    message(FATAL_ERROR "${arguments}: wrote ${written}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
