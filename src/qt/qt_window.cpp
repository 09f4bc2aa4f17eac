/*
 * Carries out the logic's requests on the main dialog's widgets. Methods that touch widgets hand a
 * lambda to OnUiThread, which runs it directly on the widgets' thread, or queues it there and
 * blocks the caller until it is done. Controls are looked up by id at each call and cast to the
 * type needed, so an unknown id does nothing or yields an empty value. RunScanWindow and Quit
 * share quitRequested_ and scanWaits_, which hold back the program's end while a scan runs; Close
 * releases blocked callers through closed_.
 */
#include "qt/qt_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>
#include <thread>

#include "app/control_ids.h"
#include "qt/desktop_notification.h"
#include "qt/dialog_builder.h"
#include "qt/dialog_units.h"
#include "qt/folder_picker.h"
#include "qt/main_dialog.h"
#include "qt/message_box.h"
#include "qt/scan_window.h"
#include "qt/tooltip.h"
#include "scan/scan_thread.h"

namespace camdrop::qt {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Windows message boxes break lines at CR LF; Qt at the line feed alone.
QString MessageText(const std::string& text) { return TemplateText(text.c_str()); }

}  // namespace

// The dialog must already hold its file list as a QTreeWidget, because the row pictures take a
// reference to it.
QtWindow::QtWindow(MainDialog& dialog, std::function<void()> quit)
    : dialog_(dialog),
      quit_(std::move(quit)),
      pictures_(std::make_unique<RowPictures>(
          *qobject_cast<QTreeWidget*>(dialog.Control(IDC_FILE_LIST)))) {}

QtWindow::~QtWindow() = default;

void QtWindow::SetCheck(int controlId, bool checked) {
  // The arguments are captured by value here and in the methods below: Close() can release a
  // waiting caller while its call is still running, and references to the caller's variables would
  // then dangle.
  OnUiThread([&, controlId, checked] {
    if (auto* box = qobject_cast<QAbstractButton*>(dialog_.Control(controlId)))
      box->setChecked(checked);
  });
}

// A worker that calls after Close() gets false, the same answer as for a control that doesn't
// exist.
bool QtWindow::IsChecked(int controlId) {
  return OnUiThread([&, controlId] {
    auto* box = qobject_cast<QAbstractButton*>(dialog_.Control(controlId));
    return box != nullptr && box->isChecked();
  });
}

void QtWindow::SetText(int controlId, const std::string& text) {
  OnUiThread([&, controlId, text] {
    QWidget* control = dialog_.Control(controlId);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      // A different text makes the dialog's command handler run before this line returns.
      edit->setText(FromUtf8(text));
      // Shows the start of a text longer than the box, such as a long path.
      edit->setCursorPosition(0);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      button->setText(FromUtf8(text));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
      label->setText(FromUtf8(text));
    }
  });
}

std::string QtWindow::GetText(int controlId) {
  return OnUiThread([&, controlId]() -> std::string {
    QWidget* control = dialog_.Control(controlId);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text().toStdString();
    return {};
  });
}

void QtWindow::Enable(int controlId, bool enabled) {
  OnUiThread([&, controlId, enabled] {
    if (QWidget* control = dialog_.Control(controlId)) control->setEnabled(enabled);
    // The destination changes by Browse or by typing: the edit box takes typing when
    // Browse can be clicked (not during a job), and stays readable and focusable meanwhile.
    if (controlId == IDC_BROWSE) {
      if (auto* edit = qobject_cast<QLineEdit*>(dialog_.Control(IDC_DESTINATION))) {
        edit->setReadOnly(!enabled);
      }
    }
  });
}

void QtWindow::SetProgress(int percent) {
  OnUiThread([&, percent] {
    if (auto* bar = qobject_cast<QProgressBar*>(dialog_.Control(IDC_PROGRESS))) {
      // A Windows bar clamps its position to its range; so does this one.
      bar->setValue(std::clamp(percent, bar->minimum(), bar->maximum()));
    }
  });
}

void QtWindow::DeleteAllRows() {
  OnUiThread([&] {
    if (auto* list = qobject_cast<QTreeWidget*>(dialog_.Control(IDC_FILE_LIST))) list->clear();
  });
}

// Reads the headings back and sets them all again with the new one in place: "X" at 1 among A, B
// gives A, X, B, and a position of 5 over two columns becomes 2. Only headings move; cells of
// existing rows keep their index, so columns belong in the list before its rows.
void QtWindow::InsertColumn(int column, const std::string& heading, int widthPixels) {
  OnUiThread([&, column, heading, widthPixels] {
    auto* list = qobject_cast<QTreeWidget*>(dialog_.Control(IDC_FILE_LIST));
    if (list == nullptr) return;
    QTreeWidgetItem* header = list->headerItem();
    const int count = list->columnCount();
    const int at = std::clamp(column, 0, count);
    QStringList headings;
    for (int i = 0; i < count; ++i) headings << header->text(i);
    headings.insert(at, FromUtf8(heading));
    list->setColumnCount(count + 1);
    list->setHeaderLabels(headings);
    list->setColumnWidth(at, ScaledColumnWidth(BaseUnitsOf(dialog_.font()), widthPixels));
  });
}

void QtWindow::InsertRow(int row, const std::string& text) {
  OnUiThread([&, row, text] {
    auto* list = qobject_cast<QTreeWidget*>(dialog_.Control(IDC_FILE_LIST));
    if (list == nullptr) return;
    auto* item = new QTreeWidgetItem(QStringList{FromUtf8(text)});
    // The whole path, which the column may show cut in its middle.
    item->setToolTip(0, FromUtf8(text));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a check box only for an item whose check state has been set; the flag alone shows
    // none.
    item->setCheckState(0, Qt::Unchecked);
    // Clamped, so a row past the end is appended and a negative one goes first. The list owns the
    // item from here on.
    list->insertTopLevelItem(std::clamp(row, 0, list->topLevelItemCount()), item);
  });
}

// A row or column outside the list is ignored, where InsertRow would clamp it.
void QtWindow::SetCell(int row, int column, const std::string& text) {
  OnUiThread([&, row, column, text] {
    auto* list = qobject_cast<QTreeWidget*>(dialog_.Control(IDC_FILE_LIST));
    if (list == nullptr || column < 0 || column >= list->columnCount()) return;
    if (QTreeWidgetItem* item = list->topLevelItem(row)) item->setText(column, FromUtf8(text));
  });
}

void QtWindow::SetRowChecked(int row, bool checked) {
  OnUiThread([&, row, checked] {
    auto* list = qobject_cast<QTreeWidget*>(dialog_.Control(IDC_FILE_LIST));
    if (list == nullptr) return;
    if (QTreeWidgetItem* item = list->topLevelItem(row)) {
      item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
  });
}

bool QtWindow::IsRowChecked(int row) {
  return OnUiThread([&, row] {
    auto* list = qobject_cast<QTreeWidget*>(dialog_.Control(IDC_FILE_LIST));
    QTreeWidgetItem* item = list == nullptr ? nullptr : list->topLevelItem(row);
    return item != nullptr && item->checkState(0) == Qt::Checked;
  });
}

bool QtWindow::AskYesNo(const std::string& caption, const std::string& text) {
  return OnUiThread([&, caption, text] {
    QMessageBox box(QMessageBox::NoIcon, FromUtf8(caption), MessageText(text),
                    QMessageBox::Yes | QMessageBox::No, &dialog_);
    box.setDefaultButton(QMessageBox::Yes);
    // Closing the box counts as No, and so does a worker's question after Close().
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  });
}

int QtWindow::AskChoice(const std::string& caption, const std::string& text,
                        const std::vector<std::string>& buttons, int escapeButton) {
  return OnUiThread([&, caption, text, buttons, escapeButton] {
    return AskWithButtons(dialog_, FromUtf8(caption), MessageText(text), buttons, escapeButton);
  });
}

void QtWindow::ShowMessage(MessageKind kind, const std::string& caption, const std::string& text) {
  OnUiThread([&, kind, caption, text] {
    // The copies' folder, which the job's controls kept as it was while it ran.
    auto* destination = qobject_cast<QLineEdit*>(dialog_.Control(IDC_DESTINATION));
    ShowMessageBox(dialog_, kind, FromUtf8(caption), MessageText(text),
                   destination != nullptr ? destination->text() : QString());
  });
}

// Only the pointer is captured, unlike the strings elsewhere, so the text must stay valid until
// the call has run, as a literal does.
void QtWindow::AddTooltip(int controlId, const char* text) {
  OnUiThread([&, controlId, text] {
    // Qualified because the plain name would find this member function first.
    if (QWidget* control = dialog_.Control(controlId)) qt::AddTooltip(*control, text);
  });
}

std::optional<std::string> QtWindow::BrowseForFolder(const std::string& initialFolder) {
  return OnUiThread([&, initialFolder] { return qt::BrowseForFolder(&dialog_, initialFolder); });
}

// Runs `scan` on its own thread and serves events here until it is over. Call it on the
// user-interface thread, since it creates a window. `scanDone` must become nonzero by the time
// `scan` returns normally, or the loop doesn't end; a scan that throws ends it through `failed`.
void QtWindow::RunScanWindow(const std::function<void()>& scan, const std::atomic<int>& scanDone) {
  ScanWindow window;
  window.Open();
  ++scanWaits_;
  // What stopped the scan is thrown again here, on the user-interface thread.
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
  std::thread scanner = StartScanThread([&] {
    try {
      scan();
    } catch (...) {
      // Stored before the flag is set, and read only after the join, so the plain pointer needs no
      // lock.
      failure = std::current_exception();
      failed = true;
    }
    // Wakes the loop below at once instead of at the next tick.
    QMetaObject::invokeMethod(
        &window, [] {}, Qt::QueuedConnection);
  });
  // The main window stays served meanwhile: its painting, its input and a close request.
  while (scanDone.load() == 0 && !failed) {
    // Sleeps until an event arrives rather than spinning; hence the empty call the scanner queues
    // when it ends.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  // The thread uses this function's local variables by reference, so it must have ended before
  // they go.
  if (scanner.joinable()) scanner.join();
  window.hide();
  --scanWaits_;
  // Scans can nest, as events are served above. With two open, a quit asked for in the inner one
  // finds the count at 1 when that ends and waits; the outer one brings it to 0 and quits.
  if (quitRequested_ && scanWaits_ == 0 && quit_) quit_();
  // Thrown last: leaving earlier would keep scanWaits_ above zero and hold back later quits.
  if (failure) std::rethrow_exception(failure);
}

void QtWindow::Quit() {
  OnUiThread([&] {
    // Stays set, so that main can skip exec() when the request came before the event loop began;
    // an exit asked for then would have no effect on it.
    quitRequested_ = true;
    // During a scan the request is kept; the scan window's end carries it out.
    if (scanWaits_ == 0 && quit_) quit_();
  });
}

void QtWindow::ServeEvents(std::chrono::milliseconds duration) {
  // A worker has no widgets to serve, so it just sleeps.
  if (QThread::currentThread() != thread()) {
    std::this_thread::sleep_for(duration);
    return;
  }
  // Clicks and other events are handled inside this loop, so the caller's own handlers may be
  // entered again before it returns.
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  // Once the application is quitting no event loop runs any more: serve what is there
  // and wait out the time instead.
  if (loop.exec() == -1) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(duration);
  }
}

// Always queued, even from the user-interface thread, so the call runs after the current handler
// has returned to the event loop. It doesn't wait, and Close() doesn't stop it.
void QtWindow::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void QtWindow::Focus(int controlId) {
  OnUiThread([&, controlId] {
    if (QWidget* control = dialog_.Control(controlId)) control->setFocus(Qt::OtherFocusReason);
  });
}

void QtWindow::SetWindowSize(int width, int height) {
  OnUiThread([&, width, height] { dialog_.SetSizeInDialogUnits(QSize(width, height)); });
}

// In dialog units, not pixels, to match SetWindowSize. A worker gets 0 by 0 after Close().
std::pair<int, int> QtWindow::WindowSize() {
  return OnUiThread([&] {
    const QSize size = dialog_.SizeInDialogUnits();
    return std::pair<int, int>(size.width(), size.height());
  });
}

void QtWindow::NotifyJobEnded(const std::string& summary) {
  OnUiThread([&, summary] {
    // A user who is in Camdrop sees the box that follows; one who is elsewhere is told.
    if (QApplication::activeWindow() == nullptr) SendDesktopNotification(FromUtf8(summary));
  });
}

void QtWindow::Close() {
  {
    // Set under the lock, so a worker can't test the flag, miss the wake-up and then sleep for
    // good. Nothing clears it again.
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  // Wakes all waiting workers, since each waits on this one condition for its own call.
  carriedOut_.notify_all();
}

}  // namespace camdrop::qt
