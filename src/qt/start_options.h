// What camdrop does before it has a window: --help and --version answer on the terminal,
// and a start without a display says so in one line instead of aborting.
#pragma once

#include <QApplication>
#include <memory>
#include <optional>

namespace camdrop::qt {

// For --help or --version: prints the answer to standard output and gives the exit status;
// nothing for every other command line, which then opens the window.
std::optional<int> AnswerOnTerminal(int argc, char** argv);

// The application on the desktop's display; when none can be reached, nothing, after one
// line on standard error.
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv);

}  // namespace camdrop::qt
