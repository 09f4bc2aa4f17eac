/*
 * Holds the two dialogs as constant tables that BuildDialog reads from top to bottom. The order of
 * the rows carries meaning: tab stops are chained in it, and a label's mnemonic goes to the next
 * tab stop, so no other tab stop may come between "&Destination Folder:" and its edit box. Places
 * count from the dialog's corner even for controls inside a group box, which frames them but is
 * not their parent.
 */
#include "qt/dialog_template.h"

#include "app/control_ids.h"

namespace camdrop::qt {
namespace {

using K = ControlKind;

// In reading order: the destination, the list, the option groups left to right, then the
// buttons down the right-hand side. Every button and option has a mnemonic of its own.
const ControlTemplate kMainControls[] = {
    {kNoId, K::StaticText, "&Destination Folder:", 7, 13, 60, 10, false},
    {IDC_DESTINATION, K::EditBox, "", 70, 11, 259, 12, true},
    {IDC_BROWSE, K::PushButton, "&Browse...", 336, 10, 50, 14, true},
    {IDC_FILE_LIST, K::ListView, nullptr, 7, 30, 379, 159, true},
    {IDC_NOTE, K::StaticText, "", 7, 191, 379, 11, false},
    {kNoId, K::GroupBox, "Video Copy Options", 7, 202, 154, 62, false},
    {IDC_RENAME_VIDEO, K::CheckBox, "Rename Using &File Creation Time", 14, 213, 121, 10, true},
    {IDC_CHANGE_EXTENSION, K::CheckBox, "Change File &Extension to MPG", 14, 225, 112, 10, true},
    {IDC_DEMUX, K::CheckBox, "De&multiplex to Elementary Streams", 14, 238, 124, 10, true},
    {IDC_KEEP_ORIGINAL, K::CheckBox, "Copy &Original Video File", 26, 250, 90, 10, true},
    {kNoId, K::GroupBox, "Image Copy Options", 170, 202, 154, 27, false},
    {IDC_RENAME_IMAGE, K::CheckBox, "Rename Using File Creation &Time", 177, 213, 121, 10, true},
    {kNoId, K::GroupBox, "Global Copy Options", 170, 231, 154, 33, false},
    {IDC_PRESERVE_TIME, K::CheckBox, "&Preserve File Creation Time", 177, 240, 102, 10, true},
    {IDC_SUBFOLDER_PER_DAY, K::CheckBox, "&Subfolder per Day", 177, 252, 90, 10, true},
    {IDC_RESCAN, K::PushButton, "&Rescan", 330, 205, 56, 14, true},
    {IDC_ABOUT, K::PushButton, "&About", 330, 231, 56, 14, true},
    {IDC_CANCEL, K::PushButton, "Ca&ncel", 330, 249, 56, 14, true},
    {IDC_PROGRESS, K::ProgressBar, nullptr, 7, 268, 317, 14, false},
    {IDC_COPY, K::PushButton, "&Copy", 330, 268, 56, 14, true},
};

// No row is a tab stop, so these controls take no keyboard focus. The progress bar alone has an id
// and can be found through byId.
const ControlTemplate kScanControls[] = {
    {kNoId, K::Picture, nullptr, 7, 7, 53, 47, false},
    {kNoId, K::StaticText, "Retrieving the file list from the \r\ncamcorder.", 67, 10, 112, 19,
     false},
    {IDC_SCAN_PROGRESS, K::ProgressBar, nullptr, 66, 32, 113, 14, false},
};

}  // namespace

// The extern declaration in the header gives both templates external linkage, which a
// namespace-scope const lacks by default. Each holds a span over its table, not a copy.
const DialogTemplate kMainDialogTemplate{MAIN_DIALOG_WIDTH, MAIN_DIALOG_HEIGHT, "MS Sans Serif", 8,
                                         kMainControls};
const DialogTemplate kScanDialogTemplate{186, 62, "MS Sans Serif", 8, kScanControls};

}  // namespace camdrop::qt
