// What screen readers say for the windows' controls: a name for each (the two "Rename Using
// File Creation Time" boxes with their group's), and a description for those without a
// tooltip. An option's tooltip text is its description (qt::AddTooltip sets it).
#pragma once

class QWidget;

namespace camdrop::qt {

class MainDialog;

// Names the main window's controls and describes those that have no tooltip.
void NameMainControls(MainDialog& dialog);

// Names and describes the scan window's bar.
void NameScanBar(QWidget& bar);

}  // namespace camdrop::qt
