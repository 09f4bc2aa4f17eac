# The checks that the CLI's CMake scripts share; include()d by each.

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
