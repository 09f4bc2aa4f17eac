// The check boxes of the main window's file list: Space toggles every selected row rather
// than the current one alone, as the Windows program's list does.
#pragma once

#include <QObject>

class QTreeWidget;

namespace camdrop::qt {

class SpaceTogglesSelectedRows final : public QObject {
  Q_OBJECT

 public:
  // Filters the keys of `list`, whose child it becomes.
  explicit SpaceTogglesSelectedRows(QTreeWidget& list);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeWidget& list_;
};

}  // namespace camdrop::qt
