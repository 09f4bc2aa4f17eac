# camdrop-cli copy and scan with the offload record: a card copied once and again with a
# clip added copies the new clip alone, without a question; copies deleted or cut shorter
# make their files new again; another destination has nothing Already Copied; --all and
# --only; and (where the record's place is the test's own) a damaged record, and one that
# can't be written named once.
# Inputs: CLI (the program), EMULATOR (may be empty), DIR (an empty working folder).
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

set(job --card card --mpg --no-demux --no-rename-video-by-time --no-rename-image-by-time)
function(count_matches out_var text regex)
  string(REGEX MATCHALL "${regex}" found "${text}")
  list(LENGTH found n)
  set(${out_var} ${n} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/out ${DIR}/other)
run_cli(out rc sample-card card)
check("sample-card ended with ${rc}:\n${out}" rc EQUAL 0)

run_cli(out rc copy ${job} --to out --no-overwrite)
check("the first copy ended with ${rc}:\n${out}" rc EQUAL 0)
expect_match("first summary:\n${out}" "${out}" "\n6 files copied, 0 failed")

# A clip recorded since.
file(COPY_FILE ${DIR}/card/SD_VIDEO/PRG001/MOV001.MOD ${DIR}/card/SD_VIDEO/PRG001/MOV003.MOD)
run_cli(out rc copy ${job} --to out --no-overwrite)
check("the second copy ended with ${rc}:\n${out}" rc EQUAL 0)
expect_match("second summary:\n${out}" "${out}" "\n1 file copied, 6 already copied, 0 failed")
expect_no_match("a question was asked:\n${out}" "${out}" "Confirm Overwrite")
count_matches(copying "${out}" ": Copying")
check("copied more than the new clip:\n${out}" copying EQUAL 1)
check("no copy of the new clip" EXISTS ${DIR}/out/MOV001003.MPG)

# scan shows the status; --json as a field.
run_cli(out rc scan --card card --to out)
count_matches(already "${out}" "\tAlready Copied\r?\n")
check("scan shows ${already} Already Copied, not 7:\n${out}" already EQUAL 7)
run_cli(out rc scan --card card --to out --json)
count_matches(already "${out}" "\"status\":\"Already Copied\"")
check("scan --json shows ${already} Already Copied, not 7:\n${out}" already EQUAL 7)
# Another destination: nothing is there.
run_cli(out rc scan --card card --to other --json)
count_matches(already "${out}" "\"status\":\"Already Copied\"")
count_matches(on_camera "${out}" "\"status\":\"On Camera\"")
check("another destination shows Already Copied:\n${out}" already EQUAL 0 AND on_camera EQUAL 7)

# A copy deleted and one cut shorter: new again, and copied again (with the question: their
# names are still there in the other's case).
file(REMOVE ${DIR}/out/MOV001001.MPG)
file(WRITE ${DIR}/out/PIC_100_001.JPG "cut")
run_cli(out rc copy ${job} --to out --overwrite)
check("the third copy ended with ${rc}:\n${out}" rc EQUAL 0)
expect_match("third summary:\n${out}" "${out}" "\n2 files copied, 5 already copied, 0 failed")
file(SHA256 ${DIR}/card/DCIM/100JVCGR/PIC_0001.JPG still_source)
file(SHA256 ${DIR}/out/PIC_100_001.JPG still_copy)
check("PIC_100_001.JPG was not copied again" still_source STREQUAL still_copy)

# Everything there: nothing to do, and that is no failure.
run_cli(out rc copy ${job} --to out --no-overwrite)
check("a copy with everything there ended with ${rc}:\n${out}" rc EQUAL 0)
expect_match("nothing-to-copy line:\n${out}" "${out}" "^Nothing to copy: 7 files already copied")

# --all copies them again; --only takes the matching names alone, without regard to case.
run_cli(out rc copy ${job} --to out --overwrite --all --quiet)
check("copy --all ended with ${rc}:\n${out}" rc EQUAL 0)
expect_match("copy --all summary:\n${out}" "${out}" "^7 files copied, 0 failed")
file(MAKE_DIRECTORY ${DIR}/only)
run_cli(out rc copy ${job} --to only --only "dcim/*" --only "*/prg001/mov00?.mod")
check("copy --only ended with ${rc}:\n${out}" rc EQUAL 0)
file(GLOB only RELATIVE ${DIR}/only ${DIR}/only/*)
list(SORT only)
set(expected MOV001001.MPG MOV001002.MPG MOV001003.MPG PIC_100_001.JPG PIC_100_002.JPG
    PIC_100_1000.JPG)
check("copy --only wrote ${only}:\n${out}" only STREQUAL expected)
run_cli(out rc copy ${job} --to only --only "SD_VIDEO/PRG00A/*")
expect_match("copy --only of the one left:\n${out}" "${out}" "\n1 file copied, 0 failed")

# A damaged record, where the record is this test's own: the job copies, and the record
# takes its entries again afterwards.
if(NOT EMULATOR AND DEFINED ENV{XDG_DATA_HOME})
  set(record $ENV{XDG_DATA_HOME}/camdrop/offloads.jsonl)
  check("no record at ${record}" EXISTS ${record})
  file(READ ${record} text)
  string(LENGTH "${text}" length)
  math(EXPR half "${length} / 2 + 7")
  string(SUBSTRING "${text}" 0 ${half} cut)
  string(RANDOM LENGTH 3000 ALPHABET "{}[]\":,0123456789abcdef \n\t" noise)
  foreach(damage cut noise folder)
    file(REMOVE_RECURSE ${record} ${DIR}/damaged-${damage})
    file(MAKE_DIRECTORY ${DIR}/damaged-${damage})
    if(damage STREQUAL "folder")
      file(MAKE_DIRECTORY ${record})
    else()
      file(WRITE ${record} "${${damage}}")
    endif()
    run_cli(out rc copy ${job} --to damaged-${damage} --no-overwrite)
    check("copy on a record ${damage} ended with ${rc}:\n${out}" rc EQUAL 0)
    expect_match("copy on a record ${damage}:\n${out}" "${out}" "\n7 files copied, 0 failed")
    # A record that can't take the entries is named once, on standard error.
    count_matches(notes "${cli_stderr}" "could not note them in its offload record \\(")
    if(damage STREQUAL "folder")
      check("${notes} notes of the record that is a folder:\n${out}" notes EQUAL 1)
    else()
      check("a note of the record ${damage}, which took the entries:\n${out}" notes EQUAL 0)
    endif()
    run_cli(out rc copy ${job} --to damaged-${damage} --no-overwrite)
    if(damage STREQUAL "folder")
      # Nothing could be remembered: the files are copied again, after the question.
      check("a record that is a folder: ${rc}:\n${out}" rc EQUAL 1)
      check("the folder is gone" IS_DIRECTORY ${record})
    else()
      check("a second copy on a record ${damage} ended with ${rc}:\n${out}" rc EQUAL 0)
      expect_match("the record ${damage} did not take the entries:\n${out}" "${out}"
                   "^Nothing to copy: 7 files already copied")
    endif()
  endforeach()
  file(REMOVE_RECURSE ${record})
endif()
