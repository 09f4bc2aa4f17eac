#include "qt/program.h"

namespace camdrop::qt {

Program::Program(std::function<void()> quit)
    : window_(dialog_, std::move(quit)), logic_(window_, catalogue_, flags_) {
  dialog_.SetCommandHandler([this](int controlId) { logic_.OnCommand(controlId); });
  dialog_.SetCloseHandler([this] { logic_.OnClose(); });
}

Program::~Program() {
  // The logic's destructor waits for a worker; the worker must not wait for us meanwhile.
  window_.Close();
}

void Program::Open() {
  logic_.RunScan();
  logic_.OnInitDialog();
  dialog_.ShowCentred();
}

void Program::Close() { window_.Close(); }

}  // namespace camdrop::qt
