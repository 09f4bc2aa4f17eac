/*
 * Connects the dialog's commands, close requests and activated rows to the logic, and keeps the
 * order of start and end: Open() before the event loop, Close() after it.
 */
#include "qt/program.h"

#include <QTreeWidget>

#include "app/control_ids.h"
#include "qt/row_activation.h"
#include "qt/accessible_names.h"

namespace camdrop::qt {

Program::Program(Options& options, std::function<void()> quit)
    : window_(dialog_, std::move(quit)), logic_(window_, catalogue_, flags_, options) {
  NameMainControls(dialog_);
  dialog_.SetCommandHandler([this](int controlId) { logic_.OnCommand(controlId); });
  dialog_.SetCloseHandler([this] { logic_.OnClose(); });
  if (auto* list = qobject_cast<QTreeWidget*>(dialog_.Control(IDC_FILE_LIST))) {
    new RowActivation(*list, [this](int row) { logic_.OnRowActivated(row); });
  }
}

Program::~Program() {
  volumes_.reset();
  // The logic's destructor waits for a worker; the worker must not wait for us meanwhile.
  window_.Close();
}

void Program::Open() {
  logic_.RunScan();
  logic_.OnInitDialog();
  dialog_.ShowCentred();
  // Created last, so no volume change reaches the logic while the first scan serves events.
  volumes_ = std::make_unique<VolumeWatcher>([this] { logic_.OnVolumesChanged(); });
}

void Program::Close() {
  // The destructor repeats both steps; a second time they change nothing.
  volumes_.reset();
  window_.Close();
}

}  // namespace camdrop::qt
