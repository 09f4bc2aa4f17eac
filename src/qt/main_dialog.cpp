/*
 * Builds the main window from its template and turns widget signals into calls that carry a
 * control id. Clicks and text changes go to one handler and close requests to another; until a
 * handler is set, its events have no effect. A resize lays the controls out afresh, with the
 * template's pixel size as the lower limit. Sizes are handed out and taken in dialog units, so a
 * kept size follows the font.
 */
#include "qt/main_dialog.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <QTreeWidget>

#include "app/control_ids.h"
#include "qt/dialog_builder.h"
#include "qt/dialog_units.h"
#include "qt/images.h"
#include "qt/list_checks.h"

namespace camdrop::qt {

MainDialog::MainDialog(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      built_(BuildDialog(*this, kMainDialogTemplate)) {
  controls_ = built_.byId;
  // The template's size is the smallest and the first.
  setMinimumSize(built_.size);
  resize(built_.size);
  setSizeGripEnabled(false);
  setWindowTitle(QStringLiteral("Camdrop 1.5"));
  setWindowIcon(CamcorderIcon());
  setAcceptDrops(false);

  for (const auto& [id, widget] : controls_) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (button == nullptr) continue;
    // A lambda can't capture a structured binding before C++20, hence the copy.
    const int controlId = id;
    // setChecked() doesn't emit clicked, so a check box set by the program doesn't come back as a
    // command.
    connect(button, &QAbstractButton::clicked, this, [this, controlId] {
      if (onCommand_) onCommand_(controlId);
    });
  }
  if (auto* copy = qobject_cast<QPushButton*>(Control(kDefaultButtonId))) copy->setDefault(true);
  // The edit box tells each change of its text, as EN_CHANGE does.
  for (const auto& [id, widget] : controls_) {
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (edit == nullptr) continue;
    const int controlId = id;
    // Unlike clicked, textChanged also fires when the program sets a different text, so the
    // handler can run inside QtWindow::SetText.
    connect(edit, &QLineEdit::textChanged, this, [this, controlId] {
      if (onCommand_) onCommand_(controlId);
    });
  }
  if (auto* list = qobject_cast<QTreeWidget*>(Control(IDC_FILE_LIST))) {
    new SpaceTogglesSelectedRows(*list);
  }
}

QWidget* MainDialog::Control(int controlId) const {
  const auto found = controls_.find(controlId);
  return found == controls_.end() ? nullptr : found->second;
}

void MainDialog::SetCommandHandler(std::function<void(int)> handler) {
  onCommand_ = std::move(handler);
}

void MainDialog::SetCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }

void MainDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  auto* list = qobject_cast<QTreeWidget*>(Control(IDC_FILE_LIST));
  // Read before the layout, which changes it; the difference goes to the name column. A 150 pixel
  // column in a list shrinking from 400 to 280 would get 30 and is held at 40.
  const int listWidth = list != nullptr ? list->width() : 0;
  LayOutDialog(built_, size());
  // The name column takes what the list grows or shrinks by.
  if (list != nullptr && list->columnCount() > 0 && list->width() != listWidth) {
    list->setColumnWidth(0, std::max(list->columnWidth(0) + list->width() - listWidth, 40));
  }
}

QSize MainDialog::SizeInDialogUnits() const {
  if (width() <= built_.size.width() && height() <= built_.size.height()) {
    return {kMainDialogTemplate.width, kMainDialogTemplate.height};
  }
  const DialogBaseUnits base = BaseUnitsOf(font());
  // Rounds to the nearest unit. With a base width of 7, 800 pixels give (800 * 4 + 3) / 7 = 457.
  // At or below the template's pixels the template's own number is returned, so rounding can't
  // alter the smallest size.
  auto units = [](int pixels, int templatePixels, int templateUnits, int perUnit, int scale) {
    if (pixels <= templatePixels) return templateUnits;
    return std::max(templateUnits, (pixels * scale + perUnit / 2) / perUnit);
  };
  return {units(width(), built_.size.width(), kMainDialogTemplate.width, base.width, 4),
          units(height(), built_.size.height(), kMainDialogTemplate.height, base.height, 8)};
}

void MainDialog::SetSizeInDialogUnits(QSize size) {
  const DialogBaseUnits base = BaseUnitsOf(font());
  const QRect pixels = ToPixels(base, 0, 0, std::max(size.width(), kMainDialogTemplate.width),
                                std::max(size.height(), kMainDialogTemplate.height));
  resize(pixels.size().expandedTo(built_.size));
}

void MainDialog::ShowCentred() {
  CentreOnScreen(*this);
  show();
  if (QWidget* first = Control(kDefaultButtonId)) first->setFocus(Qt::OtherFocusReason);
}

void MainDialog::closeEvent(QCloseEvent* event) {
  // The window stays; the logic decides whether the program ends.
  event->ignore();
  if (onClose_) onClose_();
}

// QDialog's own reject() would hide the window without asking onClose_.
void MainDialog::reject() {}

void CentreOnScreen(QWidget& window) {
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  // The cursor may lie on no screen; without a primary screen either, the window stays where it
  // is.
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame = window.frameGeometry();
  // The available area leaves out panels. In 1920 x 1040 at the origin, a 600 x 400 frame goes to
  // (660, 320).
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

}  // namespace camdrop::qt
