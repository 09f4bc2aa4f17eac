# The layers of src/ as their includes show them: each folder may include only itself and
# the folders it links (src/*/CMakeLists.txt), so that no include climbs or crosses to a
# layer beside it. The tests of a folder (tests/<folder>) keep to the same layers, with
# tests/support beside them. Fails naming every file whose include does.
# Input: SRC (the src folder), optionally TESTS (the tests folder) and STAMP (a file touched
# once every include keeps its layer). Run with cmake -DSRC=... -P layering_check.cmake.

cmake_minimum_required(VERSION 3.25)

set(engine common platform mpeg aspect picture demux scan copy app)
# What each folder may include besides itself.
set(below_common "")
set(below_platform common)
set(below_mpeg common platform)
set(below_aspect common platform mpeg)
set(below_picture common platform mpeg)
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

# The test folders that are no folder of src/: the helpers every test shares, over the
# engine; the runs of the real camdrop-cli under faults; the fuzz targets.
set(below_support ${engine})
set(below_faults ${engine} support)
set(below_fuzz ${engine})
set(test_folders support faults fuzz)
# Test folders that hold no C++.
set(test_other fixtures install readme)

# failures += every include of the files of ROOT/FOLDER that leaves FOLDER's layer; TOP
# names ROOT in the messages, KNOWN the folders an include can reach.
function(check_folder root top folder known extra)
  set(allowed ${folder} ${below_${folder}} ${extra})
  file(GLOB_RECURSE files RELATIVE ${root} ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${root}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z0-9_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z0-9_]+)/.*$" "\\1" target "${line}")
      if(target IN_LIST known AND NOT target IN_LIST allowed)
        string(STRIP "${line}" line)
        string(APPEND failures "  ${top}/${file}: ${line} (${folder} may include ${allowed})\n")
      endif()
    endforeach()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Every folder under ROOT must have its place in the layers.
function(check_placed root top placed)
  file(GLOB found LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
  foreach(entry IN LISTS found)
    if(IS_DIRECTORY ${root}/${entry} AND NOT entry IN_LIST placed)
      message(FATAL_ERROR
              "${top}/${entry} is in no layer: give it its place in ${CMAKE_CURRENT_LIST_FILE}")
    endif()
  endforeach()
endfunction()

get_filename_component(SRC "${SRC}" ABSOLUTE)
if(TESTS)
  get_filename_component(TESTS "${TESTS}" ABSOLUTE)
endif()
if(NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "no src folder at '${SRC}'")
endif()
check_placed(${SRC} src "${folders}")

set(failures "")
foreach(folder IN LISTS folders)
  check_folder(${SRC} src ${folder} "${folders}" "")
endforeach()

if(TESTS)
  if(NOT IS_DIRECTORY "${TESTS}")
    message(FATAL_ERROR "no tests folder at '${TESTS}'")
  endif()
  check_placed(${TESTS} tests "${folders};${test_folders};${test_other}")
  foreach(folder IN LISTS folders test_folders)
    if(IS_DIRECTORY ${TESTS}/${folder})
      check_folder(${TESTS} tests ${folder} "${folders};${test_folders}" support)
    endif()
  endforeach()
endif()

if(failures)
  message(FATAL_ERROR "includes that leave their layer:\n${failures}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
