# Runs camdrop-cli (under the emulator, for the Windows build) and checks its exit
# status and output. -DPROGRAM= -DEMULATOR= -DARGS=a|b -DSTATUS= -DOUTPUT=regex
# [-DCOPY_FROM= -DCOPY_TO=: copies a file first, for commands that change it;
#  -DSAME=ON|OFF: the copy is afterwards the same as the original, or not]
# [-DNOT_OUTPUT=regex: text that must not be printed]
# [-DERRORS=regex: what standard error alone must match]
if(COPY_FROM)
  configure_file(${COPY_FROM} ${COPY_TO} COPYONLY)
endif()
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${OUTPUT}")
  message(FATAL_ERROR "output does not match '${OUTPUT}':\n${out}${err}")
endif()
if(DEFINED NOT_OUTPUT AND "${out}${err}" MATCHES "${NOT_OUTPUT}")
  message(FATAL_ERROR "output matches '${NOT_OUTPUT}':\n${out}${err}")
endif()
if(DEFINED ERRORS AND NOT "${err}" MATCHES "${ERRORS}")
  message(FATAL_ERROR "standard error does not match '${ERRORS}':\n${err}")
endif()
if(DEFINED SAME)
  file(SHA256 ${COPY_FROM} before)
  file(SHA256 ${COPY_TO} after)
  if(SAME AND NOT before STREQUAL after)
    message(FATAL_ERROR "${COPY_TO} was changed")
  elseif(NOT SAME AND before STREQUAL after)
    message(FATAL_ERROR "${COPY_TO} was not changed")
  endif()
endif()
