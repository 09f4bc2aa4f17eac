// The "Success" box at a job's end offers "Open Folder" beside OK, which opens the copies'
// folder through the desktop's services (caught here by a handler for file URLs); OK opens
// nothing, and the other boxes keep their one OK.
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "app/control_ids.h"
#include "app/options.h"
#include "qt/program.h"
#include "qt_test_support.h"
#include "support/temp_dir.h"

using namespace camdrop;
using namespace camdrop::qt;

namespace {

using qt::test::kJobTimeoutMs;

struct SeenBox {
  QString caption;
  int buttons = 0;
  bool okIsDefault = false;
  QString other;  // the text of the button other than OK
};

// Answers the next modal box with the button that `choose` picks, keeping what it showed.
class BoxClicker final : public QObject {
  Q_OBJECT

 public:
  // The timer ticks inside the event loop that a modal box runs, so a box can be answered even
  // while the call that opened it has not yet returned.
  explicit BoxClicker(std::function<QAbstractButton*(QMessageBox&)> choose)
      : choose_(std::move(choose)) {
    connect(&timer_, &QTimer::timeout, this, &BoxClicker::Poll);
    timer_.start(10);
  }
  const std::vector<SeenBox>& Seen() const { return seen_; }

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // With no message box up, or one not yet visible, this tick does nothing and a later one looks
    // again.
    if (box == nullptr || !box->isVisible()) return;
    SeenBox seen{box->windowTitle(),
                 static_cast<int>(box->buttons().size()),
                 box->defaultButton() == box->button(QMessageBox::Ok),
                 {}};
    // `other` stays empty when OK is the box's one button.
    for (QAbstractButton* button : box->buttons()) {
      if (button != box->button(QMessageBox::Ok)) seen.other = button->text();
    }
    // Kept before the click, because the click ends the box and its texts have to be read while it
    // is still up.
    seen_.push_back(seen);
    choose_(*box)->click();
  }

  // Has to return a button of the box it is given: Poll clicks the result without a null check.
  std::function<QAbstractButton*(QMessageBox&)> choose_;
  QTimer timer_;
  std::vector<SeenBox> seen_;
};

class OpenedUrls final : public QObject {
  Q_OBJECT

 public:
  // The handler holds for the whole process and calls the slot by its name, so the destructor
  // takes it back before the next case registers its own object.
  OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QList<QUrl> urls;

 public slots:
  void Open(const QUrl& url) { urls << url; }
};

// Falls back to OK when there is no other button, so a box with OK alone is still closed and its
// test can go on.
QAbstractButton* OtherThanOk(QMessageBox& box) {
  for (QAbstractButton* button : box.buttons()) {
    if (button != box.button(QMessageBox::Ok)) return button;
  }
  return box.button(QMessageBox::Ok);
}

QAbstractButton* Ok(QMessageBox& box) { return box.button(QMessageBox::Ok); }

}  // namespace

class MessageBoxTest final : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test function, so a destination set by one does not reach the next.
  void init() { options = Options{}; }

  void theSuccessBoxOpensTheCopiesFolderOnRequest() {
    struct Case {
      const char* note;
      QAbstractButton* (*answer)(QMessageBox&);
      bool opens;
    };
    const Case cases[] = {
        {"Open Folder", OtherThanOk, true},
        {"OK", Ok, false},
    };
    for (const Case& c : cases) {
      // Declared before the program, so the folders are removed only after it is destroyed.
      camdrop::test::TempDir card, destination;
      card.Write("DCIM/100JVC/PIC_0001.JPG", "still");
      options.destination = destination.path();
      Program program(options, {});
      program.logic().SetFirstCard(card.path());
      program.Open();
      // In place before the command runs, as the click that may open the folder comes while the
      // job's box is up.
      OpenedUrls opened;
      BoxClicker boxes(c.answer);

      program.logic().OnCommand(IDC_COPY);
      QTRY_VERIFY_WITH_TIMEOUT(!boxes.Seen().empty(), kJobTimeoutMs);
      // Refers into the clicker's vector, which another box could reallocate, so it is last used
      // before the next wait runs the event loop.
      const SeenBox& box = boxes.Seen().front();
      QCOMPARE(box.caption, QStringLiteral("Success"));
      QCOMPARE(box.buttons, 2);
      QVERIFY2(box.okIsDefault, c.note);
      QCOMPARE(box.other, QStringLiteral("Open &Folder"));
      const QList<QUrl> expected =
          c.opens ? QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(destination.path()))}
                  : QList<QUrl>{};
      // An empty list would match the OK case at once; waiting for the job's end first gives a
      // wrongly opened folder time to show up.
      QTRY_COMPARE_WITH_TIMEOUT(program.flags().copyInProgress.load(), 0, kJobTimeoutMs);
      QCOMPARE(opened.urls, expected);
    }
  }

  void otherBoxesKeepTheirOneOk() {
    Program program(options, {});
    program.Open();
    OpenedUrls opened;
    BoxClicker boxes(OtherThanOk);

    program.logic().OnCommand(IDC_ABOUT);
    // Checked without a wait: the command has to return only after its box was answered.
    QCOMPARE(boxes.Seen().size(), std::size_t{1});
    QCOMPARE(boxes.Seen().front().caption, QStringLiteral("About Camdrop"));
    QCOMPARE(boxes.Seen().front().buttons, 1);
    QVERIFY(opened.urls.isEmpty());
  }

 private:
  Options options;  // the program's, as its main owns them
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
