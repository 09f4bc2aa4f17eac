// Double-click or Enter on a row of the file list: the row is handed on (to be opened).
// Enter there opens the row instead of pressing the window's default button.
#pragma once

#include <QObject>
#include <functional>

class QTreeWidget;

namespace camdrop::qt {

class RowActivation final : public QObject {
  Q_OBJECT

 public:
  // Watches `list`, whose child it becomes; `activated` gets the row's index.
  RowActivation(QTreeWidget& list, std::function<void(int row)> activated);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeWidget& list_;
  std::function<void(int)> activated_;
};

}  // namespace camdrop::qt
