// Dialog templates 101 (main window) and 103 (scan window) as data: the controls in
// template order, which is also the tab order, with their places in dialog units.
#pragma once

#include <span>

namespace camdrop::qt {

enum class ControlKind {
  PushButton,
  CheckBox,
  StaticText,
  EditBox,
  ListView,
  ProgressBar,
  GroupBox,
  Picture
};

// Controls without an id of their own carry -1.
inline constexpr int kNoId = -1;

struct ControlTemplate {
  int id;
  ControlKind kind;
  const char* text;  // nullptr: none
  int x, y, width, height;
  bool tabStop;
};

struct DialogTemplate {
  int width, height;  // dialog units
  const char* fontFamily;
  int fontPointSize;
  std::span<const ControlTemplate> controls;
};

extern const DialogTemplate kMainDialogTemplate;  // 101
extern const DialogTemplate kScanDialogTemplate;  // 103

// The main window's default button.
inline constexpr int kDefaultButtonId = 1003;

}  // namespace camdrop::qt
