# camdrop-cli copy --keep-both: a second card whose files have the names of the first card's
# copies, which the offload record does not know there. Every recording of both cards ends
# in the folder, none is replaced, and the names scan --names --keep-both shows are the
# names written. Inputs: CLI (the program), EMULATOR (may be empty), DIR (working folder).
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/first-copies ${DIR}/out)
set(names --mpg --no-demux --no-rename-video-by-time --no-rename-image-by-time)

# The first card, copied elsewhere and then put into the folder by hand.
run_cli(out rc sample-card --quiet first-card)
check("sample-card ended with ${rc}:\n${out}" rc EQUAL 0)
run_cli(out rc copy --card first-card --to first-copies --quiet --no-overwrite ${names})
check("the first card's copy ended with ${rc}:\n${out}" rc EQUAL 0)
file(COPY ${DIR}/first-copies/ DESTINATION ${DIR}/out)
file(GLOB first RELATIVE ${DIR}/out ${DIR}/out/*)
list(LENGTH first first_count)
check("the first card left no copies" first_count GREATER 0)
foreach(name IN LISTS first)
  file(SHA256 ${DIR}/out/${name} first_${name})
endforeach()

# The second card: the same files, each one byte longer, so that each is another recording.
file(COPY ${DIR}/first-card/ DESTINATION ${DIR}/second-card)
file(GLOB_RECURSE second_files ${DIR}/second-card/*)
foreach(file IN LISTS second_files)
  file(APPEND ${file} "2")
endforeach()

# Without --keep-both the names shown are the taken ones; with it, the names of its copies.
run_cli(out rc scan --card second-card --to out --names ${names})
check("scan --names ended with ${rc}:\n${out}" rc EQUAL 0)
run_cli(shown rc scan --card second-card --to out --names --keep-both ${names})
check("scan --names --keep-both ended with ${rc}:\n${shown}" rc EQUAL 0)
check("--keep-both shows the same names:\n${shown}" NOT out STREQUAL shown)
string(REGEX MATCHALL "[^\n]+" lines "${shown}")
set(promised)
foreach(line IN LISTS lines)
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 2 path)
  string(REGEX REPLACE "^.*[/\\\\]" "" name "${path}")
  list(APPEND promised ${name})
endforeach()

run_cli(out rc copy --card second-card --to out --keep-both ${names})
check("the Keep Both job ended with ${rc}:\n${out}" rc EQUAL 0)
expect_match("no question was asked:\n${out}" "${out}" "Confirm Overwrite: [^\n]*\nKeep Both\n")
expect_match("no new name was told:\n${out}" "${out}" ": Named MOV001001_2.MPG\n")

# The first card's copies are as they were; the second card's are under the names shown.
foreach(name IN LISTS first)
  file(SHA256 ${DIR}/out/${name} now)
  check("${name} was replaced" now STREQUAL first_${name})
endforeach()
file(GLOB all RELATIVE ${DIR}/out ${DIR}/out/*)
list(LENGTH all all_count)
math(EXPR expected_count "2 * ${first_count}")
check("both cards' files are not all there: ${all}" all_count EQUAL expected_count)
foreach(name IN LISTS promised)
  list(FIND first ${name} at)
  check("scan showed ${name}, a name the first card has" at EQUAL -1)
  check("scan showed ${name}, which the job did not write" EXISTS ${DIR}/out/${name})
endforeach()
file(SIZE ${DIR}/second-card/DCIM/100JVCGR/PIC_0001.JPG card_size)
file(SIZE ${DIR}/out/PIC_100_001_2.JPG copy_size)
check("the still's copy is not the second card's" card_size EQUAL copy_size)

# --keep-both is one answer: it goes with neither of the others.
run_cli(out rc copy --card second-card --to out --keep-both --overwrite ${names})
check("--keep-both with --overwrite ended with ${rc}:\n${out}" NOT rc EQUAL 0)
expect_match("--keep-both with --overwrite says nothing:\n${out}" "${out}" "excludes")
