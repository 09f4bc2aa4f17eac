// Copy jobs started from the Qt window: the worker's calls arrive on the user-interface
// thread while it keeps serving events, the statuses, the boxes, and closing mid-job.
#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "app/control_ids.h"
#include "app/options.h"
#include "aspect/widescreen.h"
#include "copy/copy_path.h"
#include "copy/destination_names.h"
#include "qt/program.h"
#include "scan/camcorder_scan.h"
#include "scan/folder_scan.h"
#include "qt_test_support.h"
#include "support/mpeg_builder.h"
#include "support/temp_dir.h"

using namespace camdrop;
using namespace camdrop::qt;

namespace {

using qt::test::kJobTimeoutMs;
using qt::test::List;

QStringList Statuses(Program& program) {
  QStringList statuses;
  for (int row = 0; row < List(program).topLevelItemCount(); ++row) {
    statuses << List(program).topLevelItem(row)->text(2);
  }
  return statuses;
}

// Replaces the scanned catalogue with `count` videos of `megabytes` each, so that a job
// lasts long enough to be closed while it runs.
void UseLargeVideos(Program& program, const camdrop::test::TempDir& source, int count,
                    int megabytes) {
  program.catalogue().entries.clear();
  const std::string block(1 << 20, '\x5a');
  for (int i = 1; i <= count; ++i) {
    const std::string name = "MOV00" + std::to_string(i) + ".MOD";
    const std::string path = source.Path("SD_VIDEO/PRG001/" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    for (int m = 0; m < megabytes; ++m) out << block;
    FileEntry entry;
    entry.sourcePath = path;
    entry.fileName = name;
    entry.folderName = "PRG001";
    program.catalogue().entries.push_back(entry);
  }
  program.logic().FillFileList();
}

}  // namespace

class CopyJobTest final : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qt::test::LaySampleCardBesideProgram(); }
  void init() { options = Options{}; }

  void wholeJobShowsStatusesAndSuccess() {
    camdrop::test::TempDir destination;
    options.destination = destination.path();
    Program program(options, {});
    program.Open();
    qt::test::BoxAnswerer boxes;
    const int rows = List(program).topLevelItemCount();
    QVERIFY(rows > 0);
    QApplication::setActiveWindow(&program.dialog());
    QVERIFY(QTest::qWaitForWindowActive(&program.dialog()));
    QWidget* copy = program.dialog().Control(IDC_COPY);
    QCOMPARE(QApplication::focusWidget(), copy);

    // Enter starts the job, as the default button; Copy loses the focus while disabled.
    QTest::keyClick(copy, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(boxes.SawCaption(QStringLiteral("Success")), kJobTimeoutMs);
    // Then the focus is back on Copy, so that the next Enter copies instead of quitting.
    QTRY_COMPARE_WITH_TIMEOUT(program.dialog().focusWidget(), copy, kJobTimeoutMs);
    QVERIFY(program.dialog().Control(IDC_RESCAN)->isEnabled());
    QCOMPARE(boxes.Seen().size(), std::size_t{1});
    QVERIFY(
        boxes.Seen()[0].text.startsWith(QStringLiteral("Files have been copied successfully.\n")));
    QCOMPARE(Statuses(program), QStringList(rows, QStringLiteral("Done")));
    QCOMPARE(program.flags().copyInProgress.load(), 0);
    for (int id : {IDC_COPY, IDC_BROWSE, IDC_CHANGE_EXTENSION, IDC_DEMUX, IDC_PRESERVE_TIME}) {
      QVERIFY(program.dialog().Control(id)->isEnabled());
    }
    QVERIFY(!program.dialog().Control(IDC_KEEP_ORIGINAL)->isEnabled());  // Demux is off
    int copies = 0;
    for (const auto& file : std::filesystem::directory_iterator(destination.path())) {
      copies += file.is_regular_file() ? 1 : 0;
    }
    QCOMPARE(copies, rows);
  }

  void overwriteQuestionDecidesTheWholeJob() {
    camdrop::test::TempDir destination;
    options.destination = destination.path();
    Program program(options, {});
    program.Open();
    qt::test::BoxAnswerer boxes;
    QTest::mouseClick(program.dialog().Control(IDC_COPY), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(boxes.SawCaption(QStringLiteral("Success")), kJobTimeoutMs);

    // No: nothing is copied and no box follows. The list shows the copies as Already
    // Copied and unchecked; Ctrl+A and Space check every row again.
    program.logic().FillFileList();
    QCOMPARE(Statuses(program),
             QStringList(List(program).topLevelItemCount(), QStringLiteral("Already Copied")));
    List(program).setFocus();
    QTest::keyClick(&List(program), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&List(program), Qt::Key_Space);
    boxes.Answer(QMessageBox::No);
    QTest::mouseClick(program.dialog().Control(IDC_COPY), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.Seen().size(), std::size_t{2}, kJobTimeoutMs);
    QCOMPARE(boxes.Seen()[1].caption, QStringLiteral("Confirm Overwrite"));
    QTRY_COMPARE_WITH_TIMEOUT(program.flags().copyInProgress.load(), 0, kJobTimeoutMs);
    QTest::qWait(200);
    QCOMPARE(boxes.Seen().size(), std::size_t{2});
    QVERIFY(!Statuses(program).contains(QStringLiteral("Done")));

    // Yes: every file is copied again.
    boxes.Answer(QMessageBox::Yes);
    QTest::mouseClick(program.dialog().Control(IDC_COPY), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.Seen().size(), std::size_t{4}, kJobTimeoutMs);
    QCOMPARE(boxes.Seen()[2].caption, QStringLiteral("Confirm Overwrite"));
    QCOMPARE(boxes.Seen()[3].caption, QStringLiteral("Success"));
    QCOMPARE(Statuses(program),
             QStringList(List(program).topLevelItemCount(), QStringLiteral("Done")));
  }

  // The rows' check boxes by keyboard: Space unchecks the selected row, whose file the job
  // then leaves alone; Ctrl+A and Space (twice) uncheck every row, and Copy says there is
  // nothing to copy.
  // A second card of the same names: Keep Both copies every recording beside the first
  // card's, which stay as they were, under the names the job gives the rows' entries.
  void keepBothCopiesBesideFilesOfTheSameNames() {
    camdrop::test::TempDir destination;
    options.destination = destination.path();
    Program program(options, {});
    program.Open();
    FileCatalogue firstCard = program.catalogue();
    NameCopies(firstCard, CopyOptionsOf(options));
    std::vector<std::string> firstNames;
    for (const FileEntry& entry : firstCard.entries) {
      std::ofstream(CopyPath(entry), std::ios::binary) << "first card " << entry.destName;
      firstNames.push_back(entry.destName);
    }
    qt::test::BoxAnswerer boxes;
    boxes.AnswerWith(QStringLiteral("&Keep Both"));
    QTest::mouseClick(program.dialog().Control(IDC_COPY), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(boxes.SawCaption(QStringLiteral("Success")), kJobTimeoutMs);
    QCOMPARE(boxes.Seen()[0].caption, QStringLiteral("Confirm Overwrite"));
    QCOMPARE(Statuses(program),
             QStringList(List(program).topLevelItemCount(), QStringLiteral("Done")));
    for (std::size_t i = 0; i < firstNames.size(); ++i) {
      std::ifstream first(destination.Path(firstNames[i]), std::ios::binary);
      const std::string kept((std::istreambuf_iterator<char>(first)), {});
      QCOMPARE(kept, "first card " + firstNames[i]);
      const FileEntry& entry = program.catalogue().entries[i];
      QVERIFY2(entry.destName != firstNames[i], entry.destName.c_str());
      QCOMPARE(std::filesystem::file_size(CopyPath(entry)),
               std::filesystem::file_size(entry.sourcePath));
    }
    std::size_t files = 0;
    for (const auto& file : std::filesystem::directory_iterator(destination.path())) {
      files += file.is_regular_file() ? 1 : 0;
    }
    QCOMPARE(files, 2 * firstNames.size());
  }

  void uncheckedRowsAreLeftAloneAndNoneCheckedIsNothingToCopy() {
    camdrop::test::TempDir destination;
    options.destination = destination.path();
    Program program(options, {});
    program.Open();
    qt::test::BoxAnswerer boxes;
    QTreeWidget& list = List(program);
    const int rows = list.topLevelItemCount();
    QVERIFY(rows > 1);
    for (int row = 0; row < rows; ++row) {
      QCOMPARE(list.topLevelItem(row)->checkState(0), Qt::Checked);
    }
    list.setFocus();
    list.setCurrentItem(list.topLevelItem(0));
    QTest::keyClick(&list, Qt::Key_Space);
    QCOMPARE(list.topLevelItem(0)->checkState(0), Qt::Unchecked);
    QCOMPARE(list.topLevelItem(1)->checkState(0), Qt::Checked);

    QTest::mouseClick(program.dialog().Control(IDC_COPY), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(boxes.SawCaption(QStringLiteral("Success")), kJobTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(program.flags().copyInProgress.load(), 0, kJobTimeoutMs);
    QStringList expected(rows, QStringLiteral("Done"));
    expected[0] = QStringLiteral("On Camera");
    QCOMPARE(Statuses(program), expected);
    int copies = 0;
    for (const auto& file : std::filesystem::directory_iterator(destination.path())) {
      copies += file.is_regular_file() ? 1 : 0;
    }
    QCOMPARE(copies, rows - 1);
    QVERIFY(!std::filesystem::exists(std::filesystem::path(destination.path()) /
                                     program.catalogue().entries[0].destName) ||
            program.catalogue().entries[0].destName.empty());

    // Ctrl+A selects every row; Space gives them all the opposite of the current row's
    // state (checked), and again (unchecked).
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(list.selectedItems().size(), rows);
    QTest::keyClick(&list, Qt::Key_Space);
    for (int row = 0; row < rows; ++row) {
      QCOMPARE(list.topLevelItem(row)->checkState(0), Qt::Checked);
    }
    QTest::keyClick(&list, Qt::Key_Space);
    for (int row = 0; row < rows; ++row) {
      QCOMPARE(list.topLevelItem(row)->checkState(0), Qt::Unchecked);
    }
    QTest::mouseClick(program.dialog().Control(IDC_COPY), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.Seen().size(), std::size_t{2}, kJobTimeoutMs);
    QCOMPARE(boxes.Seen()[1].caption, QStringLiteral("Nothing to Copy"));
    QVERIFY(boxes.Seen()[1].text.startsWith(QStringLiteral("No file is checked.")));
    QCOMPARE(Statuses(program), expected);
  }

  // The program's folder holds the card: a destination in its camcorder folders is refused
  // in a box before the job, and the card keeps its files alone.
  void aDestinationOnTheCardIsRefusedInABox() {
    const std::string videos = ProgramFolder() + "SD_VIDEO/PRG001";
    options.destination = videos;
    options.changeFileExtension = 0;  // the copies' names would be the camcorder's own kind
    Program program(options, {});
    program.Open();
    QVERIFY(List(program).topLevelItemCount() > 0);
    qt::test::BoxAnswerer boxes;

    QTest::mouseClick(program.dialog().Control(IDC_COPY), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.Seen().empty(), kJobTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(program.flags().copyInProgress.load(), 0, kJobTimeoutMs);
    QCOMPARE(boxes.Seen().size(), std::size_t{1});
    QCOMPARE(boxes.Seen()[0].caption, QStringLiteral("Destination Folder"));
    QCOMPARE(boxes.Seen()[0].text, QStringLiteral("The destination folder is on the camcorder's "
                                                  "card.\n\nChoose a folder on your computer."));
    QCOMPARE(Statuses(program),
             QStringList(List(program).topLevelItemCount(), QStringLiteral("On Camera")));
    QStringList names;
    for (const auto& file : std::filesystem::directory_iterator(videos)) {
      names << QString::fromStdString(file.path().filename().string());
    }
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("MOV001.MOD"), QStringLiteral("MOV002.MOD")}));
  }

  // A clip whose display extension lies past what the scan reads is listed as the start
  // says, widescreen labelled 4:3; the copy reads it whole, finds it 4:3 and its row says so.
  void theCopyShowsTheTypeItFoundInTheRow() {
    using namespace camdrop::test;
    TempDir card, destination;
    options.destination = destination.path();
    card.Write(
        "SD_VIDEO/PRG001/MOV001.MOD",
        ProgramStreamOf(SequenceHeader(720, 480, 2, 4) + SequenceExtension() + PictureHeader() +
                        Payload(kWidescreenScanBytes + 1000) + SequenceDisplayExtension(720, 480)));
    Program program(options, {});
    program.Open();
    program.catalogue() = {};
    ScanCamcorder(program.catalogue(), {{}, {card.path()}});
    program.logic().FillFileList();
    QTreeWidgetItem* row = List(program).topLevelItem(0);
    QVERIFY(row != nullptr);
    QCOMPARE(row->text(1), QStringLiteral("Video (16:9*)"));
    qt::test::BoxAnswerer boxes;

    QTest::mouseClick(program.dialog().Control(IDC_COPY), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(boxes.SawCaption(QStringLiteral("Success")), kJobTimeoutMs);
    QCOMPARE(row->text(1), QStringLiteral("Video (4:3)"));
    QCOMPARE(row->text(2), QStringLiteral("Done"));
    QVERIFY(ReadFile(program.catalogue().entries[0].sourcePath) ==
            ReadFile(destination.Path("MOV001001.MPG")));
  }

  void closingDuringAJobAndAnsweringNoLetsItFinish() {
    camdrop::test::TempDir source, destination;
    options.destination = destination.path();
    Program program(options, {});
    program.Open();
    UseLargeVideos(program, source, 6, 8);
    qt::test::BoxAnswerer boxes;
    boxes.Answer(QMessageBox::No);

    QTest::mouseClick(program.dialog().Control(IDC_COPY), Qt::LeftButton);
    program.dialog().close();
    QVERIFY(!boxes.Seen().empty());
    QCOMPARE(boxes.Seen()[0].caption, QStringLiteral("Confirm Exit"));
    QCOMPARE(boxes.Seen()[0].text,
             QStringLiteral("There is a copy in Progress.\nWould you still like to exit?"));
    QVERIFY(!program.window().QuitRequested());
    QTRY_VERIFY_WITH_TIMEOUT(boxes.SawCaption(QStringLiteral("Success")), kJobTimeoutMs);
    QCOMPARE(Statuses(program), QStringList(6, QStringLiteral("Done")));
  }

  void closingDuringAJobAndAnsweringYesStopsItThenQuits() {
    camdrop::test::TempDir source, destination;
    options.destination = destination.path();
    Program program(options, {});
    program.Open();
    UseLargeVideos(program, source, 6, 8);
    qt::test::BoxAnswerer boxes;
    boxes.Answer(QMessageBox::Yes);

    QTest::mouseClick(program.dialog().Control(IDC_COPY), Qt::LeftButton);
    program.dialog().close();  // returns once the job has stopped
    QCOMPARE(boxes.Seen().size(), std::size_t{1});
    QCOMPARE(program.flags().cancelRequested.load(), 1);
    QCOMPARE(program.flags().copyInProgress.load(), 0);
    QVERIFY(program.window().QuitRequested());
    QTest::qWait(200);
    QVERIFY(!boxes.SawCaption(QStringLiteral("Success")));
  }

 private:
  Options options;  // the program's, as its main owns them
};

QTEST_MAIN(CopyJobTest)
#include "copy_job_test.moc"
