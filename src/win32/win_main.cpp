// Camdrop.exe: loads the options, scans the camcorder behind the scan window, runs the
// main window until it is closed, and saves the options.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <thread>

#include "app/main_window.h"
#include "app/settings.h"
#include "common/app_flags.h"
#include "scan/file_catalogue.h"
#include "win32/app_instance.h"
#include "win32/main_dialog.h"
#include "win32/message_wait.h"
#include "win32/win32_window.h"

namespace {

constexpr int kExitStatus = 18;

// Ends the main-window logic, whose destructor waits for a running copy job, while this
// thread keeps carrying out what the job still sends to the window.
void EndLogicServingWindow(std::unique_ptr<camdrop::MainWindow>& logic) {
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (done == nullptr) {
    logic.reset();
    return;
  }
  std::thread ender([&] {
    logic.reset();
    SetEvent(done);
  });
  camdrop::WaitServingSentMessages(done);
  ender.join();
  CloseHandle(done);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  camdrop::appInstance = instance;
  camdrop::LoadSettings();

  camdrop::FileCatalogue catalogue;
  camdrop::AppFlags flags;
  camdrop::Win32Window window;
  auto logic = std::make_unique<camdrop::MainWindow>(window, catalogue, flags);
  logic->RunScan();

  INITCOMMONCONTROLSEX classes{sizeof classes,
                               ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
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
  camdrop::SaveSettings();
  EndLogicServingWindow(logic);
  return kExitStatus;
}
