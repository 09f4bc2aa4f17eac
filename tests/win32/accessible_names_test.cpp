// The names a screen reader reads for the main window's list, progress bar and destination
// field, read through the system's accessibility interfaces on the real window.
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>

#include "app/control_ids.h"
#include "app/main_window.h"
#include "app/options.h"
#include "common/app_flags.h"
#include "platform/environment.h"
#include "scan/file_catalogue.h"
#include "support/temp_dir.h"
#include "win32/main_dialog.h"
#include "win32/win32_window.h"

namespace camdrop {
namespace {

// Whether this system's accessibility takes names set as a window's property at all.
bool TakesAnnotatedNames() {
  // A bare STATIC window, never shown, takes the trial name, so no window under test is touched.
  HWND scratch = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
  IAccPropServices* services = nullptr;
  // This needs COM initialised on the calling thread, which the test does before it calls here.
  bool takes =
      SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IAccPropServices, reinterpret_cast<void**>(&services)));
  if (takes) {
    // Creating the service proves too little, since the call that sets a name can itself fail; its
    // result replaces the first one.
    takes = SUCCEEDED(services->SetHwndPropStr(scratch, static_cast<DWORD>(OBJID_CLIENT),
                                               CHILDID_SELF, PROPID_ACC_NAME, L"probe"));
    services->Release();
  }
  DestroyWindow(scratch);
  return takes;
}

// A control without an accessible object yields a text in parentheses that matches no expected
// name, so the comparison fails and shows the cause. A control without a name yields an empty
// string.
std::wstring AccessibleNameOf(HWND control) {
  IAccessible* accessible = nullptr;
  if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&accessible)))) {
    return L"(no accessible object)";
  }
  // CHILDID_SELF asks for the control's own name, not that of an element inside it such as a list
  // row.
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::wstring text;
  // Compared with S_OK because S_FALSE, the answer for an object without a name, also counts as
  // success.
  if (accessible->get_accName(self, &name) == S_OK && name != nullptr) text = name;
  // The caller owns the returned string; SysFreeString accepts null, so the nameless case needs no
  // branch.
  SysFreeString(name);
  accessible->Release();
  return text;
}

TEST(AccessibleNames, TheListTheProgressBarAndTheDestinationAreNamed) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (!TakesAnnotatedNames()) {
    // GTEST_SKIP returns from the test, so COM is closed here first.
    CoUninitialize();
    GTEST_SKIP() << "this system's accessibility takes no names set as a window's property "
                    "(IAccPropServices::SetHwndPropStr fails)";
  }
  test::TempDir profile;
  platform::SetEnv("USERPROFILE", profile.path().c_str());
  Options options;
  FileCatalogue catalogue;
  AppFlags flags;
  Win32Window window;
  {
    // The inner block ends the life of logic before CoUninitialize, while window, declared
    // outside, outlives it.
    MainWindow logic(window, catalogue, flags, options);
    // The list view and progress bar classes must be registered before the dialog is created, or
    // its template's controls could not be made.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
    MainDialogContext context{window, logic};
    HWND dialog = CreateMainDialog(context);
    ASSERT_NE(dialog, nullptr);
    const struct {
      int id;
      const wchar_t* name;
    } expected[] = {
        {IDC_DESTINATION, L"Destination Folder"},
        {IDC_FILE_LIST, L"Files on the card"},
        {IDC_PROGRESS, L"Copy progress"},
    };
    // EXPECT rather than ASSERT lets one wrong name leave the other controls checked; the id tells
    // which one failed.
    for (const auto& control : expected) {
      EXPECT_EQ(AccessibleNameOf(GetDlgItem(dialog, control.id)), control.name) << control.id;
    }
    DestroyWindow(dialog);
  }
  CoUninitialize();
}

}  // namespace
}  // namespace camdrop
