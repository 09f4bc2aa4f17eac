// camdrop: the Linux program. Loads the options, scans behind the scan window, runs the
// main window until it is closed, saves the options and ends with status 18.
#include <QApplication>

#include "app/settings.h"
#include "qt/program.h"
#include "qt/run_switches.h"
#include "qt/start_options.h"

int main(int argc, char** argv) {
  if (auto status = camdrop::qt::AnswerOnTerminal(argc, argv)) return *status;
  auto application = camdrop::qt::MakeApplication(argc, argv);
  if (!application) return 1;
  const camdrop::qt::RunSwitches switches = camdrop::qt::ReadRunSwitches(argc, argv);
  // Only the main-window logic ends the program, after its own questions.
  QApplication::setQuitOnLastWindowClosed(false);

  camdrop::LoadSettings();
  {
    camdrop::qt::Program program([] { QCoreApplication::exit(0); });
    if (switches.noThumbnails) program.window().TurnPicturesOff();
    program.Open();
    if (!program.window().QuitRequested()) QApplication::exec();
    program.Close();
    camdrop::SaveSettings();
  }
  return 18;
}
