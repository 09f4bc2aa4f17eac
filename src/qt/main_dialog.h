// The main window: template 101 as Qt widgets. It only shows controls and reports the
// user's commands and close requests; what they do is decided by the main-window logic.
#pragma once

#include <QDialog>
#include <functional>
#include <map>

#include "qt/dialog_builder.h"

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

  // The window's size in the template's dialog units, never below the template's: what
  // the settings file keeps. SetSizeInDialogUnits takes such a size.
  QSize SizeInDialogUnits() const;
  void SetSizeInDialogUnits(QSize size);

  // Shows the window in the middle of its screen with the focus on the first tab stop.
  void ShowCentred();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 public slots:
  // Escape closes nothing.
  void reject() override;

 private:
  BuiltDialog built_;
  std::map<int, QWidget*> controls_;
  std::function<void(int)> onCommand_;
  std::function<void()> onClose_;
};

// Places a top-level window in the middle of the screen that holds the cursor.
void CentreOnScreen(QWidget& window);

}  // namespace camdrop::qt
