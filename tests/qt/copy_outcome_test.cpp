// Copy jobs that must not end in "Success": no camcorder files at all, and a video that
// can't be split. This program lives in a folder without a card beside it.
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "app/control_ids.h"
#include "app/options.h"
#include "common/failure_reason.h"
#include "qt/program.h"
#include "qt_test_support.h"
#include "support/temp_dir.h"

using namespace camdrop;
using namespace camdrop::qt;

namespace {

using qt::test::kJobTimeoutMs;
using qt::test::List;

}  // namespace

class CopyOutcomeTest final : public QObject {
  Q_OBJECT

 private slots:
  void init() { options = Options{}; }

  void anEmptyCardSaysNothingToCopyAndWritesNothing() {
    camdrop::test::TempDir destination;
    options.destination = destination.path();
    Program program(options, {});
    program.Open();
    QCOMPARE(List(program).topLevelItemCount(), 0);
    qt::test::BoxAnswerer boxes;

    QTest::mouseClick(program.dialog().Control(IDC_COPY), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.Seen().empty(), kJobTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(program.flags().copyInProgress.load(), 0, kJobTimeoutMs);
    QTest::qWait(200);
    QCOMPARE(boxes.Seen().size(), std::size_t{1});
    QCOMPARE(boxes.Seen()[0].caption, QStringLiteral("Nothing to Copy"));
    QCOMPARE(boxes.Seen()[0].text,
             QStringLiteral(
                 "No camcorder files were found.\n\nConnect the camcorder and click Rescan."));
    QVERIFY(program.dialog().Control(IDC_COPY)->isEnabled());
    QVERIFY(std::filesystem::is_empty(destination.path()));
  }

  void aVideoThatCantBeSplitFailsWithItsReasonAndKeepsItsCopy() {
    camdrop::test::TempDir card, destination;
    options.destination = destination.path();
    options.demux = 1;
    options.demuxKeepOriginal = 0;  // the copy would go, were it split
    Program program(options, {});
    program.Open();
    // Neither a pack header nor a transport stream's sync bytes anywhere.
    const std::string damaged = "damaged data, no stream here, only words";
    FileEntry entry;
    entry.sourcePath = card.Write("SD_VIDEO/PRG001/MOV001.MOD", damaged);
    entry.fileName = "MOV001.MOD";
    entry.folderName = "PRG001";
    program.catalogue().entries = {entry};
    program.logic().FillFileList();
    qt::test::BoxAnswerer boxes;

    QTest::mouseClick(program.dialog().Control(IDC_COPY), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(boxes.SawCaption(QStringLiteral("Copy Incomplete")), kJobTimeoutMs);
    const FileEntry& copied = program.catalogue().entries.at(0);
    const QString reasonLine = QString::fromStdString(copied.destName + ": " + reason::kDamaged);
    QVERIFY2(boxes.Seen().back().text.endsWith(QStringLiteral("\n\n") + reasonLine),
             qPrintable(boxes.Seen().back().text));
    QVERIFY(
        boxes.Seen().back().text.startsWith(QStringLiteral("1 of 1 files could not be copied.")));
    QCOMPARE(List(program).topLevelItem(0)->text(2), QStringLiteral("Failed"));
    QCOMPARE(camdrop::test::ReadFile(destination.Path(copied.destName)), damaged);
  }

 private:
  Options options;  // the program's, as its main owns them
};

QTEST_MAIN(CopyOutcomeTest)
#include "copy_outcome_test.moc"
