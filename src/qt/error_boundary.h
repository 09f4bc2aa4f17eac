// The one place where an exception ends on the Linux program's user-interface thread. Qt's
// event loop is no place for a throw: every event, every slot and every queued call (calls
// from worker threads included) is delivered through Application::notify, which catches
// what a handler threw and shows it in a box; the loop then goes on. Worker threads carry
// what they threw to the user-interface thread (QtWindow, MainWindow), where it ends here.
#pragma once

#include <QApplication>
#include <exception>

namespace camdrop::qt {

// Shows what stopped an operation in a modal box captioned "Camdrop" over the active
// window, with an error icon and OK.
void ShowUncaught(const std::exception_ptr& failure);

class Application final : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  bool showing_ = false;  // a box of ShowUncaught is up: a throw meanwhile goes to stderr
};

}  // namespace camdrop::qt
