# What depends on the settings file: --help shows each option's value in force and where it
# comes from, and scan without --to names the copies as a copy without --to would. Then
# scan --json, read back line by line with CMake's JSON reader.
# Inputs: CLI (the program), EMULATOR (may be empty), DIR (working folder holding sample-card).

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

function(run out_var)
  execute_process(COMMAND ${EMULATOR} ${CLI} ${ARGN} WORKING_DIRECTORY ${DIR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} ended with ${rc}:\n${out}${err}")
  endif()
  string(REPLACE "\r\n" "\n" out "${out}")
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

# A settings file of this test's own: the config folder natively, under Wine the profile
# folder of a Wine prefix of its own (Wine sets USERPROFILE itself).
if(EMULATOR)
  set(ENV{CAMDROP_WINEPREFIX} ${DIR}/settings-wineprefix)
  run(ignored --version)
  file(GLOB profiles LIST_DIRECTORIES true ${DIR}/settings-wineprefix/drive_c/users/*)
  list(FILTER profiles EXCLUDE REGEX "/Public$")
  list(GET profiles 0 profile)
  set(settings ${profile}/Camdrop.ini)
  set(desktop_copy "C:\\\\users\\\\[^\\\\]+\\\\Desktop\\\\MOV001001\\.MPG")
else()
  set(home ${DIR}/settings-home)
  file(REMOVE_RECURSE ${home})
  # A desktop folder that exists: without one the default is another folder.
  file(MAKE_DIRECTORY ${home}/.config ${home}/Desktop)
  set(ENV{HOME} ${home})
  set(ENV{XDG_CONFIG_HOME} ${home}/.config)
  set(settings ${home}/.config/Camdrop.ini)
  set(desktop_copy "^${home}/Desktop/MOV001001\\.MPG$")
endif()

# Settings file content ("," between lines; empty: no file), then the help lines expected.
set(cases
  "|--demux, --no-demux +Split[^\n]*\\(default: off\\)"
  "|--preserve-time, --no-preserve-time\n +Give[^\n]*\\(default: on\\)"
  "Demux 1|--demux, --no-demux +Split[^\n]*\\(from the settings file: on\\)"
  "PreserveTime 0|--preserve-time, --no-preserve-time\n +Give[^\n]*\\(from the settings file: off\\)"
  "Demux 1,PreserveTime 0|--mpg, --no-mpg +Give[^\n]*\\(default: on\\)"
  "ChangeFileExtension 0|--mpg, --no-mpg +Give[^\n]*\\(from the settings file: off\\)"
  "|--folders PATTERN +Copy[^\n]*\\(default: off\\)"
  "FolderPattern %Y/%m|--folders PATTERN +Copy[^\n]*\\(default: off\\)"
  "SubfolderPerDay 1|--folders PATTERN +Copy[^\n]*\\(from the settings file: %Y-%m-%d\\)"
  "SubfolderPerDay 1,FolderPattern %Y/%m|--folders PATTERN +Copy[^\n]*\\(from the settings file: %Y/%m\\)")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 content)
  list(GET case 1 expected)
  file(REMOVE ${settings})
  if(content)
    string(REPLACE "," "\r\n" content "${content}")
    file(WRITE ${settings} "${content}\r\n")
  endif()
  foreach(command copy scan)
    run(help ${command} --help)
    expect_match("${command} --help with settings '${content}' does not match '${expected}':\n${help}"
                 "${help}" "${expected}")
    expect_no_match("${command} --help shows {false}:\n${help}" "${help}" "{false}")
    expect_match("${command} --help lists no exit statuses:\n${help}" "${help}"
                 "Exit status:\n +0 +all done\n +1 +some file failed, or the job was declined\n +2 +bad usage, or nothing to work on\n +130 +interrupted by Ctrl-C \\(SIGINT\\)\n +143 +interrupted by SIGTERM")
  endforeach()
endforeach()
# EjectWhenDone, a setting without a control: copy's --eject shows it in the same way.
foreach(case "|default: off" "EjectWhenDone 1|from the settings file: on")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 content)
  list(GET case 1 expected)
  file(REMOVE ${settings})
  if(content)
    file(WRITE ${settings} "${content}\r\n")
  endif()
  run(help copy --help)
  expect_match("copy --help with settings '${content}' does not say '${expected}':\n${help}"
               "${help}" "--eject, --no-eject +Unmount[^\n]*\\(${expected}\\)")
endforeach()
# A destination from the settings file is in force as the copies' folder has it: without its
# trailing separators.
if(EMULATOR)
  set(kept_line "Destination C:\\kept\\\\")
  set(kept_shown "C:\\\\kept")
else()
  set(kept_line "Destination /kept//")
  set(kept_shown "/kept")
endif()
file(WRITE ${settings} "${kept_line}\r\n")
foreach(command copy scan)
  run(help ${command} --help)
  expect_match("${command} --help with '${kept_line}' does not show '${kept_shown}':\n${help}"
               "${help}" "--to DIR +Destination folder \\(from the settings file: ${kept_shown}\\)\n")
endforeach()
file(REMOVE ${settings})

# The copies' paths with no destination chosen: the desktop folder, as copy uses.
run(names scan --card sample-card --names --mpg --no-rename-video-by-time)
string(REGEX MATCH "MOV001\\.MOD\t[^\t]*\t([^\n]*)" line "${names}")
expect_match("scan --names without --to gives '${CMAKE_MATCH_1}':\n${names}" "${CMAKE_MATCH_1}"
             "${desktop_copy}")

# One JSON object per file, in catalogue order, with what the card holds.
run(json scan --card sample-card --json --mpg --no-rename-video-by-time
    --no-rename-image-by-time --to json-out)
string(REGEX REPLACE "\n$" "" json "${json}")
string(REPLACE "\n" ";" lines "${json}")
list(LENGTH lines count)
check("expected six JSON lines:\n${json}" count EQUAL 6)
# name in the card | type | aspect_fix | time | copy's file name
set(expected_rows
  "SD_VIDEO/PRG001/MOV001.MOD|video|OFF|2006-09-01T10:00:00Z|MOV001001.MPG"
  "SD_VIDEO/PRG001/MOV002.MOD|video|ON|2006-09-01T10:05:30Z|MOV001002.MPG"
  "SD_VIDEO/PRG00A/MOV00F.MOD|video|ON|2006-09-01T23:30:00Z|MOV010015.MPG"
  "DCIM/100JVCGR/PIC_0001.JPG|image|OFF|2006-09-01T12:00:00Z|PIC_100_001.JPG"
  "DCIM/100JVCGR/PIC_0002.JPG|image|OFF|2006-09-01T12:00:01Z|PIC_100_002.JPG"
  "DCIM/100JVCGR/PIC_1000.JPG|image|OFF|2006-09-02T08:15:00Z|PIC_100_1000.JPG")
foreach(i RANGE 5)
  list(GET lines ${i} line)
  list(GET expected_rows ${i} row)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 want_type)
  list(GET row 2 want_fix)
  list(GET row 3 want_time)
  list(GET row 4 copy_name)
  foreach(key source type aspect_fix size time copy)
    string(JSON ${key} ERROR_VARIABLE error GET "${line}" ${key})
    check("line ${i} has no ${key} (${error}): ${line}" NOT error)
  endforeach()
  string(REPLACE "\\" "/" source "${source}")
  check("line ${i}: source ${source}" source STREQUAL "sample-card/${name}")
  check("line ${i}: type ${type}" type STREQUAL want_type)
  check("line ${i}: aspect_fix ${aspect_fix}" aspect_fix STREQUAL want_fix)
  check("line ${i}: time ${time}" time STREQUAL want_time)
  file(SIZE ${DIR}/sample-card/${name} real_size)
  check("line ${i}: size ${size}, the file has ${real_size}" size EQUAL real_size)
  string(REPLACE "\\" "/" copy "${copy}")
  check("line ${i}: copy ${copy}" copy STREQUAL "json-out/${copy_name}")
endforeach()
