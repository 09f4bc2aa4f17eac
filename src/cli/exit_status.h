// The exit statuses of every subcommand, as --help lists them.
#pragma once

namespace camdrop::cli {

inline constexpr int kAllDone = 0;
inline constexpr int kSomeFailed = 1;   // a file failed, or the job was declined; also when
                                        // an error (no memory) stopped the command
inline constexpr int kNothingToDo = 2;  // bad usage, or nothing to work on
// Interrupted: 128 + the signal's number, as shells report it (130 SIGINT, 143 SIGTERM).
inline constexpr int kSignalBase = 128;

inline constexpr const char* kExitStatusHelp =
    "Exit status:\n"
    "  0    all done\n"
    "  1    some file failed, or the job was declined\n"
    "  2    bad usage, or nothing to work on\n"
    "  130  interrupted by Ctrl-C (SIGINT)\n"
    "  143  interrupted by SIGTERM";

}  // namespace camdrop::cli
