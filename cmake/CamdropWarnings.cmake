# camdrop_warnings(target): the project's warning flags on one target.
function(camdrop_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC 12 reports false -Wrestrict overlaps inside std::string at -O2 and above
  # (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(CAMDROP_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
