/*
 * Gives the main window's controls and the scan bar the texts that assistive technology reads out.
 * A constant table pairs control ids with a name and an optional description; NameMainControls
 * walks it, looks each id up in the dialog and sets the texts on the widget it finds, so the
 * dialog must have built its controls before the call. NameScanBar sets its two texts directly on
 * the bar it is given.
 */
#include "qt/accessible_names.h"

#include <QWidget>

#include "app/control_ids.h"
#include "qt/main_dialog.h"

namespace camdrop::qt {
namespace {

struct AccessibleText {
  int controlId;
  const char* name;
  const char* description;  // nullptr: the tooltip's text, set with the tooltip
};

// Names as the controls read on the screen, without "&" and "..."; the two rename boxes
// carry one label in two groups, so their names say which.
constexpr AccessibleText kMainTexts[] = {
    {IDC_DESTINATION, "Destination Folder",
     "The folder that the copies go into. Browse chooses another."},
    {IDC_BROWSE, "Browse", "Chooses the destination folder."},
    {IDC_FILE_LIST, "Camcorder Files",
     "The camcorder's videos and stills with their type and status. The checked files are "
     "copied; Space checks or unchecks the selected files, and Enter opens one."},
    {IDC_COPY, "Copy", "Copies the checked files into the destination folder."},
    {IDC_CANCEL, "Cancel", "Closes Camdrop. During a copy it asks first, then stops the copy."},
    {IDC_PROGRESS, "Copy Progress", "How much of the copy is done."},
    {IDC_ABOUT, "About", "Shows Camdrop's version and where to get it."},
    {IDC_RESCAN, "Rescan", "Looks for the camcorder again and lists its files."},
    {IDC_CHANGE_EXTENSION, "Change File Extension to MPG", nullptr},
    {IDC_DEMUX, "Demultiplex to Elementary Streams", nullptr},
    {IDC_KEEP_ORIGINAL, "Copy Original Video File", nullptr},
    {IDC_PRESERVE_TIME, "Preserve File Creation Time", nullptr},
    {IDC_RENAME_VIDEO, "Video: Rename Using File Creation Time", nullptr},
    {IDC_RENAME_IMAGE, "Image: Rename Using File Creation Time", nullptr},
};

}  // namespace

void NameMainControls(MainDialog& dialog) {
  for (const AccessibleText& text : kMainTexts) {
    QWidget* control = dialog.Control(text.controlId);
    // An id that the dialog doesn't have is passed over, so a row here does no harm when its
    // control is gone from the template.
    if (control == nullptr) continue;
    control->setAccessibleName(QString::fromUtf8(text.name));
    // A null description leaves the widget's own untouched, so a tooltip's text survives whether
    // it was set before or after this call.
    if (text.description != nullptr) {
      control->setAccessibleDescription(QString::fromUtf8(text.description));
    }
  }
}

void NameScanBar(QWidget& bar) {
  bar.setAccessibleName(QStringLiteral("Scan Progress"));
  bar.setAccessibleDescription(
      QStringLiteral("Camdrop is retrieving the file list from the camcorder."));
}

}  // namespace camdrop::qt
