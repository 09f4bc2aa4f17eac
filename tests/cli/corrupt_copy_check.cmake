# camdrop-cli copy of the sample card through a write layer that changes one byte on its
# way to one file (LD_PRELOAD=LAYER, Linux): that file's row says "Failed" with its reason,
# the job ends with the "Copy Incomplete" box and status 1, an earlier file of that name
# stays as it was, and every other file is done.
# Inputs: CLI (the program), LAYER (the preload library), DIR (folder holding sample-card).

include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

# Each case: the name of the damaged file | the byte's offset | the largest write damaged
# (0: any) | the row that fails | its name in the box | the options of the job.
set(cases
  "PIC_100_002.JPG|100|0|PIC_0002.JPG|PIC_100_002.JPG|--no-demux"
  "MOV001001.MPG|20000|0|MOV001.MOD|MOV001001.MPG|--no-demux"
  # The one sequence header of wide-4x3.mod starts at 55: the repair writes byte 62 alone.
  "MOV001002.MPG|62|1|MOV002.MOD|MOV001002.MPG|--no-demux"
  "MOV001001.m2v|10|0|MOV001.MOD|MOV001001.MPG|--demux,--keep-original")

set(n 0)
foreach(case IN LISTS cases)
  math(EXPR n "${n} + 1")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 damaged)
  list(GET fields 1 offset)
  list(GET fields 2 at_most)
  list(GET fields 3 row)
  list(GET fields 4 box_name)
  list(GET fields 5 options)
  string(REPLACE "," ";" options "${options}")
  if(at_most EQUAL 0)
    set(at_most "")
  endif()

  set(out_dir ${DIR}/corrupt-out-${n})
  file(REMOVE_RECURSE ${out_dir})
  file(MAKE_DIRECTORY ${out_dir})
  file(WRITE ${out_dir}/${damaged} "earlier file")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LD_PRELOAD=${LAYER} CORRUPT_WRITE_PATH=${damaged}
            CORRUPT_WRITE_OFFSET=${offset} CORRUPT_WRITE_AT_MOST=${at_most} XDG_CONFIG_HOME=${out_dir}
            ${CLI} copy --card sample-card --to ${out_dir} --overwrite --mpg
            --no-rename-video-by-time --no-rename-image-by-time ${options}
    WORKING_DIRECTORY ${DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)

  check("${damaged}: copy ended with ${rc}, expected 1:\n${out}${err}" rc EQUAL 1)
  check("${damaged}: no Failed row for ${row}:\n${out}"
        out MATCHES "${row}: Failed")
  check("${damaged}: no reason on the box:\n${out}"
        out MATCHES "Copy Incomplete: [^\n]*1 of 6 files could not be copied.*${box_name}: its copy differs from the original")
  string(REGEX MATCHALL ": Done" done "${out}")
  list(LENGTH done done_count)
  check("${damaged}: expected five Done rows:\n${out}" done_count EQUAL 5)
  file(READ ${out_dir}/${damaged} earlier)
  check("${damaged}: the earlier file was replaced" earlier STREQUAL "earlier file")
  file(GLOB left ${out_dir}/*.part)
  check("${damaged}: temporaries left: ${left}" NOT left)
  file(REMOVE_RECURSE ${out_dir})
endforeach()
