/*
 * Keeps the user's options in plain global variables and describes them in two tables, each ended
 * by a row with a null key. The settings code finds a key in these tables and reads or writes the
 * variable through the row's pointer, so a new integer row is loaded and saved without a change
 * there. CurrentCopyOptions turns the variables into the form a copy job takes.
 */
#include "app/options.h"

namespace camdrop {

std::string Destination;
int ChangeFileExtension = 1;
int Demux = 0;
int DemuxKeepOriginal = 1;
int PreserveTime = 1;
int RenameVideoUsingTime = 0;
int RenameImageUsingTime = 0;
// Starts at the default that SettingOnlyTable gives it: saving skips a value equal to that
// default, so another start value would be written out though the user never set it.
int Thumbnails = 1;
int EjectWhenDone = 0;

// Rows are in settings-file order. The video rename option sits on control 1018 and the
// image one on 1017: both carry the same label, in the video box and the image box.
const OptionEntry OptionTable[] = {
    {"Destination", &Destination, OptionType::OptionText, 1000, nullptr},
    {"ChangeFileExtension", &ChangeFileExtension, OptionType::OptionInteger, 1007,
     "Changes the file extension from .MOD to .MPG\r\n\r\nExample:\r\n"
     "  MOV001.MOD becomes MOV001.MPG\r\n  MOV002.MOD becomes MOV002.MPG\r\n  ..."},
    {"Demux", &Demux, OptionType::OptionInteger, 1014,
     "Demultiplexes the video file into elementary stream files.\r\n\r\nExample:\r\n"
     "  MOV001.MOD is split into MOV001.m2v and MOV001.ac3"},
    {"DemuxKeepOriginal", &DemuxKeepOriginal, OptionType::OptionInteger, 1015,
     "When enabled, the utility will copy the MOD/MPG video file to the output directory. "
     "If disabled, only the elementary stream files will be copied."},
    {"PreserveTime", &PreserveTime, OptionType::OptionInteger, 1016,
     "When enabled, the files copied to the destination folder will have the same creation "
     "time as the files on the camcorder."},
    {"RenameVideoUsingTime", &RenameVideoUsingTime, OptionType::OptionInteger, 1018,
     "When enabled, the video files will be renamed using the file's creation time.\r\n\r\n"
     "Example:\r\n  MOV001.MOD created at 12:00:00 on September 1, 2006 becomes\r\n"
     "  MOV_20060901_120000.MOD"},
    {"RenameImageUsingTime", &RenameImageUsingTime, OptionType::OptionInteger, 1017,
     "When enabled, the image files will be renamed using the file's creation time.\r\n\r\n"
     "Example:\r\n  PIC_001.JPG created at 12:00:00 on September 1, 2006 becomes\r\n"
     "  PIC_20060901_120000.JPG"},
    {nullptr, {}, OptionType::OptionInteger, 0, nullptr},
};

const SettingOnlyEntry SettingOnlyTable[] = {
    {"Thumbnails", &Thumbnails, 1},
    {"EjectWhenDone", &EjectWhenDone, 0},
    {nullptr, nullptr, 0},
};

CopyOptions CurrentCopyOptions() {
  CopyOptions options;
  options.destination = Destination;
  // Compared with zero, not one, because loading stores whatever atoi returns: "Demux 2" counts as
  // on, while "Demux yes" gives 0 and counts as off.
  options.changeFileExtension = ChangeFileExtension != 0;
  options.demux = Demux != 0;
  options.demuxKeepOriginal = DemuxKeepOriginal != 0;
  options.preserveTime = PreserveTime != 0;
  options.renameVideoUsingTime = RenameVideoUsingTime != 0;
  options.renameImageUsingTime = RenameImageUsingTime != 0;
  options.ejectWhenDone = EjectWhenDone != 0;
  return options;
}

void ResetOptions() {
  Destination.clear();
  // OptionTable has no default column, so these values repeat the initialisers above; change both
  // together, or a reset differs from a fresh start.
  ChangeFileExtension = 1;
  Demux = 0;
  DemuxKeepOriginal = 1;
  PreserveTime = 1;
  RenameVideoUsingTime = 0;
  RenameImageUsingTime = 0;
  for (const SettingOnlyEntry* row = SettingOnlyTable; row->key != nullptr; ++row) {
    *row->variable = row->defaultValue;
  }
}

}  // namespace camdrop
