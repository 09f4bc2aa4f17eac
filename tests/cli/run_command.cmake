# Runs camdrop-cli (under the emulator, for the Windows build) and checks its exit
# status and output. -DPROGRAM= -DEMULATOR= -DARGS=a|b -DSTATUS= -DOUTPUT=regex
# [-DCOPY_FROM= -DCOPY_TO=: copies a file first, for commands that change it]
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
