// The main window's widgets: template 101 as placed on screen, the list after the scan of
// the sample card beside the program, the option controls and the close handling.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <map>

#include "app/control_ids.h"
#include "app/options.h"
#include "qt/dialog_units.h"
#include "qt/program.h"
#include "qt_test_support.h"
#include "sample_card/sample_card.h"

using namespace camdrop;
using namespace camdrop::qt;

namespace {

// One row of the table below, with position and size in dialog units that Pixels() converts. A
// null text means that the text isn't compared, as for the list and the progress bar.
struct ExpectedControl {
  int id;
  const char* className;
  const char* text;
  int x, y, width, height;
};

// Template 101 in template order (the tab order: the layout read top to bottom, left to
// right), in dialog units.
const ExpectedControl kExpected[] = {
    {1000, "QLineEdit", "", 70, 11, 259, 12},
    {1001, "QPushButton", "&Browse...", 336, 10, 50, 14},
    {1002, "QTreeWidget", nullptr, 7, 30, 379, 159},
    {1006, "QLabel", "", 7, 191, 379, 11},  // empty until the 16:9 note
    {1018, "QCheckBox", "Rename Using &File Creation Time", 14, 213, 121, 10},
    {1007, "QCheckBox", "Change File &Extension to MPG", 14, 225, 112, 10},
    {1014, "QCheckBox", "De&multiplex to Elementary Streams", 14, 238, 124, 10},
    {1015, "QCheckBox", "Copy &Original Video File", 26, 250, 90, 10},
    {1017, "QCheckBox", "Rename Using File Creation &Time", 177, 213, 121, 10},
    {1016, "QCheckBox", "&Preserve File Creation Time", 177, 240, 102, 10},
    {1019, "QCheckBox", "&Subfolder per Day", 177, 252, 90, 10},
    {1011, "QPushButton", "&Rescan", 330, 205, 56, 14},
    {1010, "QPushButton", "&About", 330, 231, 56, 14},
    {1004, "QPushButton", "Ca&ncel", 330, 249, 56, 14},
    {1005, "QProgressBar", nullptr, 7, 268, 317, 14},
    {1003, "QPushButton", "&Copy", 330, 268, 56, 14},
};

// From Copy, which has the focus when the window opens.
const int kTabOrder[] = {1003, 1000, 1001, 1002, 1018, 1007, 1014,
                         1015, 1017, 1016, 1019, 1011, 1010, 1004};

// Converts a rectangle from dialog units to pixels with the dialog's actual font, so the expected
// geometry holds for whatever font the desktop supplies. A horizontal unit is a quarter of the
// average character width, a vertical one an eighth of the line height. The average is taken over
// the 52 letters, and the added 26 rounds it to the nearest pixel: a total width of 320 gives 346
// / 52 = 6.
QRect Pixels(const QWidget& dialog, int x, int y, int width, int height) {
  const QFontMetrics metrics(dialog.font());
  const int average = (metrics.horizontalAdvance(
                           QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) +
                       26) /
                      52;
  const int lineHeight = metrics.height();
  // Computes units * base / divisor with halves rounded up, in whole numbers. With 7 units, a base
  // of 6 and a divisor of 4 the exact value is 10.5, and (7 * 6 * 2 + 4) / 8 gives 11.
  auto scale = [](int units, int base, int divisor) {
    return static_cast<int>((static_cast<long long>(units) * base * 2 + divisor) / (2 * divisor));
  };
  return {scale(x, average, 4), scale(y, lineHeight, 8), scale(width, average, 4),
          scale(height, lineHeight, 8)};
}

// QAbstractButton covers the push buttons and the check boxes alike. A widget of another kind
// yields a null string, so a table row for one should leave its text null.
QString WidgetText(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  return {};
}

}  // namespace

class MainWindowTest final : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { test::LaySampleCardBesideProgram(); }
  void init() { options = Options{}; }

  void controlsFollowTemplate101() {
    Program program(options, {});
    MainDialog& dialog = program.dialog();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Camdrop 1.5"));
    QVERIFY(!dialog.windowIcon().isNull());
    QVERIFY(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The template's size is the first and the smallest; the window may grow.
    QCOMPARE(dialog.size(), Pixels(dialog, 0, 0, 393, 289).size());
    QCOMPARE(dialog.minimumSize(), dialog.size());
    QVERIFY(dialog.maximumSize().width() > dialog.size().width());
    QVERIFY(dialog.maximumSize().height() > dialog.size().height());
    // Dialog units as Windows maps them; the template's font is 8 points.
    QCOMPARE(dialog.font().pointSize(), 8);

    for (const ExpectedControl& control : kExpected) {
      QWidget* widget = dialog.Control(control.id);
      QVERIFY2(widget != nullptr, qPrintable(QString::number(control.id)));
      QCOMPARE(widget->metaObject()->className(), control.className);
      if (control.text != nullptr) QCOMPARE(WidgetText(widget), QString::fromUtf8(control.text));
      QCOMPARE(widget->geometry(),
               Pixels(dialog, control.x, control.y, control.width, control.height));
    }
    QVERIFY(qobject_cast<QPushButton*>(dialog.Control(IDC_COPY))->isDefault());
    QVERIFY(!qobject_cast<QLineEdit*>(dialog.Control(IDC_DESTINATION))->isReadOnly());

    // The three group boxes and the unnamed label, each where the template puts it.
    struct Frame {
      const char* title;
      int x, y, width, height;
    };
    const Frame frames[] = {{"Video Copy Options", 7, 202, 154, 62},
                            {"Image Copy Options", 170, 202, 154, 27},
                            {"Global Copy Options", 170, 231, 154, 33}};
    const auto boxes = dialog.findChildren<QGroupBox*>();
    QCOMPARE(boxes.size(), 3);
    for (const Frame& frame : frames) {
      auto found = std::find_if(boxes.begin(), boxes.end(), [&](QGroupBox* box) {
        return box->title() == QLatin1String(frame.title);
      });
      QVERIFY2(found != boxes.end(), frame.title);
      QCOMPARE((*found)->geometry(), Pixels(dialog, frame.x, frame.y, frame.width, frame.height));
    }
    bool labelFound = false;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
      if (label->text() == QStringLiteral("&Destination Folder:")) {
        labelFound = true;
        QCOMPARE(label->geometry(), Pixels(dialog, 7, 13, 60, 10));
        QCOMPARE(label->buddy(), dialog.Control(IDC_DESTINATION));  // Alt+D goes there
      }
    }
    QVERIFY(labelFound);

    // Tab order: the Tab key goes through the tab stops in template order, and round again
    // (with Demux on, so that 1015 is enabled and takes its turn).
    options.demux = 1;
    program.Open();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.Control(IDC_COPY));
    for (std::size_t i = 1; i <= std::size(kTabOrder); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      const int expected = kTabOrder[i % std::size(kTabOrder)];
      QVERIFY2(QApplication::focusWidget() == dialog.Control(expected),
               qPrintable(QString::number(expected)));
    }
    for (std::size_t i = std::size(kTabOrder); i-- > 0;) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
      QVERIFY2(QApplication::focusWidget() == dialog.Control(kTabOrder[i]),
               qPrintable(QString::number(kTabOrder[i])));
    }
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
      test::SaveScreenshot(dialog, QStringLiteral("main-window-linux"));
  }

  // No two controls share a pixel, and each option check box sits inside its group box
  // below the title, its text whole: at 96 DPI and (the _144dpi run) at 144.
  void controlsDoNotOverlapAndTheOptionsFitTheirGroups() {
    Program program(options, {});
    MainDialog& dialog = program.dialog();
    program.Open();
    QVector<QWidget*> controls;
    for (const ExpectedControl& control : kExpected) controls.push_back(dialog.Control(control.id));
    for (int a = 0; a < controls.size(); ++a) {
      for (int b = a + 1; b < controls.size(); ++b) {
        QVERIFY2(
            !controls[a]->geometry().intersects(controls[b]->geometry()),
            qPrintable(
                QString("%1 and %2").arg(controls[a]->objectName(), controls[b]->objectName())));
      }
    }
    const auto boxes = dialog.findChildren<QGroupBox*>();
    for (QGroupBox* box : boxes) {
      const int titleBottom = box->geometry().top() + box->fontMetrics().height();
      for (QCheckBox* check : dialog.findChildren<QCheckBox*>()) {
        const QRect place = check->geometry();
        if (!box->geometry().intersects(place)) continue;
        const QString name = box->title() + ": " + check->text();
        QVERIFY2(box->geometry().contains(place), qPrintable(name));
        QVERIFY2(place.top() >= titleBottom, qPrintable(name));
      }
    }
    for (int id : {IDC_PRESERVE_TIME, IDC_SUBFOLDER_PER_DAY}) {
      auto* check = qobject_cast<QCheckBox*>(dialog.Control(id));
      QVERIFY(check != nullptr);
      QVERIFY2(check->sizeHint().width() <= check->width() ||
                   check->fontMetrics().horizontalAdvance(check->text()) < check->width(),
               qPrintable(check->text()));
    }
  }

  void listShowsTheSampleCardBesideTheProgram() {
    options.thumbnails =
        0;  // the list as it was before it had pictures (row_pictures_test has those)
    Program program(options, {});
    program.Open();
    auto* list = qobject_cast<QTreeWidget*>(program.dialog().Control(IDC_FILE_LIST));
    QCOMPARE(list->columnCount(), 5);
    // The widths given for the template's font (6 pixels a character), scaled with the
    // dialog's base units: the columns keep their share of the list and fit their texts.
    struct Column {
      const char* heading;
      int width;
      QStringList texts;  // the widest ones the column shows
    };
    const Column columns[] = {
        {"Filename", 175, {}},
        {"File Type", 75, {"Video (16:9*)", "Video (4:3)", "Image"}},
        {"Status", 110, {"Fixing Aspect Ratio", "Demultiplexing", "On Camera"}},
        {"Date", 130, {"2006-09-01 12:00:00"}},
        {"Size", 70, {"1023 bytes", "1023.9 MB"}},
    };
    const QFontMetrics metrics(list->font());
    const int average = Pixels(program.dialog(), 4, 0, 0, 0).x();
    const int margin =
        2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    int total = 0;
    for (int column = 0; column < 5; ++column) {
      const Column& expected = columns[column];
      QCOMPARE(list->headerItem()->text(column), QString::fromLatin1(expected.heading));
      QCOMPARE(list->columnWidth(column), (expected.width * average * 2 + 6) / 12);
      for (const QString& text : expected.texts) {
        QVERIFY2(metrics.horizontalAdvance(text) + margin <= list->columnWidth(column),
                 qPrintable(text));
      }
      total += list->columnWidth(column);
    }
    QVERIFY(total <= list->viewport()->width());
    QVERIFY(total >= list->viewport()->width() * 95 / 100);  // no wide blank beside them

    const auto layout = sample::SampleCardLayout();
    QCOMPARE(list->topLevelItemCount(), static_cast<int>(layout.size()));
    bool sawWide = false;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
      QTreeWidgetItem* item = list->topLevelItem(row);
      const QString expectedPath = QString::fromStdString(
          test::ProgramFolder() + "/" + layout[static_cast<std::size_t>(row)].path);
      QCOMPARE(item->text(0), expectedPath);
      const bool image = expectedPath.endsWith(QStringLiteral(".JPG"), Qt::CaseInsensitive);
      if (image)
        QCOMPARE(item->text(1), QStringLiteral("Image"));
      else
        QVERIFY(item->text(1) == "Video (4:3)" || item->text(1) == "Video (16:9*)");
      sawWide = sawWide || item->text(1) == "Video (16:9*)";
      QCOMPARE(item->text(2), QStringLiteral("On Camera"));
      QVERIFY(!item->text(3).isEmpty());
      QVERIFY(item->text(4).endsWith(QStringLiteral("bytes")) ||
              item->text(4).endsWith(QStringLiteral("KB")) ||
              item->text(4).endsWith(QStringLiteral("MB")));
      QCOMPARE(item->toolTip(0), expectedPath);  // the whole path, however the cell cuts it
    }
    QVERIFY(sawWide);
    QCOMPARE(
        qobject_cast<QLabel*>(program.dialog().Control(IDC_NOTE))->text(),
        QStringLiteral("* 16:9 video files will be fixed to display the aspect ratio properly. "
                       "Some players may still ignore it."));

    // Rescan: the same rows again, the columns not a second time.
    QTest::mouseClick(program.dialog().Control(IDC_RESCAN), Qt::LeftButton);
    QCOMPARE(list->columnCount(), 5);
    QCOMPARE(list->topLevelItemCount(), static_cast<int>(layout.size()));
  }

  void keepOriginalFollowsDemux() {
    options.demuxKeepOriginal = 1;
    Program program(options, {});
    program.Open();
    MainDialog& dialog = program.dialog();
    auto* keep = qobject_cast<QCheckBox*>(dialog.Control(IDC_KEEP_ORIGINAL));
    QVERIFY(!keep->isEnabled());
    QVERIFY(keep->isChecked());  // disabled, but it shows the option's value
    QTest::mouseClick(dialog.Control(IDC_DEMUX), Qt::LeftButton);
    QCOMPARE(options.demux, 1);
    QVERIFY(keep->isEnabled());
    QTest::mouseClick(dialog.Control(IDC_DEMUX), Qt::LeftButton);
    QCOMPARE(options.demux, 0);
    QVERIFY(!keep->isEnabled());
  }

  void escapeClosesNothingAndCloseBoxQuits() {
    Program program(options, {});
    program.Open();
    MainDialog& dialog = program.dialog();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!program.window().QuitRequested());
    QVERIFY(dialog.isVisible());

    QTest::mouseClick(dialog.Control(IDC_CHANGE_EXTENSION), Qt::LeftButton);  // now off
    dialog.close();
    QVERIFY(program.window().QuitRequested());
    QVERIFY(dialog.isVisible());               // the window is not destroyed by closing
    QCOMPARE(options.changeFileExtension, 0);  // read back from its control on closing
  }

  void cancelButtonClosesLikeTheCloseBox() {
    Program program(options, {});
    program.Open();
    QTest::mouseClick(program.dialog().Control(IDC_CANCEL), Qt::LeftButton);
    QVERIFY(program.window().QuitRequested());
  }

  // The window at its template size and larger, with and without the list's pictures: the
  // list takes the growth, what lies below it keeps to the bottom edge, the buttons to the
  // right edge, and the name column widens with the list.
  void layoutFollowsTheWindowSize() {
    struct Case {
      int thumbnails;
      int extraWidth, extraHeight;  // pixels beyond the template's size
    };
    const Case cases[] = {{0, 0, 0}, {0, 240, 180}, {1, 0, 0}, {1, 240, 180}};
    for (const Case& c : cases) {
      options = Options{};
      options.thumbnails = c.thumbnails;
      Program program(options, {});
      program.Open();
      MainDialog& dialog = program.dialog();
      auto* list = qobject_cast<QTreeWidget*>(dialog.Control(IDC_FILE_LIST));
      const int nameColumn = list->columnWidth(0);
      const QSize small = dialog.size();
      dialog.resize(small + QSize(c.extraWidth, c.extraHeight));
      QCoreApplication::processEvents();
      const QString note = QStringLiteral("pictures %1, +%2x%3")
                               .arg(c.thumbnails)
                               .arg(c.extraWidth)
                               .arg(c.extraHeight);
      auto place = [&](int x, int y, int w, int h) { return Pixels(dialog, x, y, w, h); };
      const int dx = c.extraWidth, dy = c.extraHeight;
      struct Expected {
        int id;
        QRect geometry;
      };
      const Expected expected[] = {
          {IDC_DESTINATION, place(70, 11, 259, 12).adjusted(0, 0, dx, 0)},
          {IDC_BROWSE, place(336, 10, 50, 14).translated(dx, 0)},
          {IDC_FILE_LIST, place(7, 30, 379, 159).adjusted(0, 0, dx, dy)},
          {IDC_NOTE, place(7, 191, 379, 11).translated(0, dy).adjusted(0, 0, dx, 0)},
          {IDC_RENAME_VIDEO, place(14, 213, 121, 10).translated(0, dy)},
          {IDC_KEEP_ORIGINAL, place(26, 250, 90, 10).translated(0, dy)},
          {IDC_PRESERVE_TIME, place(177, 240, 102, 10).translated(0, dy)},
          {IDC_SUBFOLDER_PER_DAY, place(177, 252, 90, 10).translated(0, dy)},
          {IDC_RESCAN, place(330, 205, 56, 14).translated(dx, dy)},
          {IDC_PROGRESS, place(7, 268, 317, 14).translated(0, dy).adjusted(0, 0, dx, 0)},
          {IDC_COPY, place(330, 268, 56, 14).translated(dx, dy)},
      };
      for (const Expected& e : expected) {
        QVERIFY2(dialog.Control(e.id)->geometry() == e.geometry,
                 qPrintable(note + QStringLiteral(": control %1").arg(e.id)));
      }
      for (QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
        QVERIFY2(
            box->y() + box->height() <= dialog.Control(IDC_COPY)->y() + place(0, 0, 0, 14).height(),
            qPrintable(note + box->title()));
        QVERIFY2(box->y() >= list->y() + list->height(), qPrintable(note + box->title()));
      }
      QVERIFY2(list->columnWidth(0) == nameColumn + dx, qPrintable(note));
      // Smaller than the template is not to be had.
      dialog.resize(small - QSize(50, 50));
      QCOMPARE(dialog.size(), small);
      if (qEnvironmentVariableIsEmpty("QT_FONT_DPI") && dx > 0) {
        dialog.resize(small + QSize(dx, dy));
        test::SaveScreenshot(dialog,
                             QStringLiteral("main-window-linux-resized-%1").arg(c.thumbnails));
      }
    }
  }

  // The size a user gave the window comes back at the next start; a window left at the
  // template's size writes nothing.
  void theSizeIsKeptOnlyWhenItDiffers() {
    QSize grown;
    {
      Program program(options, {});
      program.Open();
      program.dialog().close();
      QCOMPARE(options.windowWidth, 0);
      QCOMPARE(options.windowHeight, 0);
    }
    {
      Program program(options, {});
      program.Open();
      grown = program.dialog().size() + QSize(120, 90);
      program.dialog().resize(grown);
      program.dialog().close();
      QVERIFY(options.windowWidth > MAIN_DIALOG_WIDTH);
      QVERIFY(options.windowHeight > MAIN_DIALOG_HEIGHT);
    }
    Program program(options, {});
    program.Open();
    QVERIFY(std::abs(program.dialog().width() - grown.width()) <= 4);
    QVERIFY(std::abs(program.dialog().height() - grown.height()) <= 8);
  }

  // A path wider than its column keeps the file's own name in sight.
  void aLongPathShowsTheFilesName() {
    options.thumbnails = 0;
    Program program(options, {});
    program.Open();
    auto* list = qobject_cast<QTreeWidget*>(program.dialog().Control(IDC_FILE_LIST));
    QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
    QTreeWidgetItem* item = list->topLevelItem(0);
    QVERIFY(item != nullptr);
    const QString path = item->text(0);
    const QString name = path.section(QLatin1Char('/'), -1);
    const QFontMetrics metrics(list->font());
    QVERIFY2(metrics.horizontalAdvance(path) > list->columnWidth(0), qPrintable(path));
    // What the view paints: the text as its delegate cuts it for the cell.
    const QRect cell = list->visualItemRect(item);
    const QString shown = metrics.elidedText(path, list->textElideMode(),
                                             list->columnWidth(0) - 2 * metrics.averageCharWidth());
    QVERIFY2(shown.endsWith(name), qPrintable(shown));
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY(cell.isValid());
    QCOMPARE(item->toolTip(0), path);
  }

  // Typing into the destination changes it; during a job it is read-only.
  void theDestinationTakesTyping() {
    Program program(options, {});
    program.Open();
    auto* edit = qobject_cast<QLineEdit*>(program.dialog().Control(IDC_DESTINATION));
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("/tmp/typed"));
    QCOMPARE(options.destination, std::string("/tmp/typed"));
    program.window().Enable(IDC_BROWSE, false);  // as a job starts
    QVERIFY(edit->isReadOnly());
    QVERIFY(edit->focusPolicy() != Qt::NoFocus);
    program.window().Enable(IDC_BROWSE, true);
    QVERIFY(!edit->isReadOnly());
  }

  // Every button and option has a mnemonic of its own; pressing it reaches its control.
  void mnemonicsAreUniqueAndWork() {
    Program program(options, {});
    program.Open();
    MainDialog& dialog = program.dialog();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    std::map<QChar, QString> seen;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
      const QString text = button->text();
      const int amp = text.indexOf(QLatin1Char('&'));
      QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
      const QChar key = text[amp + 1].toLower();
      QVERIFY2(seen.emplace(key, text).second,
               qPrintable(text + QStringLiteral(" shares its key with ") + seen[key]));
    }
    QVERIFY(seen.count(QLatin1Char('d')) == 0);  // the destination's label has D
    auto* demux = qobject_cast<QCheckBox*>(dialog.Control(IDC_DEMUX));
    const bool before = demux->isChecked();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
    // A button's mnemonic clicks it as a mouse would, once its pressed look has shown.
    QTRY_COMPARE(demux->isChecked(), !before);
    QCOMPARE(options.demux, before ? 0 : 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), dialog.Control(IDC_DESTINATION));
  }

  // Escape answers a question No and closes a note.
  void escapeClosesEveryBox() {
    Program program(options, {});
    program.Open();
    auto pressEscapeOnTheBox = [] {
      QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        if (box != nullptr) QTest::keyClick(box, Qt::Key_Escape);
      });
    };
    pressEscapeOnTheBox();
    QVERIFY(!program.window().AskYesNo("Confirm Exit", "Would you still like to exit?"));
    for (MessageKind kind : {MessageKind::Note, MessageKind::JobDone, MessageKind::JobIncomplete}) {
      pressEscapeOnTheBox();
      program.window().ShowMessage(kind, "About Camdrop", "Camdrop");
      QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
  }

 private:
  Options options;  // the program's, as its main owns them
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
