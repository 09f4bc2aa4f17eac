// The main window as the engine sees it. The main-window logic talks to the window only
// through this port, keyed by the control ids of dialog template 101 (app/control_ids.h);
// the copy job's events reach it through JobWindow (app/job_window.h). Each window front
// end (Win32, Qt) implements it once.
//
// Threading: calls come from the user-interface thread and from the copy job's thread.
// A call made from another thread is carried out on the user-interface thread and returns
// only when it has been carried out (as Win32 SendMessage does), so the order of events is
// kept. Any wait of the user-interface thread for a worker must keep serving such calls.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace camdrop {

// One row's card file, for the picture the front end makes of it.
struct RowPicture {
  int row = 0;
  std::string sourcePath;
  bool isImage = false;
  // A video marked 16:9*: its picture is shown widescreen, as the copy will be.
  bool asWidescreen = false;
};

// What a message box tells, so that a front end can add to a box of one kind (Open Folder
// after a job that copied everything) without reading its caption or its words.
enum class MessageKind {
  Note,           // About, a complaint about a setting, no thread for the job
  JobRefused,     // a check before the job said no
  JobDone,        // a job's end in which every file was copied
  JobIncomplete,  // a job's end in which some files failed
};

class Window {
 public:
  virtual ~Window() = default;

  // Checkboxes (BM_SETCHECK / BM_GETCHECK).
  virtual void SetCheck(int controlId, bool checked) = 0;
  virtual bool IsChecked(int controlId) = 0;

  // Texts of the edit box, static texts and buttons (WM_SETTEXT / WM_GETTEXT).
  virtual void SetText(int controlId, const std::string& text) = 0;
  virtual std::string GetText(int controlId) = 0;

  // EnableWindow.
  virtual void Enable(int controlId, bool enabled) = 0;

  // Progress bar 1005, range 0 to 100 (PBM_SETPOS).
  virtual void SetProgress(int percent) = 0;

  // File list 1002 in report view.
  virtual void DeleteAllRows() = 0;
  virtual void InsertColumn(int column, const std::string& heading, int widthPixels) = 0;
  virtual void InsertRow(int row, const std::string& text) = 0;
  virtual void SetCell(int row, int column, const std::string& text) = 0;
  // The check box of a row (LVS_EX_CHECKBOXES); a row is unchecked when inserted. Space
  // toggles the selected rows' boxes and Ctrl+A selects every row, in the window itself.
  virtual void SetRowChecked(int row, bool checked) = 0;
  virtual bool IsRowChecked(int row) = 0;

  // Message boxes owned by the main window. AskYesNo is true for Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
  // A question with buttons of its own, in order (an '&' marks a button's access key):
  // the first is the default, `escapeButton` the answer of Escape and the close box.
  // Returns the index of the button chosen.
  virtual int AskChoice(const std::string& caption, const std::string& text,
                        const std::vector<std::string>& buttons, int escapeButton) = 0;
  virtual void ShowMessage(MessageKind kind, const std::string& caption,
                           const std::string& text) = 0;

  // A tooltip on a control; `text` may be null (no tooltip).
  virtual void AddTooltip(int controlId, const char* text) = 0;

  // The folder picker. `initialFolder` empty: open at the top. Nothing when cancelled.
  virtual std::optional<std::string> BrowseForFolder(const std::string& initialFolder) = 0;

  // Shows the scan window, runs `scan` on a thread of its own, and serves events (the bar
  // sweeps) until `scanDone` is non-zero; then closes the window. A quit request that arrives
  // meanwhile is kept and takes effect afterwards.
  virtual void RunScanWindow(const std::function<void()>& scan,
                             const std::atomic<int>& scanDone) = 0;

  // Ends the message loop once control returns to it (PostQuitMessage).
  virtual void Quit() = 0;

  // Waits about `duration` while serving the window's events and calls from other threads.
  virtual void ServeEvents(std::chrono::milliseconds duration) = 0;

  // Runs `call` on the user-interface thread once its event loop is reached again
  // (PostMessage); the caller does not wait. Windows without an event loop of their own
  // (the console) drop it: nothing there ever posts.
  virtual void Post(std::function<void()> /*call*/) {}

  // The main window's size in dialog units (MAIN_DIALOG_WIDTH by MAIN_DIALOG_HEIGHT or more).
  // WindowSize is {0, 0} for a window that has no size (the console); SetWindowSize keeps
  // to the template's size at least.
  virtual void SetWindowSize(int /*width*/, int /*height*/) {}
  virtual std::pair<int, int> WindowSize() { return {0, 0}; }

  // Puts the keyboard focus on a control (WM_NEXTDLGCTL). The console has none.
  virtual void Focus(int /*controlId*/) {}

  // Pictures in list 1002, queued through a RowPictureQueue (app/row_picture_queue.h): the
  // front end makes each on that queue's background thread of low priority and shows it in
  // its row once it is made; rows it has a picture for already keep it. Returns at once.
  // StopRowPictures stops that work at once (a job, a rescan, closing); the pictures already shown
  // stay until the rows are deleted.
  virtual void ShowRowPictures(const std::vector<RowPicture>& /*rows*/) {}
  virtual void StopRowPictures() {}

  // Opens a card file in the system's default program (double-click or Enter on a row): a
  // video in the program for MPEG video (the desktop may type the camcorder's .MOD as
  // something else), a still in the one for its own type. When there is none, a box says so.
  virtual void OpenFile(const std::string& /*path*/, bool /*isImage*/) {}

  // A job has ended: when the window is not the active one, the desktop's notification
  // (Linux: the notification service over D-Bus; Windows: a notification-area balloon)
  // shows `summary`. Nothing when the window is active or no such service runs.
  virtual void NotifyJobEnded(const std::string& /*summary*/) {}
};

}  // namespace camdrop
