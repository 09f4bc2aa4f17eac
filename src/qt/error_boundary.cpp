/*
 * Turns an exception from an event handler into a message box, or into a line on stderr when a box
 * is already up or can't be shown.
 */
#include "qt/error_boundary.h"

#include <QMessageBox>
#include <cstdio>

#include "app/uncaught_error.h"

namespace camdrop::qt {

void ShowUncaught(const std::exception_ptr& failure) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Camdrop"),
                  QString::fromUtf8(UncaughtErrorText(failure)), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    if (showing_) {
      // The box itself failed (no memory for it, most likely): the terminal is told.
      std::fprintf(stderr, "camdrop: %s\n", UncaughtErrorText(failure));
      return false;
    }
    // The box runs an event loop of its own that comes back into notify; without the flag, a
    // handler that keeps throwing would stack box upon box.
    showing_ = true;
    try {
      ShowUncaught(failure);
    } catch (...) {
      std::fprintf(stderr, "camdrop: %s\n", UncaughtErrorText(failure));
    }
    showing_ = false;
  }
  return false;
}

}  // namespace camdrop::qt
