/*
 * Ties each setting's key to its member in Options and, where it has one, to its control and
 * tooltip. The main window walks OptionTable to fill the controls, read them back and turn them on
 * or off, so a row there is enough for it to handle a new checkbox. Each table ends at a row with
 * a null key. CopyOptionsOf then turns the settings into the form the copy job takes.
 */
#include "app/options.h"

#include "app/control_ids.h"

#include <utility>

namespace camdrop {

// Rows are in settings-file order. The video rename option sits on control 1018 and the
// image one on 1017: both carry the same label, in the video box and the image box.
const OptionEntry OptionTable[] = {
    {"Destination", &Options::destination, OptionType::OptionText, IDC_DESTINATION, nullptr, false},
    {"ChangeFileExtension", &Options::changeFileExtension, OptionType::OptionInteger,
     IDC_CHANGE_EXTENSION,
     "Changes the file extension from .MOD to .MPG\r\n\r\nExample:\r\n"
     "  MOV001.MOD becomes MOV001.MPG\r\n  MOV002.MOD becomes MOV002.MPG\r\n  ...",
     false},
    {"Demux", &Options::demux, OptionType::OptionInteger, IDC_DEMUX,
     "Demultiplexes the video file into elementary stream files.\r\n\r\nExample:\r\n"
     "  MOV001.MOD is split into MOV001.m2v and MOV001.ac3",
     false},
    {"DemuxKeepOriginal", &Options::demuxKeepOriginal, OptionType::OptionInteger, IDC_KEEP_ORIGINAL,
     "When enabled, the utility will copy the MOD/MPG video file to the output directory. "
     "If disabled, only the elementary stream files will be copied.",
     false},
    {"PreserveTime", &Options::preserveTime, OptionType::OptionInteger, IDC_PRESERVE_TIME,
     "When enabled, the files copied to the destination folder will have the same creation "
     "time as the files on the camcorder.",
     false},
    {"RenameVideoUsingTime", &Options::renameVideoUsingTime, OptionType::OptionInteger,
     IDC_RENAME_VIDEO,
     "When enabled, the video files will be renamed using the file's creation time.\r\n\r\n"
     "Example:\r\n  MOV001.MOD created at 12:00:00 on September 1, 2006 becomes\r\n"
     "  MOV_20060901_120000.MOD",
     false},
    {"RenameImageUsingTime", &Options::renameImageUsingTime, OptionType::OptionInteger,
     IDC_RENAME_IMAGE,
     "When enabled, the image files will be renamed using the file's creation time.\r\n\r\n"
     "Example:\r\n  PIC_001.JPG created at 12:00:00 on September 1, 2006 becomes\r\n"
     "  PIC_20060901_120000.JPG",
     false},
    {"SubfolderPerDay", &Options::subfolderPerDay, OptionType::OptionInteger, IDC_SUBFOLDER_PER_DAY,
     "When enabled, each file is copied into a folder of the destination named after the "
     "day it was recorded.\r\n\r\nExample:\r\n  MOV001.MOD recorded on September 1, 2006 "
     "goes into\r\n  the folder 2006-09-01",
     true},
    {nullptr, {}, OptionType::OptionInteger, 0, nullptr, false},
};

// Integer settings without a control: the loops over OptionTable never meet them, so reading the
// controls back leaves them as they are. New rows go before the null key, which marks the end.
const SettingOnlyEntry SettingOnlyTable[] = {
    {"Thumbnails", &Options::thumbnails},
    {"EjectWhenDone", &Options::ejectWhenDone},
    {"WindowWidth", &Options::windowWidth},
    {"WindowHeight", &Options::windowHeight},
    {nullptr, nullptr},
};

// Apart from the table above because these members are strings, not integers.
const SettingTextEntry SettingTextTable[] = {
    {"FolderPattern", &Options::folderPattern},
    {nullptr, nullptr},
};

// Returns a copy by value, so a job keeps the options it started with whatever the window changes
// later. RecordedCopies uses the same conversion, so earlier copies are looked for with the
// options a job would use. The offload record's path is not set here: StartCopyJob adds it.
CopyOptions CopyOptionsOf(const Options& options) {
  CopyOptions copy;
  copy.destination = options.destination;
  // The settings are integers; any value but 0 counts as on.
  copy.changeFileExtension = options.changeFileExtension != 0;
  copy.demux = options.demux != 0;
  copy.demuxKeepOriginal = options.demuxKeepOriginal != 0;
  copy.preserveTime = options.preserveTime != 0;
  copy.renameVideoUsingTime = options.renameVideoUsingTime != 0;
  copy.renameImageUsingTime = options.renameImageUsingTime != 0;
  copy.ejectWhenDone = options.ejectWhenDone != 0;
  // With the box off, the pattern keeps the default of CopyOptions. OnDestinationChanged compares
  // this result with the pattern the statuses were read for, which is how a click on the box can
  // refresh them though the destination is the same.
  if (options.subfolderPerDay != 0) copy.folderPattern = options.folderPattern;
  return copy;
}

}  // namespace camdrop
