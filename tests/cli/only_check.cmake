# camdrop-cli copy --only: a pattern without '/' matches the file's own name; a pattern
# that matches no file is named, and when none matches nothing is copied (status 2).
# Inputs: CLI (the program), EMULATOR (may be empty), DIR (an empty working folder).
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

set(job --card card --mpg --no-demux --no-rename-video-by-time --no-rename-image-by-time --all)
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
run_cli(out rc sample-card card)
check("sample-card ended with ${rc}:\n${out}" rc EQUAL 0)

# patterns | the copies they leave | a pattern that no file matched (lists with ',')
set(cases
    "PIC_*|PIC_100_001.JPG,PIC_100_002.JPG,PIC_100_1000.JPG"
    "mov00?.mod|MOV001001.MPG,MOV001002.MPG,MOV010015.MPG"
    "sd_video/*/MOV00F.MOD|MOV010015.MPG"
    "*/PRG001/*|MOV001001.MPG,MOV001002.MPG"
    "PIC_0001.JPG,NOPE*|PIC_100_001.JPG|NOPE*")
set(n 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 patterns)
  list(GET fields 1 expected)
  string(REPLACE "," ";" expected "${expected}")
  string(REPLACE "," ";" patterns "${patterns}")
  list(LENGTH fields count)
  set(unmatched "")
  if(count GREATER 2)
    list(GET fields 2 unmatched)
  endif()
  math(EXPR n "${n} + 1")
  file(MAKE_DIRECTORY ${DIR}/out${n})
  set(only)
  foreach(pattern IN LISTS patterns)
    list(APPEND only --only ${pattern})
  endforeach()
  run_cli(out rc copy ${job} --to out${n} ${only})
  check("copy ${only} ended with ${rc}:\n${out}" rc EQUAL 0)
  file(GLOB copies RELATIVE ${DIR}/out${n} ${DIR}/out${n}/*)
  list(SORT copies)
  check("copy ${only} wrote ${copies}, not ${expected}:\n${out}" copies STREQUAL expected)
  if(unmatched)
    expect_match("copy ${only} did not name ${unmatched}:\n${out}" "${cli_stderr}"
                 "camdrop-cli: No file on the card matches --only 'NOPE\\*'\\.")
  else()
    expect_no_match("copy ${only} named a pattern:\n${out}" "${cli_stderr}" "No file on the card")
  endif()
endforeach()

# Nothing matches: the patterns are named, nothing is written, and the status says so.
file(MAKE_DIRECTORY ${DIR}/none)
run_cli(out rc copy ${job} --to none --only "PIC_9*" --only "SD_VIDEO/PRG002/*")
check("copy of unmatched patterns ended with ${rc}, not 2:\n${out}" rc EQUAL 2)
expect_match("the first pattern is not named:\n${out}" "${cli_stderr}"
             "No file on the card matches --only 'PIC_9\\*'\\.")
expect_match("the second pattern is not named:\n${out}" "${cli_stderr}"
             "No file on the card matches --only 'SD_VIDEO/PRG002/\\*'\\.")
expect_no_match("no camcorder files, it says:\n${out}" "${out}" "No camcorder files")
file(GLOB copies ${DIR}/none/*)
list(LENGTH copies written)
check("copies were written: ${copies}" written EQUAL 0)
