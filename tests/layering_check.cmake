# The layers of src/ as their includes show them: each folder may include only itself and
# the folders it links (src/*/CMakeLists.txt), so that no include climbs or crosses to a
# layer beside it. Fails naming every file whose include does.
# Input: SRC (the src folder). Run with cmake -DSRC=... -P layering_check.cmake.

cmake_minimum_required(VERSION 3.25)

set(engine common platform mpeg picture aspect demux scan copy app)
# What each folder may include besides itself.
set(below_common "")
set(below_platform common)
set(below_mpeg common platform)
set(below_picture common platform mpeg)
set(below_aspect common platform mpeg)
set(below_demux common platform mpeg)
set(below_scan common platform mpeg aspect)
set(below_copy common platform mpeg aspect demux scan)
set(below_app common platform mpeg aspect demux scan copy)
# The front ends, over the whole engine; the sample card's clips are theirs to share.
set(below_sample_card ${engine})
set(below_cli ${engine} sample_card)
set(below_qt ${engine} sample_card)
set(below_win32 ${engine} sample_card)
set(folders ${engine} sample_card cli qt win32)

if(NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "no src folder at '${SRC}'")
endif()
file(GLOB found LIST_DIRECTORIES true RELATIVE ${SRC} ${SRC}/*)
foreach(entry IN LISTS found)
  if(IS_DIRECTORY ${SRC}/${entry} AND NOT entry IN_LIST folders)
    message(FATAL_ERROR
            "src/${entry} is in no layer: give it its place in ${CMAKE_CURRENT_LIST_FILE}")
  endif()
endforeach()

set(failures "")
foreach(folder IN LISTS folders)
  set(allowed ${folder} ${below_${folder}})
  file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/${folder}/*.h ${SRC}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${SRC}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z0-9_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z0-9_]+)/.*$" "\\1" target "${line}")
      if(target IN_LIST folders AND NOT target IN_LIST allowed)
        string(STRIP "${line}" line)
        string(APPEND failures "  src/${file}: ${line} (${folder} may include ${allowed})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "includes that leave their layer:\n${failures}")
endif()
message(STATUS "every include of src/ stays in its layer or below")
