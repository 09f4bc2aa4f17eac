/*
 * Turns a dialog template into child widgets of a parent. BuildDialog sets the font first, because
 * the base units that scale every place are measured from it, then runs through the template once:
 * CreateControl makes the widget, and BuildDialog places it, sets its focus policy, files it by id
 * and links it into the tab chain. A last pass lowers the group boxes. The parent owns the
 * widgets; BuiltDialog only points to them.
 */
#include "qt/dialog_builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace camdrop::qt {
namespace {

// Each ControlKind needs a case here: BuildDialog uses the result without a null check, so a kind
// that fell through to the end would crash it.
QWidget* CreateControl(QWidget& parent, const ControlTemplate& control) {
  const QString text = TemplateText(control.text);
  switch (control.kind) {
    case ControlKind::PushButton: return new QPushButton(text, &parent);
    case ControlKind::CheckBox: return new QCheckBox(text, &parent);
    case ControlKind::StaticText: {
      auto* label = new QLabel(text, &parent);
      // Keeps Qt from guessing that a text with markup in it is rich text.
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case ControlKind::EditBox: {
      auto* edit = new QLineEdit(text, &parent);
      edit->setReadOnly(true);
      return edit;
    }
    case ControlKind::ListView: {
      auto* list = new QTreeWidget(&parent);
      list->setRootIsDecorated(false);
      list->setItemsExpandable(false);
      list->setUniformRowHeights(true);
      list->setSortingEnabled(false);
      // A report list view without LVS_SINGLESEL: Shift, Ctrl and Ctrl+A select several rows.
      list->setSelectionMode(QAbstractItemView::ExtendedSelection);
      // A new QTreeWidget has one column; this list starts with none.
      list->setColumnCount(0);
      list->header()->setStretchLastSection(false);
      list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      list->header()->setSectionsMovable(false);
      return list;
    }
    case ControlKind::ProgressBar: {
      auto* bar = new QProgressBar(&parent);
      bar->setRange(0, 100);
      bar->setValue(0);  // a Windows bar starts at 0; Qt's would start "reset" (-1)
      bar->setTextVisible(false);
      return bar;
    }
    case ControlKind::GroupBox: return new QGroupBox(text, &parent);
    case ControlKind::Picture: {
      auto* picture = new QLabel(&parent);
      picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return picture;
    }
  }
  return nullptr;
}

}  // namespace

QString TemplateText(const char* text) {
  if (text == nullptr) return {};
  return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

BuiltDialog BuildDialog(QWidget& parent, const DialogTemplate& dialog) {
  parent.setFont(DialogFont(dialog.fontFamily, dialog.fontPointSize));
  const DialogBaseUnits base = BaseUnitsOf(parent.font());

  BuiltDialog built;
  // Only the size of the converted rectangle counts here. With base units of 6 by 13, the main
  // template's 393 by 289 becomes 590 by 470 pixels (589.5 and 469.6, rounded).
  built.size = ToPixels(base, 0, 0, dialog.width, dialog.height).size();
  QWidget* previousTabStop = nullptr;
  for (const ControlTemplate& control : dialog.controls) {
    QWidget* widget = CreateControl(parent, control);
    widget->setGeometry(ToPixels(base, control.x, control.y, control.width, control.height));
    widget->setFocusPolicy(control.tabStop ? Qt::StrongFocus : Qt::NoFocus);
    // Controls with kNoId would overwrite one another in the map, so they are found only through
    // `widgets`.
    if (control.id != kNoId) {
      widget->setObjectName(QStringLiteral("control%1").arg(control.id));
      built.byId[control.id] = widget;
    }
    if (control.tabStop) {
      if (previousTabStop != nullptr) QWidget::setTabOrder(previousTabStop, widget);
      previousTabStop = widget;
    }
    built.widgets.push_back(widget);
  }
  // Creation order alone would stack them wrongly: "Global Copy Options" comes after the "Preserve
  // File Creation Time" box that lies inside it, and would cover it.
  for (QWidget* widget : built.widgets) {
    if (qobject_cast<QGroupBox*>(widget) != nullptr) widget->lower();
  }
  return built;
}

}  // namespace camdrop::qt
