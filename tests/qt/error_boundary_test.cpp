// What was thrown on the Linux program's user-interface thread, or by a worker, ends in an
// error box and the program goes on: a throw in a queued call or a timer's slot, one on the
// user-interface thread during a worker's call (thrown again in the worker), one of the scan
// (thrown again once its window has closed), and one that stops a copy job (whose controls
// then come back on).
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>

#include "app/control_ids.h"
#include "app/options.h"
#include "qt/error_boundary.h"
#include "qt/program.h"
#include "qt_test_support.h"
#include "support/temp_dir.h"

using namespace camdrop;
using namespace camdrop::qt;

namespace {

using qt::test::kJobTimeoutMs;
using qt::test::List;

struct Throw {
  const char* note;
  std::function<void()> thrower;
  const char* text;  // of the box
};

std::vector<Throw> Throws() {
  return {
      {"an error with a message", [] { throw std::runtime_error("the card went away"); },
       "the card went away"},
      {"no memory", [] { throw std::bad_alloc(); }, "There is not enough memory to go on."},
      {"not an exception", [] { throw 7; }, "Unexpected error."},
  };
}

}  // namespace

class ErrorBoundaryTest final : public QObject {
  Q_OBJECT

 private slots:
  void init() { options = Options{}; }

  void aThrowInAQueuedCallOrASlotEndsInABoxAndTheLoopGoesOn() {
    Program program(options, {});
    program.Open();
    for (const Throw& t : Throws()) {
      for (bool queued : {true, false}) {
        qt::test::BoxAnswerer boxes;
        if (queued) {
          QMetaObject::invokeMethod(&program.window(), t.thrower, Qt::QueuedConnection);
        } else {
          QTimer::singleShot(0, &program.dialog(), t.thrower);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.Seen().empty(), kJobTimeoutMs);
        QCOMPARE(boxes.Seen().front().caption, QStringLiteral("Camdrop"));
        QCOMPARE(boxes.Seen().front().text, QString::fromUtf8(t.text));
        // The loop still serves what comes next.
        bool served = false;
        QMetaObject::invokeMethod(
            &program.window(), [&served] { served = true; }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(served, kJobTimeoutMs);
        QCOMPARE(boxes.Seen().size(), std::size_t{1});
      }
    }
  }

  void aThrowDuringAWorkersCallIsThrownAgainInTheWorker() {
    Program program(options, {});
    program.Open();
    auto* destination = qobject_cast<QLineEdit*>(program.dialog().Control(IDC_DESTINATION));
    QVERIFY(destination != nullptr);
    connect(destination, &QLineEdit::textChanged, this, [](const QString& text) {
      if (text == QStringLiteral("refused")) throw std::runtime_error("the field refused it");
    });
    qt::test::BoxAnswerer boxes;
    std::string caught;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
      try {
        program.window().SetText(IDC_DESTINATION, "refused");
      } catch (const std::runtime_error& error) {
        caught = error.what();
      }
      finished = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(finished.load(), kJobTimeoutMs);
    worker.join();
    QCOMPARE(caught, std::string("the field refused it"));
    // The worker had it, not the user-interface thread's boundary.
    QTest::qWait(100);
    QVERIFY(boxes.Seen().empty());
  }

  void aScanThatThrowsEndsItsWindowAndThrowsOnTheUserInterfaceThread() {
    Program program(options, {});
    program.Open();
    std::atomic<int> scanDone{0};
    std::string caught;
    try {
      program.window().RunScanWindow([] { throw std::runtime_error("the card went away"); },
                                     scanDone);
    } catch (const std::runtime_error& error) {
      caught = error.what();
    }
    QCOMPARE(caught, std::string("the card went away"));
  }

  void aThrowThatStopsACopyJobEndsInABoxAndTheControlsComeBack() {
    camdrop::test::TempDir card, destination;
    card.Write("DCIM/100JVC/PIC_0001.JPG", "still");
    options.destination = destination.path();
    Program program(options, {});
    program.logic().SetFirstCard(card.path());
    program.Open();
    QVERIFY(List(program).topLevelItemCount() >= 1);
    // The row's "Done" is set from the job's thread, outside any one file's step.
    bool thrown = false;
    connect(&List(program), &QTreeWidget::itemChanged, this,
            [&thrown](QTreeWidgetItem* item, int column) {
              if (thrown || column != 2 || item->text(2) != QStringLiteral("Done")) return;
              thrown = true;
              throw std::runtime_error("the list could not be updated");
            });
    qt::test::BoxAnswerer boxes;

    program.logic().OnCommand(IDC_COPY);
    QTRY_VERIFY_WITH_TIMEOUT(boxes.SawCaption(QStringLiteral("Camdrop")), kJobTimeoutMs);
    QCOMPARE(boxes.Seen().back().text, QStringLiteral("the list could not be updated"));
    QTRY_COMPARE_WITH_TIMEOUT(program.flags().copyInProgress.load(), 0, kJobTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(program.dialog().Control(IDC_COPY)->isEnabled(), kJobTimeoutMs);
    QVERIFY(program.dialog().Control(IDC_BROWSE)->isEnabled());
    // The job stopped before its end: no box of its own.
    QVERIFY(!boxes.SawCaption(QStringLiteral("Success")));
  }

 private:
  Options options;  // the program's, as its main owns them
};

// The program's own application, whose notify is the boundary under test.
int main(int argc, char** argv) {
  camdrop::qt::Application application(argc, argv);
  ErrorBoundaryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "error_boundary_test.moc"
