// Helpers of the Qt front end's tests: message boxes answered as they come up, the sample
// card beside the test program, the file list, and screenshots.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <string>
#include <vector>

class QTreeWidget;
class QWidget;

namespace camdrop::qt {
class Program;
}

namespace camdrop::qt::test {

// How long a copy job on the sample card may take on a loaded machine.
inline constexpr int kJobTimeoutMs = 60000;

// The main window's file list.
QTreeWidget& List(Program& program);

struct SeenBox {
  QString caption;
  QString text;
};

// Watches for modal message boxes and answers each with the next queued button (OK when
// the queue is empty), keeping what each box said.
class BoxAnswerer final : public QObject {
  Q_OBJECT

 public:
  BoxAnswerer();
  void Answer(QMessageBox::StandardButton button) { answers_.push_back({button, {}}); }
  // Clicks the button of this text ("&Keep Both") in the next box.
  void AnswerWith(const QString& text) { answers_.push_back({QMessageBox::NoButton, text}); }
  const std::vector<SeenBox>& Seen() const { return seen_; }
  bool SawCaption(const QString& caption) const;

 private:
  void Poll();
  QTimer timer_;
  struct Reply {
    QMessageBox::StandardButton button;
    QString text;
  };
  std::deque<Reply> answers_;
  std::vector<SeenBox> seen_;
};

// The folder of the running test program.
std::string ProgramFolder();

// Writes the sample card into the test program's folder (once per run).
void LaySampleCardBesideProgram();

// Saves the widget's picture as <program folder>/screenshots/<name>.png.
void SaveScreenshot(QWidget& widget, const QString& name);

}  // namespace camdrop::qt::test
