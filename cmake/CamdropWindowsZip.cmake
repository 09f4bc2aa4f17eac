# Camdrop-<version>-windows-x64.zip: the two programs, stripped, with the licence and a
# short README.txt, made by every build of the Windows programs.
set(zip_name Camdrop-${PROJECT_VERSION}-windows-x64.zip)
set(zip_dir ${PROJECT_BINARY_DIR}/windows-zip)
set(zip_file ${PROJECT_BINARY_DIR}/${zip_name})

find_program(CAMDROP_MINGW_STRIP x86_64-w64-mingw32-strip REQUIRED)
find_program(CAMDROP_ZIP zip REQUIRED)

# Windows' own text files end their lines with CR LF.
set(CAMDROP_ZIP_VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in ${zip_dir}/text/README.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${zip_dir}/text/LICENSE @ONLY NEWLINE_STYLE CRLF)

set(contents ${zip_dir}/contents)
add_custom_command(OUTPUT ${zip_file}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${contents} ${zip_file}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${contents}
  COMMAND ${CAMDROP_MINGW_STRIP} -o ${contents}/Camdrop.exe $<TARGET_FILE:Camdrop>
  COMMAND ${CAMDROP_MINGW_STRIP} -o ${contents}/camdrop-cli.exe $<TARGET_FILE:camdrop-cli>
  COMMAND ${CMAKE_COMMAND} -E copy ${zip_dir}/text/LICENSE ${zip_dir}/text/README.txt ${contents}
  # -X: no Unix owners or extra times; -D: no folder entries.
  COMMAND ${CMAKE_COMMAND} -E chdir ${contents}
          ${CAMDROP_ZIP} -q -X -D ${zip_file} Camdrop.exe camdrop-cli.exe LICENSE README.txt
  DEPENDS Camdrop camdrop-cli ${zip_dir}/text/LICENSE ${zip_dir}/text/README.txt
  COMMENT "Packing ${zip_name}"
  VERBATIM)
add_custom_target(camdrop_windows_zip ALL DEPENDS ${zip_file})
