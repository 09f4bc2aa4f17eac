# The Windows programs' file properties (VERSIONINFO): resources/version_info.h holds the
# version the resource scripts show; it must be the project's, as four numbers.
if(WIN32)
  enable_language(RC)
  file(STRINGS ${PROJECT_SOURCE_DIR}/resources/version_info.h version_line
       REGEX "^#define CAMDROP_FILE_VERSION_TEXT ")
  set(expected "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
  if(NOT version_line MATCHES "\"${expected}\"")
    message(FATAL_ERROR "resources/version_info.h does not say version ${expected}: ${version_line}")
  endif()
endif()

# camdrop-cli.exe gets a resource script of its own; Camdrop.exe's is camdrop.rc.
function(camdrop_version_info)
  set(resources ${PROJECT_SOURCE_DIR}/resources)
  target_sources(camdrop-cli PRIVATE ${resources}/camdrop-cli.rc)
  set_property(SOURCE ${resources}/camdrop-cli.rc TARGET_DIRECTORY camdrop-cli APPEND PROPERTY
               OBJECT_DEPENDS "${resources}/version_info.h;${resources}/camdrop-cli.exe.manifest")
  set_property(SOURCE ${resources}/camdrop.rc DIRECTORY ${PROJECT_SOURCE_DIR}/src/win32
               APPEND PROPERTY OBJECT_DEPENDS ${resources}/version_info.h)
endfunction()
