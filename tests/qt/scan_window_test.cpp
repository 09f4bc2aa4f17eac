// The scan window and the wait behind it: the sweep, the window's look, events served
// while the scan runs, and a quit request kept until the scan is over.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "qt/main_dialog.h"
#include "qt/qt_window.h"
#include "qt/scan_window.h"
#include "qt_test_support.h"

using namespace camdrop::qt;
using namespace std::chrono_literals;

namespace {

ScanWindow* OpenScanWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<ScanWindow*>(widget);
    if (window != nullptr && window->isVisible()) return window;
  }
  return nullptr;
}

}  // namespace

class ScanWindowTest final : public QObject {
  Q_OBJECT

 private slots:
  void barSweepsAndWraps() {
    ScanWindow window;
    QCOMPARE(window.Bar()->value(), 0);
    QCOMPARE(window.Bar()->minimum(), 0);
    QCOMPARE(window.Bar()->maximum(), 100);
    QCOMPARE(window.Timer().interval(), 100);
    for (int expected = 2; expected <= 100; expected += 2) {
      window.Tick();
      QCOMPARE(window.Bar()->value(), expected);
    }
    window.Tick();
    QCOMPARE(window.Bar()->value(), 2);
  }

  void theBarIsNamedForAScreenReader() {
    ScanWindow window;
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window.Bar());
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Scan Progress"));
    QVERIFY(!bar->text(QAccessible::Description).isEmpty());
  }

  void looksLikeTemplate103() {
    ScanWindow window;
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    bool sawText = false, sawPicture = false;
    for (QLabel* label : window.findChildren<QLabel*>()) {
      if (!label->pixmap().isNull()) sawPicture = true;
      if (label->text() == QStringLiteral("Retrieving the file list from the \ncamcorder."))
        sawText = true;
    }
    QVERIFY(sawText);
    QVERIFY(sawPicture);
  }

  void waitServesEventsUntilTheScanIsDone() {
    MainDialog dialog;
    int quits = 0;
    QtWindow port(dialog, [&] { ++quits; });
    std::atomic<int> scanDone{0};
    std::atomic<bool> served{false};
    bool windowShown = false;
    int lastPosition = 0;

    // Events keep flowing during the scan: a timer of the main window, then a quit.
    QTimer::singleShot(50, &dialog, [&] {
      served = true;
      if (ScanWindow* window = OpenScanWindow()) {
        windowShown = true;
        test::SaveScreenshot(*window, QStringLiteral("scan-window-linux"));
      }
      port.Quit();
    });
    port.RunScanWindow(
        [&] {
          while (!served) std::this_thread::sleep_for(5ms);
          std::this_thread::sleep_for(300ms);  // a few ticks of the bar
          scanDone = 1;
        },
        scanDone);
    if (ScanWindow* window = OpenScanWindow()) lastPosition = window->Bar()->value();
    QVERIFY(served);
    QVERIFY(windowShown);
    QCOMPARE(lastPosition, 0);  // closed: no window is left showing
    QVERIFY(port.QuitRequested());
    QCOMPARE(quits, 1);  // kept during the scan, carried out once after it
  }

  void scanDoneBeforeTheWindowShowsStillReturns() {
    MainDialog dialog;
    QtWindow port(dialog, {});
    std::atomic<int> scanDone{1};
    bool ran = false;
    port.RunScanWindow([&] { ran = true; }, scanDone);
    QTRY_VERIFY(ran);
    QVERIFY(OpenScanWindow() == nullptr);
  }
};

QTEST_MAIN(ScanWindowTest)
#include "scan_window_test.moc"
