// The Window port on a Win32 dialog: each call is a message to a control of the main
// window. Calls from other threads are sent to the dialog as kRunOnUiThread and carried
// out by MainDialogProc, so the caller resumes only once the call has been carried out.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "app/window.h"
#include "win32/job_balloon.h"

namespace camdrop {

class RowPictures;

// Private messages of the main window. kRunOnUiThread: lParam points to a
// std::function<void()> to run. kRunPosted: the same, made with new, which the window
// deletes once it has run. kVolumesChanged: a volume came or went (posted on WM_DEVICECHANGE,
// so that the rescan does not hold up the system's broadcast).
inline constexpr UINT kRunOnUiThread = WM_APP + 1;
inline constexpr UINT kRunPosted = WM_APP + 2;
inline constexpr UINT kVolumesChanged = WM_APP + 3;

// A list column width given for the template font at 96 DPI (6 pixels a character), for
// `dialog` as it is shown: scaled by its dialog base units, which grow with the window's DPI
// and with the font, so that the columns keep their share of the list.
int ScaledColumnWidth(HWND dialog, int widthPixels);

class Win32Window final : public Window {
 public:
  // To be made on the user-interface thread.
  Win32Window();
  // Ends the pictures' thread before the window goes.
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // The main window's dialog, once it exists (set from WM_INITDIALOG).
  void Attach(HWND dialog) { dialog_ = dialog; }
  HWND handle() const { return dialog_; }

  void SetCheck(int controlId, bool checked) override;
  bool IsChecked(int controlId) override;
  void SetText(int controlId, const std::string& text) override;
  std::string GetText(int controlId) override;
  void Enable(int controlId, bool enabled) override;
  void SetProgress(int percent) override;
  void DeleteAllRows() override;
  void InsertColumn(int column, const std::string& heading, int widthPixels) override;
  void InsertRow(int row, const std::string& text) override;
  void SetCell(int row, int column, const std::string& text) override;
  void SetRowChecked(int row, bool checked) override;
  bool IsRowChecked(int row) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  int AskChoice(const std::string& caption, const std::string& text,
                const std::vector<std::string>& buttons, int escapeButton) override;
  void SetWindowSize(int width, int height) override;
  std::pair<int, int> WindowSize() override;
  void ShowMessage(MessageKind kind, const std::string& caption, const std::string& text) override;
  void AddTooltip(int controlId, const char* text) override;
  std::optional<std::string> BrowseForFolder(const std::string& initialFolder) override;
  void RunScanWindow(const std::function<void()>& scan, const std::atomic<int>& scanDone) override;
  void Quit() override;
  void ServeEvents(std::chrono::milliseconds duration) override;
  void Post(std::function<void()> call) override;
  void Focus(int controlId) override;
  void NotifyJobEnded(const std::string& summary) override;
  void ShowRowPictures(const std::vector<RowPicture>& rows) override;
  void StopRowPictures() override;
  void OpenFile(const std::string& path, bool isImage) override;

 private:
  // Runs `call` on the user-interface thread and returns when it has run; exceptions are
  // carried back to the caller.
  void OnUiThread(const std::function<void()>& call);

  DWORD uiThread_;
  HWND dialog_ = nullptr;
  JobBalloon balloon_;                     // removed with this window
  std::unique_ptr<RowPictures> pictures_;  // made with the first pictures asked for
};

}  // namespace camdrop
