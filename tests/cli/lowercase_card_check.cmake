# A card shown all in lower case, as vfat's shortname=lower shows 8.3 names: scan lists its
# files under the card's own names, and copy gives the copies the names an upper-case card
# gives them.
# Inputs: CLI (the program), EMULATOR (may be empty), DIR (an empty working folder).
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/out)
run_cli(out rc sample-card card)
check("sample-card ended with ${rc}:\n${out}" rc EQUAL 0)
# Deepest first, so that each rename leaves the paths still to come as they were.
file(GLOB_RECURSE files LIST_DIRECTORIES true RELATIVE ${DIR}/card ${DIR}/card/*)
list(SORT files ORDER DESCENDING)
foreach(path IN LISTS files)
  get_filename_component(folder ${path} DIRECTORY)
  get_filename_component(name ${path} NAME)
  string(TOLOWER "${name}" lower)
  if(folder)
    set(lower ${folder}/${lower})
  endif()
  # Through a temporary name: a file system that ignores case may refuse a case-only rename.
  file(RENAME ${DIR}/card/${path} ${DIR}/card/${path}.lower)
  file(RENAME ${DIR}/card/${path}.lower ${DIR}/card/${lower})
endforeach()

set(sep "[/\\\\]")
run_cli(out rc scan --card card)
check("scan ended with ${rc}:\n${out}" rc EQUAL 0)
foreach(file "sd_video${sep}prg001${sep}mov001\\.mod\tVideo \\(4:3\\)"
             "sd_video${sep}prg00a${sep}mov00f\\.mod\tVideo \\(16:9\\*\\)"
             "dcim${sep}100jvcgr${sep}pic_1000\\.jpg\tImage")
  expect_match("scan does not list ${file}:\n${out}" "${out}" "(^|\n)card${sep}${file}\r?\n")
endforeach()

run_cli(out rc copy --card card --to out --mpg --no-demux --preserve-time
        --no-rename-video-by-time --no-rename-image-by-time --no-overwrite)
check("copy ended with ${rc}:\n${out}" rc EQUAL 0)
file(GLOB copies RELATIVE ${DIR}/out ${DIR}/out/*)
list(SORT copies)
set(expected MOV001001.MPG MOV001002.MPG MOV010015.MPG PIC_100_001.JPG PIC_100_002.JPG
    PIC_100_1000.JPG)
check("copies: ${copies}\nexpected: ${expected}\n${out}" copies STREQUAL expected)
foreach(pair "MOV001001.MPG=sd_video/prg001/mov001.mod"
             "PIC_100_1000.JPG=dcim/100jvcgr/pic_1000.jpg")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 copy)
  list(GET pair 1 source)
  file(SHA256 ${DIR}/card/${source} source_hash)
  file(SHA256 ${DIR}/out/${copy} copy_hash)
  check("${copy} differs from ${source}" source_hash STREQUAL copy_hash)
endforeach()
file(TIMESTAMP ${DIR}/out/MOV010015.MPG got "%Y-%m-%d %H:%M:%S" UTC)
check("MOV010015.MPG has time ${got}" got STREQUAL "2006-09-01 23:30:00")

# Named by time, the same names as well.
run_cli(out rc copy --card card --to out --mpg --no-demux --rename-video-by-time
        --rename-image-by-time --no-overwrite --all)
check("copy by time ended with ${rc}:\n${out}" rc EQUAL 0)
file(GLOB by_time RELATIVE ${DIR}/out ${DIR}/out/MOV_2006*.MPG ${DIR}/out/PIC_2006*.JPG)
list(LENGTH by_time count)
check("copies by time: ${by_time}\n${out}" count EQUAL 6)
