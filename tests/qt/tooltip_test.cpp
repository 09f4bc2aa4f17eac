// Tooltips of the option checkboxes: texts with their line breaks, wrapping width, and
// timing (at once, for 20 seconds); none on the destination box.
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "app/control_ids.h"
#include "app/options.h"
#include "qt/program.h"
#include "qt/tooltip.h"

using namespace camdrop;
using namespace camdrop::qt;

// Two ways of testing are used here. Some tests open a whole Program to check the tips its option
// rows really get, while the others attach a tip to a bare QWidget or call TipPlacement directly,
// so that text, size and geometry can be checked without the dialog.
class TooltipTest final : public QObject {
  Q_OBJECT

 private slots:
  void optionCheckboxesCarryTheirTexts() {
    Options options;
    Program program(options, {});
    program.Open();
    int tips = 0;
    // The table ends at a row whose key is null. The key also serves as the failure message, so a
    // broken row is named in the output.
    for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row) {
      QWidget* control = program.dialog().Control(row->controlId);
      QVERIFY(control != nullptr);
      Tooltip* tip = TooltipOf(*control);
      QVERIFY(control->toolTip().isEmpty());  // Qt's own, delayed tip is not used
      if (row->tooltip == nullptr) {
        QVERIFY2(tip == nullptr, row->key);
        continue;
      }
      ++tips;
      QVERIFY2(tip != nullptr, row->key);
      // The table's texts break lines with \r\n while the label holds plain \n, so the expected
      // text is converted before the comparison.
      QCOMPARE(tip->Tip().text(), QString::fromUtf8(row->tooltip).replace("\r\n", "\n"));
      QVERIFY(tip->Tip().width() <= Tooltip::kMaxWidth);
      QCOMPARE(tip->HideTimer().interval(), 20000);
      QVERIFY(tip->HideTimer().isSingleShot());
    }
    // Without this count the loop would also pass if each row had lost its tooltip, since each
    // would then take the branch above.
    QCOMPARE(tips, 7);
    QVERIFY(TooltipOf(*program.dialog().Control(IDC_DESTINATION)) == nullptr);
  }

  void blankLinesStayAndLongLinesWrapAt500Pixels() {
    QWidget control;
    const QString lines = QStringLiteral("First line\n\nExample:\n  MOV001.MOD");
    AddTooltip(control, "First line\r\n\r\nExample:\r\n  MOV001.MOD");
    QLabel& shortTip = TooltipOf(control)->Tip();
    QCOMPARE(shortTip.text(), lines);
    QVERIFY(shortTip.width() < Tooltip::kMaxWidth);
    // The text has four lines, one of them empty. Dropping the blank line would leave text for
    // only three.
    QVERIFY(shortTip.height() >= 4 * shortTip.fontMetrics().lineSpacing());  // blank line kept

    QWidget other;
    std::string words;
    // Forty words of eight characters give 320 characters with no line break, so a second line can
    // come only from wrapping.
    for (int i = 0; i < 40; ++i) words += "enabled ";
    AddTooltip(other, words.c_str());
    QLabel& longTip = TooltipOf(other)->Tip();
    QCOMPARE(longTip.width(), Tooltip::kMaxWidth);
    QVERIFY(longTip.height() >= 2 * longTip.fontMetrics().lineSpacing());
  }

  // The tip goes below, above or beside its control, on the screen, never over the control.
  void placedBesideOrBelowOnTheScreen_data() {
    QTest::addColumn<QRect>("control");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QPoint>("expected");  // the tip's top left
    const QSize tip(300, 60);
    // The control ends at y = 100 + 16 = 116 and the tip starts 2 pixels lower, at 118. Its x is
    // the cursor's, 150.
    QTest::newRow("middle: below, from the mouse")
        << QRect(100, 100, 200, 16) << QPoint(150, 108) << QPoint(150, 118);
    // Below would need 1018 + 60 = 1078, past the screen's 1024, so the tip goes above: 1000 - 2 -
    // 60 = 938.
    QTest::newRow("at the bottom: above")
        << QRect(100, 1000, 200, 16) << QPoint(150, 1008) << QPoint(150, 938);
    // From the cursor the tip would reach 1270 + 300 = 1570, so it is moved left to end at the
    // screen's edge: 1280 - 300 = 980.
    QTest::newRow("at the right edge: moved left")
        << QRect(1100, 100, 180, 16) << QPoint(1270, 108) << QPoint(980, 118);
    QTest::newRow("bottom right corner")
        << QRect(1100, 1000, 180, 16) << QPoint(1270, 1008) << QPoint(980, 938);
    // There is no room above or below, so the tip goes 2 pixels right of the control's edge, 100 +
    // 200 + 2 = 302, at the cursor's height.
    QTest::newRow("full height: beside")
        << QRect(100, 0, 200, 1024) << QPoint(150, 500) << QPoint(302, 500);
  }

  void placedBesideOrBelowOnTheScreen() {
    QFETCH(QRect, control);
    QFETCH(QPoint, cursor);
    QFETCH(QPoint, expected);
    const QRect screen(0, 0, 1280, 1024);
    // The size repeats the one the expected positions were worked out with, so the two must change
    // together.
    const QRect placed = TipPlacement(control, QSize(300, 60), cursor, screen);
    QCOMPARE(placed.topLeft(), expected);
    QVERIFY(screen.contains(placed));
    QVERIFY(!placed.intersects(control));
  }

  void shownTipLeavesItsControlVisible() {
    Options options;
    Program program(options, {});
    program.Open();
    QWidget* control = program.dialog().Control(IDC_RENAME_VIDEO);
    Tooltip* tip = TooltipOf(*control);
    QVERIFY(tip != nullptr);
    const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
    tip->ShowAt(global.center());
    QVERIFY(tip->Tip().isVisible());
    QVERIFY(!tip->Tip().geometry().intersects(global));
    QVERIFY(control->screen()->availableGeometry().contains(tip->Tip().geometry()));
  }

  void showsAtOnceAndHidesOnLeaving() {
    QWidget control;
    control.resize(100, 20);
    control.show();
    AddTooltip(control, "Tip");
    Tooltip* tip = TooltipOf(control);
    QCOMPARE(Tooltip::kInitialDelayMs, 0);
    QCOMPARE(Tooltip::kReshowDelayMs, 0);

    QEvent enter(QEvent::Enter);
    // sendEvent delivers the event before it returns, so the next check runs with no event loop in
    // between and doesn't depend on where the real mouse is.
    QCoreApplication::sendEvent(&control, &enter);
    QVERIFY(tip->Tip().isVisible());  // no delay: visible before any event is served
    QVERIFY(tip->HideTimer().isActive());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&control, &leave);
    QVERIFY(!tip->Tip().isVisible());

    QCoreApplication::sendEvent(&control, &enter);
    // Emitting the timer's signal by name runs the hiding at once instead of waiting 20 seconds.
    // invokeMethod takes a non-const object, hence the cast.
    QMetaObject::invokeMethod(const_cast<QTimer*>(&tip->HideTimer()), "timeout");
    QVERIFY(!tip->Tip().isVisible());  // after its 20 seconds
  }
};

QTEST_MAIN(TooltipTest)
#include "tooltip_test.moc"
