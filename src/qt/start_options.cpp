#include "qt/start_options.h"

#include "qt/error_boundary.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace camdrop::qt {
namespace {

constexpr const char* kUsage =
    "Usage: camdrop [--help] [--version] [--no-thumbnails] [FOLDER]\n"
    "Copies a camcorder's videos and stills into one folder, in a window.\n"
    "camdrop-cli does the same on the terminal.\n"
    "  --no-thumbnails  no pictures in the list for this run (the settings are kept)\n"
    "FOLDER: a card's folder, searched first (the desktop gives it when a card goes in).\n";

constexpr const char* kNoDisplay =
    "camdrop: no display to open the window on (is DISPLAY or WAYLAND_DISPLAY set?); "
    "camdrop-cli copies without one\n";

// Messages that Qt gives while it looks for a display, held back until it is known whether
// one was found: without one, they are replaced by the program's own line.
struct HeldMessages {
  QtMessageHandler previous = nullptr;
  std::vector<std::pair<QtMsgType, std::string>> messages;
};
HeldMessages* held = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt ends the process after a fatal message: without a display that is the expected end.
    // With a display variable set, Qt's first word on it says why it could not be opened.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
      std::fputs(kNoDisplay, stderr);
    } else {
      const std::string why =
          held->messages.empty() ? text.toStdString() : held->messages.front().second;
      std::fprintf(stderr,
                   "camdrop: no display to open the window on (%s); camdrop-cli copies "
                   "without one\n",
                   why.c_str());
    }
    std::fflush(stderr);
    std::_Exit(1);
  }
  held->messages.emplace_back(type, text.toStdString());
}

}  // namespace

std::optional<int> AnswerOnTerminal(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs("Camdrop " CAMDROP_VERSION "\n", stdout);
      return 0;
    }
  }
  return std::nullopt;
}

std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fputs(kNoDisplay, stderr);
    return nullptr;
  }
  HeldMessages messages;
  held = &messages;
  messages.previous = qInstallMessageHandler(HoldMessage);
  std::unique_ptr<QApplication> application = std::make_unique<Application>(argc, argv);
  qInstallMessageHandler(messages.previous);
  held = nullptr;
  // A display was found: what Qt said on the way is passed on as it would have been.
  for (const auto& [type, text] : messages.messages) {
    const QString line = QString::fromStdString(text);
    switch (type) {
      case QtDebugMsg: qDebug("%s", qPrintable(line)); break;
      case QtInfoMsg: qInfo("%s", qPrintable(line)); break;
      case QtWarningMsg: qWarning("%s", qPrintable(line)); break;
      default: qCritical("%s", qPrintable(line)); break;
    }
  }
  return application;
}

}  // namespace camdrop::qt
