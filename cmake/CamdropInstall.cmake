# Where the Linux programs and their desktop integration land under the install prefix:
# the programs, the desktop entry, the icons of the hicolor theme, the AppStream metadata,
# the manual pages, bash completion, and the Debian copyright and changelog.
include(GNUInstallDirs)

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS camdrop-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET camdrop)
  install(TARGETS camdrop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${packaging}/camdrop.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/camdrop.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${packaging}/icons/camdrop-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME camdrop.png)
endforeach()
install(FILES ${packaging}/icons/camdrop.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${packaging}/completion/camdrop-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Manual pages and the changelog are installed compressed, as Debian has them: gzip -9n
# (no name, no time stamp), so that the same sources give the same package.
find_program(CAMDROP_GZIP gzip REQUIRED)
set(compressed)
foreach(pair "man/camdrop.1|camdrop.1.gz" "man/camdrop-cli.1|camdrop-cli.1.gz" "debian/changelog|changelog.gz")
  string(REPLACE "|" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 output)
  add_custom_command(OUTPUT ${packaging_out}/${output}
    COMMAND ${CAMDROP_GZIP} -9nc ${packaging}/${source} > ${packaging_out}/${output}
    DEPENDS ${packaging}/${source}
    VERBATIM)
  list(APPEND compressed ${packaging_out}/${output})
endforeach()
file(MAKE_DIRECTORY ${packaging_out})
add_custom_target(camdrop_packaging_files ALL DEPENDS ${compressed})

install(FILES ${packaging_out}/camdrop.1.gz ${packaging_out}/camdrop-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The package's name, not the project's, as Debian's tools look for it.
install(FILES ${packaging}/debian/copyright ${packaging_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/camdrop)
