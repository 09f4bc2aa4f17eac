# camdrop-cli copy of the sample card: names, stream files, time stamps, the output when
# piped, --quiet, the summary and the exit status; then cards and destinations that can't
# be worked on.
# Inputs: CLI (the program), EMULATOR (may be empty), DIR (working folder holding sample-card).
function(run_copy_from card out_var rc_var)
  execute_process(COMMAND ${EMULATOR} ${CLI} copy --card ${card} ${ARGN}
                  WORKING_DIRECTORY ${DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${rc_var} "${rc}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()
function(run_copy out_var rc_var)
  run_copy_from(sample-card out rc ${ARGN})
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${rc_var} "${rc}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

set(out_dir ${DIR}/copy-out)
file(REMOVE_RECURSE ${out_dir})
file(MAKE_DIRECTORY ${out_dir})
run_copy(out rc --to copy-out --mpg --demux --keep-original --preserve-time
         --no-rename-video-by-time --no-rename-image-by-time --no-overwrite)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "copy ended with ${rc}:\n${out}")
endif()

file(GLOB copies RELATIVE ${out_dir} ${out_dir}/*)
list(SORT copies)
set(expected MOV001001.MPG MOV001001.ac3 MOV001001.m2v MOV001002.MPG MOV001002.ac3
    MOV001002.m2v MOV010015.MPG MOV010015.ac3 MOV010015.m2v PIC_100_001.JPG PIC_100_002.JPG
    PIC_100_1000.JPG)
list(SORT expected)
if(NOT copies STREQUAL expected)
  message(FATAL_ERROR "copies: ${copies}\nexpected: ${expected}\n${out}")
endif()

# Unmarked files are copied as they are; marked videos are repaired on the copy only.
file(SHA256 ${DIR}/sample-card/SD_VIDEO/PRG001/MOV001.MOD plain_source)
file(SHA256 ${out_dir}/MOV001001.MPG plain_copy)
check("MOV001001.MPG differs from its source" plain_source STREQUAL plain_copy)
file(SHA256 ${DIR}/sample-card/DCIM/100JVCGR/PIC_0002.JPG still_source)
file(SHA256 ${out_dir}/PIC_100_002.JPG still_copy)
check("PIC_100_002.JPG differs from its source" still_source STREQUAL still_copy)
file(SHA256 ${DIR}/sample-card/SD_VIDEO/PRG001/MOV002.MOD wide_source)
file(SHA256 ${out_dir}/MOV001002.MPG wide_copy)
check("MOV001002.MPG was not repaired" NOT wide_source STREQUAL wide_copy)

foreach(pair "MOV001001.MPG=2006-09-01 10:00:00" "MOV010015.MPG=2006-09-01 23:30:00"
             "PIC_100_001.JPG=2006-09-01 12:00:00" "PIC_100_1000.JPG=2006-09-02 08:15:00")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 want)
  file(TIMESTAMP ${out_dir}/${name} got "%Y-%m-%d %H:%M:%S" UTC)
  check("${name} has time ${got}, expected ${want}" got STREQUAL want)
endforeach()
string(REGEX MATCHALL "Done" done "${out}")
list(LENGTH done done_count)
check("expected six Done lines:\n${out}" done_count EQUAL 6)
# Piped, there is no progress at all: one line per status change, then the summary.
expect_no_match("percentages when piped:\n${out}${err}" "${out}${err}" "[0-9]%|\r[^\n]")
set(summary "6 files copied, 0 failed, [0-9.]+ KB in [0-9.]+ s; the copies are in copy-out\r?\n$")
expect_match("no summary:\n${out}" "${out}" "\n${summary}")

# --quiet: only failures and the summary. (--all: the files are in copy-out already.)
run_copy(out rc --to copy-out --quiet --overwrite --all)
check("a quiet job ended with ${rc}:\n${out}" rc EQUAL 0)
expect_match("a quiet job printed more than its summary:\n${out}${err}" "${out}${err}"
             "^${summary}")

# A second job asks about the copies now there; --no-overwrite declines it.
run_copy(out rc --to copy-out --no-overwrite --all)
check("a declined job ended with ${rc}" rc EQUAL 1)
check("no overwrite question:\n${out}" out MATCHES "Confirm Overwrite")

# A destination folder that isn't there: refused (2) before anything is written, the box's
# text on standard error, no row changed, no folder made.
run_copy(out rc --to no-such-folder --no-demux)
check("a job on a missing folder ended with ${rc}:\n${out}" rc EQUAL 2)
expect_match("no Destination Folder text:\n${err}" "${err}" "The destination folder \"no-such-folder\" does not exist\\. Name another folder with --to\\.")
expect_no_match("rows changed:\n${out}" "${out}" ": (Copying|Failed|Done)")
check("the folder was created" NOT EXISTS ${DIR}/no-such-folder)
expect_no_match("success reported:\n${out}" "${out}" "Success")

# Cards with nothing to copy: 2, with the reason on standard error and nothing copied.
file(REMOVE_RECURSE ${DIR}/empty-card ${DIR}/not-a-card-copy)
file(MAKE_DIRECTORY ${DIR}/empty-card/SD_VIDEO/PRG001 ${DIR}/not-a-card-copy/SD_VIDEO)
foreach(case "empty-card=^camdrop-cli: No camcorder files were found\\. Connect the camcorder, or name its folder with --card\\.\r?\n$"
             "not-a-card-copy=^camdrop-cli: --card not-a-card-copy: the folder holds no camcorder folders"
             "no-such-card=^camdrop-cli: --card no-such-card: there is no such folder")
  string(REPLACE "=" ";" case "${case}")
  list(GET case 0 card)
  list(GET case 1 text)
  run_copy_from(${card} out rc --to copy-out --overwrite)
  check("copy of ${card} ended with ${rc}" rc EQUAL 2)
  expect_match("copy of ${card} printed:\n${err}" "${err}" "${text}")
  expect_match("copy of ${card} printed on standard output:\n${out}" "${out}" "^$")
endforeach()

# --eject of a card that is a plain folder: the copy is done and says so (0), and why the
# card stays in goes to standard error.
run_copy(out rc --to copy-out --quiet --overwrite --all --eject)
check("a job with --eject on a folder ended with ${rc}:\n${out}${err}" rc EQUAL 0)
expect_match("a quiet job with --eject printed more than its summary:\n${out}" "${out}"
             "^${summary}")
# (The reason is the system's: Linux looks the folder up among the mounts first.)
set(reason "[^\n]+")
if(NOT EMULATOR)
  set(reason "the folder is not where a drive is mounted")
endif()
expect_match("no reason the card stays in:\n${err}" "${err}"
             "^camdrop-cli: The card could not be ejected: ${reason}\\.\r?\n$")
# --no-eject after it: the last one given decides.
run_copy(out rc --to copy-out --quiet --overwrite --all --eject --no-eject)
check("a job with --no-eject ended with ${rc}" rc EQUAL 0)
expect_match("--no-eject tried the eject:\n${err}" "${err}" "^$")

run_copy(out rc --no-such-flag)
check("bad arguments ended with ${rc}" rc EQUAL 2)
