// camdrop: the Linux program. Loads the options, scans behind the scan window, runs the
// main window until it is closed, saves the options and ends with status 18 (1 when an error
// stopped its start).
#include <QApplication>
#include <cstdio>

#include "app/options.h"
#include "app/settings.h"
#include "qt/error_boundary.h"
#include "qt/program.h"
#include "qt/run_switches.h"
#include "qt/start_card.h"
#include "qt/start_options.h"

int main(int argc, char** argv) {
  if (auto status = camdrop::qt::AnswerOnTerminal(argc, argv)) return *status;
  auto application = camdrop::qt::MakeApplication(argc, argv);
  if (!application) return 1;
  const camdrop::qt::RunSwitches switches = camdrop::qt::ReadRunSwitches(argc, argv);
  const camdrop::qt::StartCard start = camdrop::qt::ReadStartCard(argc, argv);
  if (!start.complaint.empty()) std::fprintf(stderr, "%s\n", start.complaint.c_str());
  if (start.refused) return 2;
  // Only the main-window logic ends the program, after its own questions.
  QApplication::setQuitOnLastWindowClosed(false);

  camdrop::Options options;
  camdrop::LoadSettings(options);
  int status = 18;
  {
    camdrop::qt::Program program(options, [] { QCoreApplication::exit(0); });
    if (switches.noThumbnails) program.window().TurnPicturesOff();
    program.logic().SetFirstCard(start.folder);
    try {
      program.Open();
      if (!program.window().QuitRequested()) QApplication::exec();
    } catch (...) {
      // The start, before the event loop's own boundary: shown the same way, then the end.
      camdrop::qt::ShowUncaught(std::current_exception());
      status = 1;
    }
    program.Close();
    camdrop::SaveSettings(options);
  }
  return status;
}
