# The Debian package, made by CPack from the install rules of a Release build:
#   cmake --preset linux-release && cmake --build --preset linux-release && cpack --preset linux-release
# gives build/linux-release/camdrop_1.5.0_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME camdrop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0)
set(CPACK_PACKAGE_VENDOR "The Camdrop developers")
set(CPACK_PACKAGE_CONTACT "The Camdrop developers <developers@camdrop.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "copy a camcorder's videos and stills into one folder")
# Lines of at most 79 characters: the control file indents each by one.
set(CPACK_PACKAGE_DESCRIPTION
    "Camdrop offloads a camcorder's recordings to the computer: it lists the\n"
    "camcorder's MPEG-2 videos and JPEG stills, copies them into one folder under\n"
    "clear names, repairs widescreen videos that the camcorder labelled 4:3, can\n"
    "split videos into their video and audio streams, and carries the time stamps\n"
    "over. It reports a copy as done only when the copy is complete.\n"
    "\n"
    "This package holds the Qt program camdrop and the command-line program\n"
    "camdrop-cli.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories as Debian has them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://camdrop.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time for a card's eject, so the shared-library scan does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsystemd0")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
