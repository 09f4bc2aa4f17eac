// The version both Windows programs show in their file properties. CMakeLists.txt checks
// that it agrees with the project's version.
#pragma once

#define CAMDROP_FILE_VERSION 1, 5, 0, 0
#define CAMDROP_FILE_VERSION_TEXT "1.5.0.0"
#define CAMDROP_COPYRIGHT_TEXT "Copyright (c) 2026 The Camdrop developers. MIT licence."
