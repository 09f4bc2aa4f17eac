/*
 * A timer drives the box answering: each tick looks for a visible modal message box, records its
 * caption and text, then clicks the button that the oldest queued reply asks for. Tests therefore
 * queue their replies before the box comes up. The free functions locate, prepare or save what the
 * tests use.
 */
#include "qt_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include "app/control_ids.h"
#include "qt/program.h"
#include "sample_card/sample_card.h"

namespace camdrop::qt::test {

BoxAnswerer::BoxAnswerer() {
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, &BoxAnswerer::Poll);
  timer_.start();
}

bool BoxAnswerer::SawCaption(const QString& caption) const {
  for (const SeenBox& box : seen_) {
    if (box.caption == caption) return true;
  }
  return false;
}

void BoxAnswerer::Poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible()) return;
  seen_.push_back({box->windowTitle(), box->text()});
  // Stands when the queue is empty; a queued reply replaces it and is used up by this one box.
  Reply answer{QMessageBox::Ok, {}};
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  QAbstractButton* button = nullptr;
  if (answer.text.isEmpty()) {
    button = box->button(answer.button);
  } else {
    for (QAbstractButton* shown : box->buttons()) {
      // Compares the whole text, the mnemonic's ampersand included.
      if (shown->text() == answer.text) button = shown;
    }
  }
  // A reply that matches no button falls back to the first one, so the box does not block the
  // test.
  if (button == nullptr) button = box->buttons().value(0);
  if (button != nullptr) button->click();
}

std::string ProgramFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

void LaySampleCardBesideProgram() {
  std::string error;
  // QFAIL marks the test failed but returns only from this function; the caller runs on.
  if (!sample::WriteSampleCard(ProgramFolder(), error)) QFAIL(error.c_str());
}

void SaveScreenshot(QWidget& widget, const QString& name) {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
  QDir().mkpath(folder);
  QVERIFY(widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

QTreeWidget& List(Program& program) {
  return *qobject_cast<QTreeWidget*>(program.dialog().Control(IDC_FILE_LIST));
}

}  // namespace camdrop::qt::test
