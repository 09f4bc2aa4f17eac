// camdrop: the Linux program. Loads the options, scans behind the scan window, runs the
// main window until it is closed, saves the options and ends with status 18.
#include <QApplication>

#include "app/settings.h"
#include "qt/program.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Only the main-window logic ends the program, after its own questions.
  QApplication::setQuitOnLastWindowClosed(false);

  camdrop::LoadSettings();
  {
    camdrop::qt::Program program([] { QCoreApplication::exit(0); });
    program.Open();
    if (!program.window().QuitRequested()) QApplication::exec();
    program.Close();
    camdrop::SaveSettings();
  }
  return 18;
}
