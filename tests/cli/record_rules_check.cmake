# What the offload record proves, with the real camdrop-cli: a new file never takes the name
# of another card file's copy (three stills of one second over two jobs; a second card with
# the same names); another card's files of the same names, lengths and times are copied; a
# copy replaced or rewritten under its name, its time put back, is new again; and the
# destination spelled otherwise is the same folder.
# Inputs: CLI (the program), EMULATOR (may be empty), DIR (an empty working folder).
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

set(job --mpg --no-demux --no-rename-video-by-time --rename-image-by-time)
function(count_matches out_var text regex)
  string(REGEX MATCHALL "${regex}" found "${text}")
  list(LENGTH found n)
  set(${out_var} ${n} PARENT_SCOPE)
endfunction()
# host(ARGS...): a command on the machine that runs the test, in DIR.
function(host)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${DIR} RESULT_VARIABLE rc)
  check("${ARGN} ended with ${rc}" rc EQUAL 0)
endfunction()
# copy_names(<prefix> <card> <folder>): <prefix>_<file> is the copy's name that scan --names
# gives the card's file <file> ("PIC_0001.JPG"), and <prefix>_<file>_status "Already
# Copied" or nothing.
function(copy_names prefix card folder)
  run_cli(out rc scan --card ${card} --to ${folder} --names ${job})
  check("scan --names ended with ${rc}:\n${out}" rc EQUAL 0)
  string(REPLACE "\r" "" out "${out}")
  string(REPLACE "\n" ";" lines "${out}")
  foreach(line IN LISTS lines)
    if(line MATCHES "([^/\\\\]+)\t[^\t]+\t[^\t]*[/\\\\]([^/\\\\\t]+)(\t(.*))?$")
      set(${prefix}_${CMAKE_MATCH_1} ${CMAKE_MATCH_2} PARENT_SCOPE)
      set(${prefix}_${CMAKE_MATCH_1}_status "${CMAKE_MATCH_4}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()
# expect_copy(<folder>/<name> <card file>): the copy holds the card file's bytes.
function(expect_copy copy source)
  check("no copy ${copy} of ${source}" EXISTS ${DIR}/${copy})
  file(SHA256 ${DIR}/${copy} copied)
  file(SHA256 ${DIR}/${source} original)
  check("${copy} does not hold ${source}" copied STREQUAL original)
endfunction()

set(already "Already Copied")
set(stills PIC_0001.JPG PIC_0002.JPG PIC_1000.JPG)
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/one ${DIR}/two ${DIR}/three)
run_cli(out rc sample-card card)
check("sample-card ended with ${rc}:\n${out}" rc EQUAL 0)
# Three stills of one second: one time name for all.
foreach(still IN LISTS stills)
  host(touch -d @1157112000 card/DCIM/100JVCGR/${still})
endforeach()

# The first still alone, then the rest: the rest take the names after its copy's, as scan
# --names says, without a question, and its copy stays.
run_cli(out rc copy --card card --to one --only "DCIM/*/PIC_0001.JPG" ${job})
check("the first still's copy ended with ${rc}:\n${out}" rc EQUAL 0)
copy_names(named card one)
check("PIC_0001.JPG is not Already Copied" named_PIC_0001.JPG_status STREQUAL already)
set(names ${named_PIC_0001.JPG} ${named_PIC_0002.JPG} ${named_PIC_1000.JPG})
list(REMOVE_DUPLICATES names)
list(LENGTH names distinct)
check("scan --names gives the stills ${names}" distinct EQUAL 3)
run_cli(out rc copy --card card --to one --overwrite ${job})
check("the rest ended with ${rc}:\n${out}" rc EQUAL 0)
expect_no_match("a question about a copy's name:\n${out}" "${out}" "Confirm Overwrite")
expect_match("the rest:\n${out}" "${out}" "\n5 files copied, 1 already copied, 0 failed")
foreach(still IN LISTS stills)
  expect_copy(one/${named_${still}} card/DCIM/100JVCGR/${still})
endforeach()

# A second card, formatted and filled again: the same names, lengths and times, other
# bytes. Each of its files is copied beside the first card's, none replacing one.
host(cp -a card card-b)
file(GLOB_RECURSE card_files RELATIVE ${DIR}/card ${DIR}/card/*)
foreach(file IN LISTS card_files)
  host(sh -c "printf '#' | dd of=card-b/${file} bs=1 seek=100 conv=notrunc status=none")
  host(touch -r card/${file} card-b/${file})
endforeach()
run_cli(out rc copy --card card --to two ${job})
check("the first card into two ended with ${rc}:\n${out}" rc EQUAL 0)
copy_names(first card two)
copy_names(second card-b two)
foreach(still IN LISTS stills)
  check("card-b's ${still} shows as Already Copied" NOT second_${still}_status STREQUAL already)
endforeach()
file(GLOB first_copies RELATIVE ${DIR} ${DIR}/two/*)
foreach(copy IN LISTS first_copies)
  file(SHA256 ${DIR}/${copy} before_${copy})
endforeach()
run_cli(out rc copy --card card-b --to two --overwrite ${job})
check("the second card into two ended with ${rc}:\n${out}" rc EQUAL 0)
expect_match("the second card:\n${out}" "${out}" "\n6 files copied, 0 failed")
expect_no_match("a question about a copy's name:\n${out}" "${out}" "Confirm Overwrite")
foreach(still IN LISTS stills)
  expect_copy(two/${first_${still}} card/DCIM/100JVCGR/${still})
  expect_copy(two/${second_${still}} card-b/DCIM/100JVCGR/${still})
endforeach()
# The clips that are repaired differ from the card's: the first card's copies must be as
# they were, and the 4:3 clip as on each card.
foreach(copy IN LISTS first_copies)
  file(SHA256 ${DIR}/${copy} after)
  check("${copy} was changed by the second card's copy" after STREQUAL before_${copy})
endforeach()
expect_copy(two/${second_MOV001.MOD} card-b/SD_VIDEO/PRG001/MOV001.MOD)
file(GLOB copies ${DIR}/two/*)
list(LENGTH copies count)
check("two holds ${count} files, not 12" count EQUAL 12)

# A copy replaced by another file of its length, and one rewritten in place, their times
# put back: new again, and copied again under their names after the question.
run_cli(out rc copy --card card --to three ${job})
check("the card into three ended with ${rc}:\n${out}" rc EQUAL 0)
copy_names(three card three)
set(still three/${three_PIC_0001.JPG})
set(clip three/${three_MOV001.MOD})
host(sh -c "cp -p card/DCIM/100JVCGR/PIC_1000.JPG other.jpg && touch -r ${still} other.jpg && mv other.jpg ${still}")
host(sh -c "touch -r ${clip} time && printf '#' | dd of=${clip} bs=1 seek=20000 conv=notrunc status=none && touch -r time ${clip}")
copy_names(changed card three)
check("the replaced still's copy is Already Copied" NOT changed_PIC_0001.JPG_status STREQUAL already)
check("the rewritten clip's copy is Already Copied" NOT changed_MOV001.MOD_status STREQUAL already)
check("the other still is not Already Copied" changed_PIC_0002.JPG_status STREQUAL already)
run_cli(out rc copy --card card --to three --overwrite ${job})
check("the copy again into three ended with ${rc}:\n${out}" rc EQUAL 0)
expect_match("the copy again:\n${out}" "${out}" "\n2 files copied, 4 already copied, 0 failed")
expect_copy(${still} card/DCIM/100JVCGR/PIC_0001.JPG)
expect_copy(${clip} card/SD_VIDEO/PRG001/MOV001.MOD)

# The destination spelled otherwise is the same folder.
host(ln -s three link)
get_filename_component(here ${DIR} NAME)
foreach(spelling three// link ./three ../${here}/three three/../three)
  run_cli(out rc scan --card card --to ${spelling})
  count_matches(already "${out}" "\tAlready Copied\r?\n")
  check("--to ${spelling} shows ${already} Already Copied, not 6:\n${out}" already EQUAL 6)
endforeach()
