# camdrop-cli copy end to end on cards that go wrong when split: a video that can't be split
# keeps its copy and fails with its reason; a second card whose names an earlier card's
# stream files have takes the next names beside them where the offload record knows them,
# and where it does not is asked about them, and on Yes replaces them as one set.
# Inputs: CLI (the program), EMULATOR (may be empty), DIR (working folder), FIXTURES (the
# test fixtures folder).
function(run_job card out_folder)
  execute_process(COMMAND ${EMULATOR} ${CLI} copy --card ${card} --to ${out_folder} --mpg
                          --demux --no-keep-original --no-rename-video-by-time ${ARGN}
                  WORKING_DIRECTORY ${DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  set(out "${out}" PARENT_SCOPE)
  set(rc "${rc}" PARENT_SCOPE)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)
function(make_card card video)
  file(REMOVE_RECURSE ${DIR}/${card})
  file(MAKE_DIRECTORY ${DIR}/${card}/SD_VIDEO/PRG001)
  file(COPY_FILE ${video} ${DIR}/${card}/SD_VIDEO/PRG001/MOV001.MOD)
endfunction()
function(fresh_folder folder)
  file(REMOVE_RECURSE ${DIR}/${folder})
  file(MAKE_DIRECTORY ${DIR}/${folder})
endfunction()

# A video that is no MPEG stream at all: "Failed" with the reason, the copy kept although
# the original was not to be kept, the box names it.
file(WRITE ${DIR}/not-a-video.bin "the first bytes of a recording that was never written\n")
make_card(card-damaged ${DIR}/not-a-video.bin)
fresh_folder(damaged-out)
run_job(card-damaged damaged-out)
check("a job with a video that can't be split ended with ${rc}:\n${out}" rc EQUAL 1)
expect_match("no Failed line with its reason:\n${out}" "${out}"
             "MOV001.MOD: Failed \\(it is damaged and could not be split\\)")
expect_match("no Copy Incomplete box naming the file:\n${out}" "${out}"
             "Copy Incomplete:.*MOV001001.MPG: it is damaged and could not be split")
file(SHA256 ${DIR}/not-a-video.bin source)
file(SHA256 ${DIR}/damaged-out/MOV001001.MPG kept)
check("the copy was not kept whole" source STREQUAL kept)
file(GLOB left ${DIR}/damaged-out/*.part ${DIR}/damaged-out/*.m2v ${DIR}/damaged-out/*.ac3)
if(left)
  message(FATAL_ERROR "stream or partial files left: ${left}")
endif()

# An earlier card's stream files (video and AC-3 audio) under the names a new card will use.
make_card(card-earlier ${DIR}/sample-card/SD_VIDEO/PRG001/MOV001.MOD)
fresh_folder(sets-first)
run_job(card-earlier sets-first)
check("the first job ended with ${rc}:\n${out}" rc EQUAL 0)
file(GLOB first RELATIVE ${DIR}/sets-first ${DIR}/sets-first/*)
list(SORT first)
set(earlier_set MOV001001.ac3 MOV001001.m2v)
check("first job wrote ${first}" first STREQUAL earlier_set)
file(SHA256 ${DIR}/sets-first/MOV001001.m2v earlier_video)
file(SHA256 ${DIR}/sets-first/MOV001001.ac3 earlier_audio)

# Where the offload record knows them as another card file's copy, the new card's video
# takes the next free name beside them, without a question.
make_card(card-later ${FIXTURES}/demux/mpeg1.mpg)
run_job(card-later sets-first --no-overwrite)
check("a job beside the known set ended with ${rc}:\n${out}" rc EQUAL 0)
expect_no_match("a question about a known copy:\n${out}" "${out}" "Confirm Overwrite")
file(GLOB beside RELATIVE ${DIR}/sets-first ${DIR}/sets-first/*)
list(SORT beside)
set(beside_sets MOV001001.ac3 MOV001001.m2v MOV001001_2.m2a MOV001001_2.m2v)
check("beside the known set: ${beside}" beside STREQUAL beside_sets)
file(SHA256 ${DIR}/sets-first/MOV001001.m2v video_now)
check("the known set was changed" video_now STREQUAL earlier_video)

# The same files in a folder the record knows nothing of (put there by hand): they are the
# user's, asked about.
fresh_folder(sets-out)
file(COPY_FILE ${DIR}/sets-first/MOV001001.m2v ${DIR}/sets-out/MOV001001.m2v)
file(COPY_FILE ${DIR}/sets-first/MOV001001.ac3 ${DIR}/sets-out/MOV001001.ac3)

# The new card's video has MPEG audio: its set is .m2v and .m2a. Declined, nothing changes.
run_job(card-later sets-out --no-overwrite)
check("a declined job ended with ${rc}:\n${out}" rc EQUAL 1)
expect_match("no overwrite question about the stream files:\n${out}" "${out}" "Confirm Overwrite")
file(GLOB after_no RELATIVE ${DIR}/sets-out ${DIR}/sets-out/*)
list(SORT after_no)
check("declining changed the folder: ${after_no}" after_no STREQUAL first)
file(SHA256 ${DIR}/sets-out/MOV001001.m2v video_now)
file(SHA256 ${DIR}/sets-out/MOV001001.ac3 audio_now)
check("declining changed the earlier files" video_now STREQUAL earlier_video AND
      audio_now STREQUAL earlier_audio)

# Yes: the earlier set goes as a whole, no old .ac3 beside the new .m2a.
run_job(card-later sets-out --overwrite)
check("the overwriting job ended with ${rc}:\n${out}" rc EQUAL 0)
file(GLOB after_yes RELATIVE ${DIR}/sets-out ${DIR}/sets-out/*)
list(SORT after_yes)
set(later_set MOV001001.m2a MOV001001.m2v)
check("the new set is ${after_yes}" after_yes STREQUAL later_set)
file(SHA256 ${DIR}/sets-out/MOV001001.m2v video_new)
check("the video stream was not replaced" NOT video_new STREQUAL earlier_video)
