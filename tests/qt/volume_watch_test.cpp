// The Linux window finds a camcorder card when it is mounted and forgets it when it is
// unmounted, through the platform's watch of the mount table. The card is a real file
// system mounted in a private mount namespace; a stand-in for /sys, bound over it there,
// says that its device is a USB disk.
#include <QProcess>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/control_ids.h"
#include "app/options.h"
#include "platform/mount_info.h"
#include "qt/program.h"
#include "qt_test_support.h"
#include "sample_card/sample_card.h"
#include "support/temp_dir.h"

using namespace camdrop;
using namespace camdrop::qt;
namespace fs = std::filesystem;

namespace {

constexpr int kRescanTimeoutMs = 60000;

bool Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

std::string MountTable() {
  std::ifstream in("/proc/self/mountinfo");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The major:minor of the file system mounted at `mountPoint`.
std::string DeviceOf(const std::string& mountPoint) {
  for (const platform::MountEntry& mount : platform::ParseMountInfo(MountTable())) {
    if (mount.mountPoint == mountPoint) return mount.majorMinor;
  }
  return {};
}

QStringList Paths(Program& program) {
  auto* list = qobject_cast<QTreeWidget*>(program.dialog().Control(IDC_FILE_LIST));
  QStringList paths;
  for (int row = 0; row < list->topLevelItemCount(); ++row)
    paths << list->topLevelItem(row)->text(0);
  return paths;
}

int CountUnder(const QStringList& paths, const std::string& folder) {
  const QString prefix = QString::fromStdString(folder + "/");
  return static_cast<int>(std::count_if(paths.begin(), paths.end(),
                                        [&](const QString& p) { return p.startsWith(prefix); }));
}

}  // namespace

class VolumeWatchTest final : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qt::test::LaySampleCardBesideProgram(); }

  void aCardMountedOrUnmountedRefillsTheList() {
    if (qEnvironmentVariableIntValue("CAMDROP_PRIVATE_MOUNTS") != 1) {
      QSKIP("no private mount namespace here (it needs root and unshare -m): not tried");
    }
    Options options;
    camdrop::test::TempDir work;
    const std::string card = work.Path("card"), media = work.Path("media/CARD"),
                      sys = work.Path("sys");
    for (const std::string& folder : {card, media, sys + "/dev/block"})
      fs::create_directories(folder);
    QVERIFY(Run("mount", {"-t", "tmpfs", "camdrop-card", QString::fromStdString(card)}));
    std::string error;
    QVERIFY2(sample::WriteSampleCard(card, error), error.c_str());
    const std::string device = DeviceOf(card);
    QVERIFY(!device.empty());
    // Nothing in the stand-in yet: the card's file system is not removable at the start.
    QVERIFY(Run("mount", {"--bind", QString::fromStdString(sys), "/sys"}));

    const int cardFiles = static_cast<int>(sample::SampleCardLayout().size());
    {
      Program program(options, {});
      program.Open();
      const int besideProgram = static_cast<int>(Paths(program).size());
      QCOMPARE(CountUnder(Paths(program), work.path()), 0);

      // The card's device becomes a USB disk, and the card appears at a second place.
      const fs::path usbDisk =
          fs::path(sys) / "devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/block/sdz";
      fs::create_directories(usbDisk / "sdz1");
      std::ofstream(usbDisk / "removable") << "1\n";
      std::ofstream(usbDisk / "sdz1" / "partition") << "1\n";
      fs::create_directory_symlink(usbDisk / "sdz1", fs::path(sys) / "dev/block" / device);
      QVERIFY(
          Run("mount", {"--bind", QString::fromStdString(card), QString::fromStdString(media)}));
      QTRY_COMPARE_WITH_TIMEOUT(CountUnder(Paths(program), media), cardFiles, kRescanTimeoutMs);
      QCOMPARE(CountUnder(Paths(program), card), cardFiles);
      QCOMPARE(static_cast<int>(Paths(program).size()), besideProgram + 2 * cardFiles);

      QVERIFY(Run("umount", {QString::fromStdString(media)}));
      QTRY_COMPARE_WITH_TIMEOUT(CountUnder(Paths(program), media), 0, kRescanTimeoutMs);
      QCOMPARE(static_cast<int>(Paths(program).size()), besideProgram + cardFiles);
    }
    QVERIFY(Run("umount", {"/sys"}));
    QVERIFY(Run("umount", {QString::fromStdString(card)}));
  }
};

QTEST_MAIN(VolumeWatchTest)
#include "volume_watch_test.moc"
