// A video row of the real window, double-clicked or opened with Enter, plays in the desktop's
// default application for MPEG video, found through GIO in a desktop of the test's own
// (mimeapps.list and desktop files under XDG_CONFIG_HOME and XDG_DATA_HOME), not in the one
// for the type the desktop guesses from ".MOD" (tracker music); with no application for
// video/mpeg a box says so. GIO reads those folders once a process, so each case runs in a
// process of its own (tests/qt/CMakeLists.txt names the case).
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "app/options.h"
#include "platform/environment.h"
#include "qt/program.h"
#include "qt_test_support.h"
#include "scan/file_catalogue.h"
#include "support/temp_dir.h"

using namespace camdrop;
using namespace camdrop::qt;

namespace {

// How long a started application may take to write its log on a loaded machine.
constexpr int kPlayTimeoutMs = 20000;
using qt::test::List;

// A desktop of the test's own, with no system folders behind it.
class TestDesktop {
 public:
  TestDesktop() {
    platform::SetEnv("XDG_CONFIG_HOME", folder_.Path("config").c_str());
    platform::SetEnv("XDG_CONFIG_DIRS", folder_.Path("no-config-dirs").c_str());
    platform::SetEnv("XDG_DATA_HOME", folder_.Path("data").c_str());
    platform::SetEnv("XDG_DATA_DIRS", folder_.Path("no-data-dirs").c_str());
  }

  // An application called `id`.desktop for `contentType`, which writes each file it is given
  // to a line of the log it returns.
  std::string AddApplication(const std::string& id, const std::string& contentType) {
    const std::string log = folder_.Path(id + ".log");
    const std::string script =
        folder_.Write(id + ".sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log + "'\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    folder_.Write("data/applications/" + id + ".desktop",
                  "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=\"" + script +
                      "\" %f\nMimeType=" + contentType + ";\n");
    defaults_ += contentType + "=" + id + ".desktop\n";
    folder_.Write("config/mimeapps.list", "[Default Applications]\n" + defaults_);
    return log;
  }

 private:
  camdrop::test::TempDir folder_;
  std::string defaults_;
};

// The first video of the sample card's list.
int FirstVideoRow(Program& program) {
  const auto& entries = program.catalogue().entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].isImage) return static_cast<int>(i);
  }
  return -1;
}

void DoubleClick(QTreeWidget& list, int row) {
  // As a mouse gives it: a click, then the second press that makes it a double-click.
  const QPoint at = list.visualItemRect(list.topLevelItem(row)).center() + QPoint(40, 0);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

// GIO has read the desktop's folders in this process.
bool desktopRead = false;

}  // namespace

class DefaultAppTest final : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qt::test::LaySampleCardBesideProgram(); }
  void init() {
    if (desktopRead) QSKIP("GIO has read another desktop in this process: run this case alone");
    desktopRead = true;
  }

  void aVideoPlaysInTheDefaultApplicationForMpegVideo() {
    TestDesktop desktop;
    const std::string tracker = desktop.AddApplication("tracker", "audio/x-mod");
    const std::string player = desktop.AddApplication("player", "video/mpeg");
    Options options;
    qt::test::BoxAnswerer boxes;
    Program program(options, {});
    program.Open();
    QTreeWidget& list = List(program);
    const int row = FirstVideoRow(program);
    QVERIFY(row >= 0);
    const std::string video = program.catalogue().entries[static_cast<std::size_t>(row)].sourcePath;

    DoubleClick(list, row);
    QTRY_COMPARE_WITH_TIMEOUT(camdrop::test::ReadFile(player), video + "\n", kPlayTimeoutMs);
    // Enter on the row does the same.
    list.setFocus();
    list.setCurrentItem(list.topLevelItem(row));
    QTest::keyClick(&list, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(camdrop::test::ReadFile(player), video + "\n" + video + "\n",
                              kPlayTimeoutMs);
    QVERIFY(!QFile::exists(QString::fromStdString(tracker)));
    QVERIFY(boxes.Seen().empty());
    QCOMPARE(program.flags().copyInProgress.load(), 0);
  }

  void withoutAnApplicationForMpegVideoABoxSaysSo() {
    TestDesktop desktop;
    // Only the tracker, which the desktop's guess from the name would pick.
    const std::string tracker = desktop.AddApplication("tracker", "audio/x-mod");
    Options options;
    qt::test::BoxAnswerer boxes;
    Program program(options, {});
    program.Open();
    const int row = FirstVideoRow(program);
    QVERIFY(row >= 0);
    const QString name = QString::fromStdString(
        std::filesystem::path(program.catalogue().entries[static_cast<std::size_t>(row)].sourcePath)
            .filename()
            .string());

    DoubleClick(List(program), row);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.Seen().size(), std::size_t{1}, kPlayTimeoutMs);
    QCOMPARE(boxes.Seen()[0].caption, QStringLiteral("Play Video"));
    QVERIFY2(boxes.Seen()[0].text.contains(QStringLiteral("video/mpeg")),
             qPrintable(boxes.Seen()[0].text));
    QVERIFY2(boxes.Seen()[0].text.contains(name), qPrintable(boxes.Seen()[0].text));
    QVERIFY(!QFile::exists(QString::fromStdString(tracker)));
  }
};

QTEST_MAIN(DefaultAppTest)
#include "default_app_test.moc"
