/*
 * Turns a dialog template into child widgets and moves them when the window's size changes.
 * BuildDialog sets the font first, because the pixel size of a dialog unit comes from it, then
 * creates, places and links the controls in one pass over the template. LayOutDialog computes each
 * new place from the template places kept in BuiltDialog, not from the widgets' present geometry,
 * so repeated resizing adds up no drift. The parent owns the widgets; BuiltDialog merely points to
 * them and must not be used to reach them once the parent is gone.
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
#include <cstring>

#include "app/window_layout.h"

namespace camdrop::qt {
namespace {

QWidget* CreateControl(QWidget& parent, const ControlTemplate& control) {
  const QString text = TemplateText(control.text);
  switch (control.kind) {
    case ControlKind::PushButton: return new QPushButton(text, &parent);
    case ControlKind::CheckBox: return new QCheckBox(text, &parent);
    case ControlKind::StaticText: {
      auto* label = new QLabel(text, &parent);
      // Left to itself, QLabel guesses from the text whether it is rich text; this shows markup
      // characters as they are.
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case ControlKind::EditBox: {
      // Typed into as well as filled by Browse; read-only only while a job runs.
      return new QLineEdit(text, &parent);
    }
    case ControlKind::ListView: {
      auto* list = new QTreeWidget(&parent);
      list->setRootIsDecorated(false);
      list->setItemsExpandable(false);
      list->setUniformRowHeights(true);
      list->setSortingEnabled(false);
      // A report list view without LVS_SINGLESEL: Shift, Ctrl and Ctrl+A select several rows.
      list->setSelectionMode(QAbstractItemView::ExtendedSelection);
      list->setColumnCount(0);
      list->header()->setStretchLastSection(false);
      list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      list->header()->setSectionsMovable(false);
      // A long path keeps its file's name in sight: cut in the middle, whole in the tooltip.
      list->setTextElideMode(Qt::ElideMiddle);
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
  // A new ControlKind needs a case above: BuildDialog uses the widget without testing for nullptr.
  return nullptr;
}

}  // namespace

QString TemplateText(const char* text) {
  // CreateControl converts the text before it looks at the kind, so lists, bars and pictures come
  // here with nullptr.
  if (text == nullptr) return {};
  return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

BuiltDialog BuildDialog(QWidget& parent, const DialogTemplate& dialog) {
  parent.setFont(DialogFont(dialog.fontFamily, dialog.fontPointSize));
  const DialogBaseUnits base = BaseUnitsOf(parent.font());

  BuiltDialog built;
  // With base units of 6 by 13, a template of 186 by 62 becomes 279 by 101 pixels (62 * 13 / 8 =
  // 100.75, rounded).
  built.size = ToPixels(base, 0, 0, dialog.width, dialog.height).size();
  QWidget* previousTabStop = nullptr;
  QLabel* pendingBuddy = nullptr;
  for (const ControlTemplate& control : dialog.controls) {
    QWidget* widget = CreateControl(parent, control);
    const QRect place = ToPixels(base, control.x, control.y, control.width, control.height);
    widget->setGeometry(place);
    if (control.kind == ControlKind::ListView && built.listPlace.isEmpty()) {
      built.listPlace = place;
    }
    // A label's mnemonic goes to the next tab stop, as the dialog manager sends it.
    if (control.tabStop && pendingBuddy != nullptr) {
      pendingBuddy->setBuddy(widget);
      pendingBuddy = nullptr;
    }
    // The label waits here for a later control, since its buddy doesn't exist yet. A second such
    // label before the next tab stop would take its place, and the first, without a buddy, would
    // show its ampersand as plain text.
    if (auto* label = qobject_cast<QLabel*>(widget);
        label != nullptr && control.text != nullptr && std::strchr(control.text, '&') != nullptr) {
      pendingBuddy = label;
    }
    widget->setFocusPolicy(control.tabStop ? Qt::StrongFocus : Qt::NoFocus);
    if (control.id != kNoId) {
      widget->setObjectName(QStringLiteral("control%1").arg(control.id));
      built.byId[control.id] = widget;
    }
    if (control.tabStop) {
      if (previousTabStop != nullptr) QWidget::setTabOrder(previousTabStop, widget);
      previousTabStop = widget;
    }
    built.widgets.push_back(widget);
    built.places.push_back(place);
  }
  // Lowering changes the stacking alone; the order of `widgets` stays, so index i still means the
  // same control in `places`.
  for (QWidget* widget : built.widgets) {
    if (qobject_cast<QGroupBox*>(widget) != nullptr) widget->lower();
  }
  return built;
}

void LayOutDialog(const BuiltDialog& built, QSize size) {
  auto rect = [](const QRect& r) { return LayoutRect{r.x(), r.y(), r.width(), r.height()}; };
  const LayoutRect templateSize{0, 0, built.size.width(), built.size.height()};
  const LayoutRect now{0, 0, size.width(), size.height()};
  for (std::size_t i = 0; i < built.widgets.size(); ++i) {
    const LayoutRect placed =
        PlaceControl(rect(built.places[i]), rect(built.listPlace), templateSize, now);
    built.widgets[i]->setGeometry(placed.x, placed.y, placed.width, placed.height);
  }
}

}  // namespace camdrop::qt
