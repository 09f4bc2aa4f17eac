#include "qt/list_checks.h"

#include <QKeyEvent>
#include <QTreeWidget>

namespace camdrop::qt {

SpaceTogglesSelectedRows::SpaceTogglesSelectedRows(QTreeWidget& list)
    : QObject(&list), list_(list) {
  list.installEventFilter(this);
}

bool SpaceTogglesSelectedRows::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &list_ || event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier) return false;
  QList<QTreeWidgetItem*> rows = list_.selectedItems();
  QTreeWidgetItem* current = list_.currentItem();
  if (rows.isEmpty() && current != nullptr) rows.append(current);
  if (rows.isEmpty()) return true;
  // Every row takes the opposite of the current row's state (of the first selected row's,
  // when the current one is not selected).
  QTreeWidgetItem* leading = current != nullptr && rows.contains(current) ? current : rows.front();
  const Qt::CheckState state = leading->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
  for (QTreeWidgetItem* row : rows) row->setCheckState(0, state);
  return true;
}

}  // namespace camdrop::qt
