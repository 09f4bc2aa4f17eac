#include "qt/row_activation.h"

#include <QKeyEvent>
#include <QTreeWidget>

namespace camdrop::qt {

RowActivation::RowActivation(QTreeWidget& list, std::function<void(int)> activated)
    : QObject(&list), list_(list), activated_(std::move(activated)) {
  list.installEventFilter(this);
  // Not itemActivated: where the desktop activates on a single click, a click that only
  // selects or checks a row would open it.
  connect(&list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
    const int row = list_.indexOfTopLevelItem(item);
    if (row >= 0 && activated_) activated_(row);
  });
}

bool RowActivation::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &list_ || event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
      (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    return false;
  }
  QTreeWidgetItem* current = list_.currentItem();
  if (current == nullptr) return false;  // no row: Enter is the default button's
  const int row = list_.indexOfTopLevelItem(current);
  if (row >= 0 && activated_) activated_(row);
  return true;
}

}  // namespace camdrop::qt
