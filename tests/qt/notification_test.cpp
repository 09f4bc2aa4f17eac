// The desktop notification at a job's end, sent to a notification service on a session bus
// of the test's own (dbus-run-session): the summary when no Camdrop window is active, nothing
// while the window is, and nothing, with the job ending as before, when no service runs.
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "app/control_ids.h"
#include "app/options.h"
#include "qt/desktop_notification.h"
#include "qt/program.h"
#include "qt_test_support.h"
#include "support/temp_dir.h"

using namespace camdrop;
using namespace camdrop::qt;

namespace {

using qt::test::kJobTimeoutMs;
using qt::test::List;

// The line the listener writes for a notification with `body`.
QString NotificationLine(const char* body) {
  return QStringLiteral("Camdrop\tCamdrop\t%1\tcamdrop\tcamdrop").arg(QLatin1String(body));
}

QStringList LogLines(const QString& log) {
  QFile file(log);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The notification service, running until the end of the scope.
class Listener final {
 public:
  explicit Listener(const QString& log) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(CAMDROP_NOTIFICATION_LISTENER), {log});
  }
  ~Listener() {
    process_.kill();
    process_.waitForFinished();
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  bool Ready() {
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(kJobTimeoutMs)) return false;
    }
    return process_.readLine().trimmed() == "ready";
  }

 private:
  QProcess process_;
};

// A job on a card of `stills` stills, given as the first card, into a folder of its own.
class Job final {
 public:
  explicit Job(int stills = 2) {
    for (int i = 1; i <= stills; ++i) {
      card_.Write("DCIM/100JVC/PIC_000" + std::to_string(i) + ".JPG", "still " + std::to_string(i));
    }
    options_.destination = destination_.path();
    program_ = std::make_unique<Program>(options_, std::function<void()>{});
    program_->logic().SetFirstCard(card_.path());
  }

  // Opens the window; the platform has activated it once this returns true, before a test
  // changes that.
  bool Open() {
    program_->Open();
    return QTest::qWaitForWindowActive(&program_->dialog());
  }

  Program& program() { return *program_; }
  const std::string& destination() const { return destination_.path(); }

  // Copies and waits for the box at its end.
  bool Run() {
    qt::test::BoxAnswerer boxes;
    program_->logic().OnCommand(IDC_COPY);
    return QTest::qWaitFor([&] { return !boxes.Seen().empty(); }, kJobTimeoutMs) &&
           boxes.Seen().front().caption == QStringLiteral("Success");
  }

 private:
  camdrop::test::TempDir card_, destination_;
  Options options_;
  std::unique_ptr<Program> program_;
};

}  // namespace

class NotificationTest final : public QObject {
  Q_OBJECT

 private slots:
  void aJobIsNotifiedOnlyWhenNoWindowOfCamdropIsActive() {
    camdrop::test::TempDir temp;
    const QString log = QString::fromStdString(temp.Path("notifications"));
    Listener listener(log);
    QVERIFY(listener.Ready());
    {
      Job job(1);
      QVERIFY(job.Open());
      QApplication::setActiveWindow(&job.program().dialog());
      QVERIFY(QTest::qWaitForWindowActive(&job.program().dialog()));
      QVERIFY(job.Run());
    }
    Job job(2);
    QVERIFY(job.Open());
    QCOMPARE(List(job.program()).topLevelItemCount(), 2);
    QApplication::setActiveWindow(nullptr);

    QVERIFY(job.Run());
    // The bus delivers one sender's calls in order: one from the first job, while its window
    // was active, would be the first line.
    QTRY_VERIFY_WITH_TIMEOUT(!LogLines(log).isEmpty(), kJobTimeoutMs);
    QCOMPARE(LogLines(log), QStringList{NotificationLine("2 files copied and verified")});
  }

  void withoutAServiceTheJobEndsAsBefore() {
    QVERIFY(!SendDesktopNotification(QStringLiteral("nobody hears this")));
    Job job;
    QVERIFY(job.Open());
    QApplication::setActiveWindow(nullptr);

    QVERIFY(job.Run());
    QCOMPARE(List(job.program()).topLevelItem(0)->text(2), QStringLiteral("Done"));
    QCOMPARE(List(job.program()).topLevelItem(1)->text(2), QStringLiteral("Done"));
    QVERIFY(job.program().dialog().Control(IDC_COPY)->isEnabled());
  }

  // On a bus that starts the service on demand (CAMDROP_STARTED_LISTENER_LOG names the log
  // of the one it starts).
  void aServiceStartedOnDemandIsNotified() {
    const QString log = qEnvironmentVariable("CAMDROP_STARTED_LISTENER_LOG");
    if (log.isEmpty()) QSKIP("no bus that starts a notification service here");
    QFile::remove(log);
    Job job;
    QVERIFY(job.Open());
    QApplication::setActiveWindow(nullptr);

    QVERIFY(job.Run());
    QTRY_COMPARE_WITH_TIMEOUT(
        LogLines(log), QStringList{NotificationLine("2 files copied and verified")}, kJobTimeoutMs);
  }
};

QTEST_MAIN(NotificationTest)
#include "notification_test.moc"
