// The real main window as the program opens it (scan behind the scan window, then the
// dialog) on the sample card beside the test program, with a profile folder of its own.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "app/main_window.h"
#include "app/options.h"
#include "common/app_flags.h"
#include "platform/environment.h"
#include "sample_card.h"
#include "scan/file_catalogue.h"
#include "support/temp_dir.h"
#include "ui_driver.h"
#include "win32/main_dialog.h"
#include "win32/win32_window.h"

namespace camdrop::test {

class MainDialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    options_ = Options{};
    card_ = std::make_unique<SampleCard>(ProgramFolder());
    platform::SetEnv("USERPROFILE", profile_.path().c_str());
  }

  void TearDown() override {
    Close();
    TakeQuitMessage();
    options_ = Options{};
  }

  // Starts the program's way: scan behind the scan window, then the main window.
  void Open() {
    window_ = std::make_unique<Win32Window>();
    logic_ = std::make_unique<MainWindow>(*window_, catalogue_, flags_, options_);
    logic_->RunScan();
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES |
                                                     ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
    context_ = std::make_unique<MainDialogContext>(MainDialogContext{*window_, *logic_});
    dialog_ = CreateMainDialog(*context_);
    // Thrown rather than asserted, so that the test ends here.
    if (dialog_ == nullptr) throw std::runtime_error("the main window could not be created");
    ShowWindow(dialog_, SW_SHOW);
  }

  void Close() {
    logic_.reset();  // waits for a job still running
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    dialog_ = nullptr;
  }

  TempDir profile_;
  TempDir destination_;
  Options options_;  // the program's, as its main owns them
  std::unique_ptr<SampleCard> card_;
  FileCatalogue catalogue_;
  AppFlags flags_;
  std::unique_ptr<Win32Window> window_;
  std::unique_ptr<MainWindow> logic_;
  std::unique_ptr<MainDialogContext> context_;
  HWND dialog_ = nullptr;
};

}  // namespace camdrop::test
