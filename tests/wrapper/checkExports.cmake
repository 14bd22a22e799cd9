# Checks one deliverable: it defines exactly GetOperatorInfo and
# OperatorAction in its dynamic symbol table and needs both host libraries.
# Run with -DLIBRARY=path -DNM=nm -DREADELF=readelf.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^ \n]+\n" names "${symbols}")
string(REPLACE "\n" "" names "${names}")
list(SORT names)
if(NOT names STREQUAL "GetOperatorInfo;OperatorAction")
  message(FATAL_ERROR "${LIBRARY} exports ${names}, not exactly GetOperatorInfo and OperatorAction")
endif()

execute_process(COMMAND ${READELF} -d ${LIBRARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
foreach(needed liboplib.so liboplibcommon.so)
  if(failed OR NOT dynamic MATCHES "\\(NEEDED\\)[^\n]*\\[${needed}\\]")
    message(FATAL_ERROR "${LIBRARY} does not list ${needed} as a needed library")
  endif()
endforeach()
message(STATUS "${LIBRARY}: exports ${names}; needs liboplib.so and liboplibcommon.so")
