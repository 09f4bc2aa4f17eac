# Third-party libraries. Natively they come from Debian's packages; the cross build
# compiles GoogleTest from Debian's sources and uses the headers of CLI11, fmt,
# nlohmann-json and xxHash directly.

if(CMAKE_CROSSCOMPILING)
  # CLI11 is header-only. Its folder is linked into the build tree on its own so that
  # the cross compiler never sees the rest of the host's /usr/include.
  find_path(CAMDROP_CLI11_HOST_DIR CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(cli11_dir ${CMAKE_BINARY_DIR}/third_party/cli11)
  file(MAKE_DIRECTORY ${cli11_dir})
  file(CREATE_LINK ${CAMDROP_CLI11_HOST_DIR}/CLI ${cli11_dir}/CLI SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${cli11_dir})

  # xxHash in its header-only form, linked in the same way.
  find_file(CAMDROP_XXHASH_HOST_HEADER xxhash.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(xxhash_dir ${CMAKE_BINARY_DIR}/third_party/xxhash)
  file(MAKE_DIRECTORY ${xxhash_dir})
  file(CREATE_LINK ${CAMDROP_XXHASH_HOST_HEADER} ${xxhash_dir}/xxhash.h SYMBOLIC)
  add_library(camdrop_xxhash INTERFACE)
  target_include_directories(camdrop_xxhash SYSTEM INTERFACE ${xxhash_dir})
  target_compile_definitions(camdrop_xxhash INTERFACE XXH_INLINE_ALL)

  # nlohmann-json is header-only too; the same for its folder.
  find_path(CAMDROP_JSON_HOST_DIR nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(json_dir ${CMAKE_BINARY_DIR}/third_party/nlohmann_json)
  file(MAKE_DIRECTORY ${json_dir})
  file(CREATE_LINK ${CAMDROP_JSON_HOST_DIR}/nlohmann ${json_dir}/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${json_dir})

  # fmt in its header-only form, its folder linked in the same way.
  find_path(CAMDROP_FMT_HOST_DIR fmt/format.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(fmt_dir ${CMAKE_BINARY_DIR}/third_party/fmt)
  file(MAKE_DIRECTORY ${fmt_dir})
  file(CREATE_LINK ${CAMDROP_FMT_HOST_DIR}/fmt ${fmt_dir}/fmt SYMBOLIC)
  add_library(fmt::fmt INTERFACE IMPORTED)
  target_include_directories(fmt::fmt SYSTEM INTERFACE ${fmt_dir})
  target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)

  if(CAMDROP_TESTS)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/third_party/googletest EXCLUDE_FROM_ALL SYSTEM)
  endif()
else()
  find_package(CLI11 CONFIG REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
  add_library(camdrop_xxhash INTERFACE)
  target_link_libraries(camdrop_xxhash INTERFACE PkgConfig::XXHASH)
  find_package(nlohmann_json CONFIG REQUIRED)
  find_package(fmt CONFIG REQUIRED)
  # The decoder of the videos' pictures (src/picture).
  pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavcodec libavutil libswscale)
  # sd-bus, for the card's eject through UDisks2 on the system bus.
  pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
  # io_uring, for reading back many blocks at once past the cache (src/platform).
  pkg_check_modules(URING REQUIRED IMPORTED_TARGET liburing)
  if(CAMDROP_TESTS)
    find_package(GTest REQUIRED)
  endif()
endif()

find_package(Threads REQUIRED)

# The Linux front end and its tests.
if(CAMDROP_QT AND NOT WIN32)
  find_package(Qt6 REQUIRED COMPONENTS Widgets DBus Test)
  # The stills' embedded EXIF thumbnails and their orientation.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LIBEXIF REQUIRED IMPORTED_TARGET libexif)
  # The desktop's default application for a video (GIO, on every desktop that runs Qt).
  pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
endif()
