// Creates the controls of a dialog template as Qt widgets on a parent, in template order.
#pragma once

#include <QWidget>
#include <map>
#include <vector>

#include "qt/dialog_template.h"
#include "qt/dialog_units.h"

namespace camdrop::qt {

struct BuiltDialog {
  std::vector<QWidget*> widgets;  // one per template control, in template order
  std::vector<QRect> places;      // beside widgets: their template places in pixels
  std::map<int, QWidget*> byId;   // controls with an id
  QSize size;                     // the template's size in pixels
  QRect listPlace;                // the list view's template place; empty: none
};

// Sets the parent's font to the template's, places every control from its dialog units,
// chains the tab stops in template order and keeps group boxes beneath the controls they
// frame (Windows draws them behind; in Qt a later sibling would take their clicks).
BuiltDialog BuildDialog(QWidget& parent, const DialogTemplate& dialog);

// Places every control for a client area of `size`, as app/window_layout.h says: the list
// grows, what lies below it keeps to the bottom, the buttons on the right to the right.
void LayOutDialog(const BuiltDialog& built, QSize size);

// The text of a template: its CR LF pairs become the line feeds that Qt breaks lines at.
QString TemplateText(const char* text);

}  // namespace camdrop::qt
