# camdrop-cli copy --folders: each copy in the folder that the pattern gives for its day, a
# rerun that finds them all there, the flat folder that knows none of them, and patterns
# that would leave the destination refused (2) before anything is written.
# Inputs: CLI (the program), EMULATOR (may be empty), DIR (an empty working folder).
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/out)
run_cli(out rc sample-card card)
check("sample-card ended with ${rc}:\n${out}" rc EQUAL 0)

foreach(pattern "../up" "/up" "C:up" "up//%Y" "%B")
  run_cli(out rc copy --card card --to out --folders ${pattern} --no-demux --no-overwrite)
  check("--folders ${pattern} ended with ${rc}:\n${out}" rc EQUAL 2)
  expect_match("no reason for --folders ${pattern}:\n${out}" "${out}" "The folder pattern")
  expect_no_match("rows changed for ${pattern}:\n${out}" "${out}" "(Copying|Done|Success)")
endforeach()
file(GLOB_RECURSE written LIST_DIRECTORIES true ${DIR}/out/*)
list(LENGTH written written_count)
check("a refused pattern wrote ${written}" written_count EQUAL 0)
check("a refused pattern made a folder beside the destination" NOT EXISTS ${DIR}/up)

run_cli(out rc copy --card card --to out --folders %Y/%m --no-demux --no-overwrite)
check("the job by months ended with ${rc}:\n${out}" rc EQUAL 0)
file(GLOB_RECURSE copies RELATIVE ${DIR}/out ${DIR}/out/*)
list(LENGTH copies count)
check("the job by months left ${count} files: ${copies}" count EQUAL 6)
foreach(copy IN LISTS copies)
  expect_match("${copy} is not in a month's folder" "${copy}"
               "^[0-9][0-9][0-9][0-9]/[0-1][0-9]/(MOV|PIC)[0-9_]+\\.(MPG|JPG)$")
endforeach()

# The record finds each copy in its month's folder; the flat folder holds none of them.
run_cli(out rc copy --card card --to out --folders %Y/%m --no-demux --no-overwrite)
check("the rerun ended with ${rc}:\n${out}" rc EQUAL 0)
expect_match("the rerun copied again:\n${out}" "${out}" "Nothing to copy: 6 files already copied")
run_cli(out rc scan --card card --to out)
expect_no_match("the flat folder has copies:\n${out}" "${out}" "Already Copied")
run_cli(out rc scan --card card --to out --folders %Y/%m --names)
expect_match("scan --names shows no month's folder:\n${out}" "${out}"
             "[/\\\\][0-9][0-9][0-9][0-9][/\\\\][0-1][0-9][/\\\\](MOV|PIC)")
