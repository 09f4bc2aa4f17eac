// The card folder on camdrop's command line: one folder (or a file:// URL of one) is taken,
// options are left to others, several are refused and a missing one is named.
#include <QDir>
#include <QTest>
#include <QUrl>
#include <string>
#include <vector>

#include "qt/start_card.h"
#include "support/temp_dir.h"

using namespace camdrop;
using namespace camdrop::qt;

class StartCardTest final : public QObject {
  Q_OBJECT

 private slots:
  // Runs every row through ReadStartCard as if typed after the program's name. The table holds
  // paths of this test's own temporary folder, so it is built afresh at run time.
  void commandLines() {
    camdrop::test::TempDir temp;
    const std::string card = temp.Path("media/CARD 1");
    temp.Write("media/CARD 1/DCIM/100JVC/PIC_0001.JPG", "s");
    const std::string missing = temp.Path("gone");
    const std::string url =
        QUrl::fromLocalFile(QString::fromStdString(card)).toEncoded().toStdString();
    // The space in "CARD 1" is written as %20 in the URL. Without this check the URL row could
    // pass without any decoding being tested.
    QVERIFY(url.find("%20") != std::string::npos);
    struct Case {
      const char* note;
      std::vector<std::string> arguments;
      std::string folder;
      std::string complaint;  // the start of it
      bool refused;
    };
    // Only two folders set refused. A missing folder, or a file in its place, gives a complaint
    // and an empty folder but leaves refused false.
    const Case cases[] = {
        {"nothing", {}, "", "", false},
        {"a folder", {card}, card, "", false},
        {"a file URL (%u)", {url}, card, "", false},
        {"after an option", {"--no-thumbnails", card}, card, "", false},
        {"after --, a name like an option", {"--", card}, card, "", false},
        {"options only", {"--no-thumbnails"}, "", "", false},
        {"a missing folder", {missing}, "", "camdrop: " + missing + ": no such folder", false},
        {"a file, no folder", {card + "/DCIM/100JVC/PIC_0001.JPG"}, "", "camdrop: ", false},
        {"two folders", {card, card}, "", "camdrop: one card folder at most, 2 given", true},
    };
    for (const Case& c : cases) {
      std::vector<std::string> words = {"camdrop"};
      words.insert(words.end(), c.arguments.begin(), c.arguments.end());
      std::vector<char*> argv;
      // The pointers lead into the strings of words, so that vector must not grow or change until
      // ReadStartCard has returned.
      for (std::string& word : words) argv.push_back(word.data());
      const StartCard start = ReadStartCard(static_cast<int>(argv.size()), argv.data());
      QVERIFY2(start.folder == c.folder, c.note);
      // rfind from position 0 tests for a prefix, and an empty prefix fits any text. The next
      // check therefore makes sure that a row without a complaint really got none.
      QVERIFY2(start.complaint.rfind(c.complaint, 0) == 0, c.note);
      QVERIFY2(start.complaint.empty() == c.complaint.empty(), c.note);
      QVERIFY2(start.refused == c.refused, c.note);
    }
  }

  void aRelativeFolderIsMadeAbsolute() {
    camdrop::test::TempDir temp;
    temp.Write("card/SD_VIDEO/PRG001/MOV001.MOD", "v");
    const QString here = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QString::fromStdString(temp.path())));
    std::string program = "camdrop", folder = "card";
    char* argv[] = {program.data(), folder.data()};
    const StartCard start = ReadStartCard(2, argv);
    // The current folder belongs to the whole process, so it is put back before the comparison,
    // which leaves the function when it fails.
    QDir::setCurrent(here);
    QCOMPARE(QString::fromStdString(start.folder), QString::fromStdString(temp.Path("card")));
  }
};

QTEST_GUILESS_MAIN(StartCardTest)
#include "start_card_test.moc"
