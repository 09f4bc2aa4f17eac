// The Window port on Qt widgets. A call from another thread is queued to the user-interface
// thread and returns when that thread has carried it out, throwing in the caller what it
// threw there; after Close() such calls return at once without effect, so that the program
// can end and wait for a worker that is still busy without either waiting on the other.
#pragma once

#include <QObject>
#include <QThread>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <variant>

#include "app/window.h"
#include "qt/row_pictures.h"

namespace camdrop::qt {

class MainDialog;

class QtWindow final : public QObject, public Window {
  Q_OBJECT

 public:
  // `quit` ends the program's event loop; it runs once the quit request can take effect.
  QtWindow(MainDialog& dialog, std::function<void()> quit);
  ~QtWindow() override;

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
  void ShowMessage(MessageKind kind, const std::string& caption, const std::string& text) override;
  void AddTooltip(int controlId, const char* text) override;
  std::optional<std::string> BrowseForFolder(const std::string& initialFolder) override;
  void RunScanWindow(const std::function<void()>& scan, const std::atomic<int>& scanDone) override;
  void Quit() override;
  void ServeEvents(std::chrono::milliseconds duration) override;
  void Post(std::function<void()> call) override;
  void Focus(int controlId) override;
  void SetWindowSize(int width, int height) override;
  std::pair<int, int> WindowSize() override;
  void ShowRowPictures(const std::vector<RowPicture>& rows) override;
  void StopRowPictures() override;
  void OpenFile(const std::string& path, bool isImage) override;
  void NotifyJobEnded(const std::string& summary) override;

  // For this run only (camdrop --no-thumbnails): the list shows no pictures, whatever the
  // settings say. Call before the list is filled.
  void TurnPicturesOff() { picturesOff_ = true; }
  RowPictures& Pictures() { return *pictures_; }

  bool QuitRequested() const { return quitRequested_; }

  // From now on calls from other threads are dropped. Call on the user-interface thread.
  void Close();

 private:
  template <typename Call>
  auto OnUiThread(Call call) -> decltype(call());

  MainDialog& dialog_;
  std::function<void()> quit_;
  bool quitRequested_ = false;
  int scanWaits_ = 0;  // nested scan windows; a quit waits until the last has closed
  bool picturesOff_ = false;
  std::unique_ptr<RowPictures> pictures_;

  std::mutex mutex_;
  std::condition_variable carriedOut_;
  bool closed_ = false;
};

template <typename Call>
auto QtWindow::OnUiThread(Call call) -> decltype(call()) {
  using Result = decltype(call());
  using Stored = std::conditional_t<std::is_void_v<Result>, std::monostate, Result>;
  if (QThread::currentThread() == thread()) return call();

  struct Pending {
    std::optional<Stored> result;
    std::exception_ptr failure;  // what the call threw, thrown again on the caller's thread
    bool finished = false;
  };
  auto pending = std::make_shared<Pending>();
  std::unique_lock lock(mutex_);
  if (!closed_) {
    QMetaObject::invokeMethod(
        this,
        [this, call = std::move(call), pending]() mutable {
          {
            std::lock_guard check(mutex_);
            if (closed_) return;
          }
          std::optional<Stored> value;
          std::exception_ptr failure;
          try {
            if constexpr (std::is_void_v<Result>) {
              call();
              value.emplace();
            } else {
              value.emplace(call());
            }
          } catch (...) {
            failure = std::current_exception();
          }
          {
            std::lock_guard done(mutex_);
            pending->result = std::move(value);
            pending->failure = failure;
            pending->finished = true;
          }
          carriedOut_.notify_all();
        },
        Qt::QueuedConnection);
    carriedOut_.wait(lock, [&] { return pending->finished || closed_; });
  }
  if (pending->failure) std::rethrow_exception(pending->failure);
  if constexpr (!std::is_void_v<Result>) {
    return pending->result ? std::move(*pending->result) : Result{};
  }
}

}  // namespace camdrop::qt
