# The checks that the CLI's CMake scripts share; include()d by each.

# Each check starts with an empty offload record of its own (tests/cli/CMakeLists.txt gives
# each a data folder): a record left by an earlier run would make its files known copies.
if(DEFINED ENV{XDG_DATA_HOME} AND "$ENV{XDG_DATA_HOME}" MATCHES "/data-home/")
  file(REMOVE_RECURSE "$ENV{XDG_DATA_HOME}/camdrop")
endif()

# check(<message> <condition>...)
macro(check message)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${message}")
  endif()
endmacro()

# expect_match(<message> <text> <regex>) and expect_no_match: functions, so that texts and
# patterns with spaces reach if() whole.
function(expect_match message text regex)
  if(NOT text MATCHES "${regex}")
    message(FATAL_ERROR "${message}")
  endif()
endfunction()
function(expect_no_match message text regex)
  if(text MATCHES "${regex}")
    message(FATAL_ERROR "${message}")
  endif()
endfunction()

# run_cli(<out> <rc> ARGS...): runs the program (under EMULATOR, in DIR) with ARGS; <out>
# gets what it wrote to both streams, <rc> its exit status, and cli_stdout and cli_stderr
# each stream alone.
function(run_cli out_var rc_var)
  execute_process(COMMAND ${EMULATOR} ${CLI} ${ARGN} WORKING_DIRECTORY ${DIR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${out_var} "${out}${err}" PARENT_SCOPE)
  set(${rc_var} "${rc}" PARENT_SCOPE)
  set(cli_stdout "${out}" PARENT_SCOPE)
  set(cli_stderr "${err}" PARENT_SCOPE)
endfunction()
