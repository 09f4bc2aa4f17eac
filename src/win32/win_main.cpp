// Camdrop.exe [CARD]: loads the options, scans the camcorder (CARD first) behind the scan
// window, runs the main window until it is closed, and saves the options.
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "app/main_window.h"
#include "app/options.h"
#include "app/settings.h"
#include "common/app_flags.h"
#include "scan/file_catalogue.h"
#include "win32/app_instance.h"
#include "win32/card_argument.h"
#include "win32/main_dialog.h"
#include "win32/win32_window.h"

constexpr int kExitStatus = 18;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  camdrop::appInstance = instance;
  camdrop::Options options;
  camdrop::LoadSettings(options);

  camdrop::FileCatalogue catalogue;
  camdrop::AppFlags flags;
  camdrop::Win32Window window;
  auto logic = std::make_unique<camdrop::MainWindow>(window, catalogue, flags, options);
  // The card AutoPlay started the program for is searched before every other place.
  logic->SetFirstCard(camdrop::CardFolderArgument());
  logic->RunScan();

  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES |
                                                   ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);

  camdrop::MainDialogContext context{window, *logic};
  HWND dialog = camdrop::CreateMainDialog(context);
  if (dialog == nullptr) {
    MessageBoxA(nullptr, "The main window could not be created.", "Camdrop", MB_OK | MB_ICONERROR);
    return 1;
  }
  SetWindowTextA(dialog, "Camdrop " CAMDROP_VERSION);
  ShowWindow(dialog, SW_SHOW);

  camdrop::RunMessageLoop(dialog);
  camdrop::SaveSettings(options);
  // The logic waits here for a copy job still ending, serving what the job sends meanwhile.
  logic.reset();
  return kExitStatus;
}
