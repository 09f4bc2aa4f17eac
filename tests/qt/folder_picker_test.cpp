// The folder picker: where it opens, and which choices it accepts.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "qt/folder_picker.h"
#include "support/temp_dir.h"

using namespace camdrop::qt;

// The tests build the dialog with MakeFolderDialog() and question it directly, without a Program.
// The first looks at the folder and options it starts with; the second puts a choice in it, calls
// accept() and reads the result.
class FolderPickerTest final : public QObject {
  Q_OBJECT

 private slots:
  void opensAtTheGivenFolderOrAtHome() {
    camdrop::test::TempDir folder;
    auto atFolder = MakeFolderDialog(nullptr, folder.path());
    // Canonical paths on both sides, because the temporary folder may itself be reached through a
    // symbolic link.
    QCOMPARE(QDir(atFolder->directory()).canonicalPath(),
             QDir(QString::fromStdString(folder.path())).canonicalPath());
    QCOMPARE(atFolder->fileMode(), QFileDialog::Directory);
    QVERIFY(atFolder->testOption(QFileDialog::ShowDirsOnly));
    QVERIFY2(!atFolder->testOption(QFileDialog::DontUseNativeDialog), "the desktop's own picker");

    auto atHome = MakeFolderDialog(nullptr, "");
    QCOMPARE(QDir(atHome->directory()).canonicalPath(), QDir::home().canonicalPath());
  }

  // What accept() does with a choice typed or clicked in the dialog.
  void acceptsExistingFoldersAndLinksToThem_data() {
    // Qt Test pairs this table with the test of the same name and runs that test once for each
    // row, so the column names and types must match its QFETCH lines.
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("folder") << "real" << true;
    QTest::newRow("symbolic link to a folder") << "link" << true;
    QTest::newRow("regular file") << "file.txt" << false;
    QTest::newRow("missing folder") << "missing" << false;
  }

  void acceptsExistingFoldersAndLinksToThem() {
    QFETCH(QString, choice);
    QFETCH(bool, accepted);
    camdrop::test::TempDir folder;
    std::filesystem::create_directory(folder.Path("real"));
    std::filesystem::create_directory_symlink(folder.Path("real"), folder.Path("link"));
    folder.Write("file.txt", "x");

    auto dialog = MakeFolderDialog(nullptr, folder.path());
    dialog->show();
    dialog->selectFile(choice);
    // Qt explains a missing folder in a box of its own; close it.
    QTimer closer;
    // A refused choice can open a box inside accept(), which then doesn't return until the box
    // closes. The timer still fires in the box's own event loop, so it must be running before
    // accept() is called.
    QObject::connect(&closer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    closer.start(10);
    // accept() is protected in QFileDialog, hence the call by name; the direct connection makes it
    // finish before the result is read.
    QMetaObject::invokeMethod(dialog.get(), "accept", Qt::DirectConnection);
    QCOMPARE(dialog->result() == QDialog::Accepted, accepted);
    if (accepted) {
      // For the link this expects the link's own path, not that of the folder it points to.
      QCOMPARE(dialog->selectedFiles().value(0),
               QString::fromStdString(folder.Path(choice.toStdString())));
    }
  }
};

QTEST_MAIN(FolderPickerTest)
#include "folder_picker_test.moc"
