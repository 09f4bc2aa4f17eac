# camdrop-cli copy into a destination folder whose path is longer than Windows's 259
# characters: on Linux only the system's limit applies, so the job copies into it, stream
# files included. A path past that limit is refused (2) before the job.
# Inputs: CLI (the program), DIR (an empty working folder).
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
run_cli(out rc sample-card card)
check("sample-card ended with ${rc}:\n${out}" rc EQUAL 0)

string(REPEAT "f" 100 part)
set(long ${DIR}/${part}/${part}/${part})
file(MAKE_DIRECTORY ${long})
string(LENGTH "${long}" length)
check("the destination's path has only ${length} characters" length GREATER 300)

run_cli(out rc copy --card card --to ${long} --mpg --demux --keep-original --no-overwrite
        --no-rename-video-by-time --no-rename-image-by-time)
check("a job into a ${length}-character folder ended with ${rc}:\n${out}" rc EQUAL 0)
file(GLOB copies RELATIVE ${long} ${long}/*)
list(SORT copies)
set(expected MOV001001.MPG MOV001001.ac3 MOV001001.m2v MOV001002.MPG MOV001002.ac3
    MOV001002.m2v MOV010015.MPG MOV010015.ac3 MOV010015.m2v PIC_100_001.JPG PIC_100_002.JPG
    PIC_100_1000.JPG)
list(SORT expected)
check("copies: ${copies}\nexpected: ${expected}\n${out}" copies STREQUAL expected)
file(SHA256 ${DIR}/card/SD_VIDEO/PRG001/MOV001.MOD source_hash)
file(SHA256 ${long}/MOV001001.MPG copy_hash)
check("MOV001001.MPG differs from its source" source_hash STREQUAL copy_hash)

# Past the system's limit: told before anything is written.
string(REPEAT "${part}/" 42 beyond)
run_cli(out rc copy --card card --to ${DIR}/${beyond} --no-demux)
check("a job into a too-long path ended with ${rc}:\n${out}" rc EQUAL 2)
expect_match("no length message:\n${out}" "${out}"
  "^camdrop-cli: The destination folder's path is longer than [0-9]+ characters\\.\r?\n$")
