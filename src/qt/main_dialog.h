// The main window: template 101 as Qt widgets. It only shows controls and reports the
// user's commands and close requests; what they do is decided by the main-window logic.
#pragma once

#include <QDialog>
#include <functional>
#include <map>

namespace camdrop::qt {

class MainDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit MainDialog(QWidget* parent = nullptr);

  // The control with a template id; nullptr for an unknown id.
  QWidget* Control(int controlId) const;

  // Called with the id of a clicked button or checkbox (WM_COMMAND).
  void SetCommandHandler(std::function<void(int controlId)> handler);
  // Called for the close box, the window menu and Alt+F4 (WM_CLOSE).
  void SetCloseHandler(std::function<void()> handler);

  // Shows the window in the middle of its screen with the focus on the first tab stop.
  void ShowCentred();

 protected:
  void closeEvent(QCloseEvent* event) override;

 public slots:
  // Escape closes nothing.
  void reject() override;

 private:
  std::map<int, QWidget*> controls_;
  std::function<void(int)> onCommand_;
  std::function<void()> onClose_;
};

// Places a top-level window in the middle of the screen that holds the cursor.
void CentreOnScreen(QWidget& window);

}  // namespace camdrop::qt
