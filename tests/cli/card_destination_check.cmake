# camdrop-cli copy with the destination on the card it copies from: the card's root, a
# camcorder folder on it, or a link to it. Each is refused (2) before the job, with the box's
# text on standard error, and the card is left as it was.
# Inputs: CLI (the program), EMULATOR (may be empty), DIR (an empty working folder).
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

# Every file and folder of the card, with each file's hash.
function(card_tree out_var)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${DIR}/card ${DIR}/card/*)
  list(SORT entries)
  set(tree)
  foreach(entry IN LISTS entries)
    set(hash "folder")
    if(NOT IS_DIRECTORY ${DIR}/card/${entry})
      file(SHA256 ${DIR}/card/${entry} hash)
    endif()
    list(APPEND tree "${entry}=${hash}")
  endforeach()
  set(${out_var} "${tree}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/out)
run_cli(out rc sample-card card)
check("sample-card ended with ${rc}:\n${out}" rc EQUAL 0)
card_tree(before)

set(destinations "card" "card/SD_VIDEO/PRG001|--no-mpg" "card/DCIM/100JVCGR")
if(NOT EMULATOR)
  file(CREATE_LINK ${DIR}/card ${DIR}/link-to-card SYMBOLIC)
  file(CREATE_LINK ${DIR}/card/SD_VIDEO/PRG001 ${DIR}/out/link-to-prg SYMBOLIC)
  list(APPEND destinations "link-to-card" "out/link-to-prg|--no-mpg")
endif()
set(choose "Choose a folder on your computer\\.\r?\n")
set(counts "^3 videos \\(2 widescreen labelled 4:3\\), 3 stills\r?\n$")
foreach(case IN LISTS destinations)
  string(REPLACE "|" ";" args "${case}")
  list(POP_FRONT args folder)
  run_cli(out rc copy --card card --to ${folder} ${args} --no-demux --overwrite)
  check("a job into ${folder} ended with ${rc}:\n${out}" rc EQUAL 2)
  expect_match("no Destination Folder text for ${folder}:\n${cli_stderr}" "${cli_stderr}"
               "^camdrop-cli: The destination folder is on the camcorder's card\\. ${choose}$")
  expect_no_match("rows changed for ${folder}:\n${cli_stdout}" "${cli_stdout}"
                  "(Copying|Failed|Done|Success)")
  card_tree(after)
  check("the card changed with --to ${folder}" before STREQUAL after)
  # The next scan lists the camcorder's files alone.
  run_cli(out rc scan --quiet --card card)
  expect_match("scan after --to ${folder}:\n${cli_stdout}" "${cli_stdout}" "${counts}")
endforeach()

# A folder beside the card is a destination like any other.
run_cli(out rc copy --card card --to out --no-demux --no-overwrite)
check("a job beside the card ended with ${rc}:\n${out}" rc EQUAL 0)
