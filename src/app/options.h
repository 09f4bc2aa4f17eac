// The seven user options: their variables and the one table that describes them.
// Every consumer walks OptionTable to its sentinel row (key == nullptr).
#pragma once

#include <cstddef>
#include <string>
#include <variant>

namespace camdrop {

enum class OptionType { OptionInteger = 0, OptionText = 1 };

// Destination holds at most this many characters.
inline constexpr std::size_t kMaxDestination = 259;

struct OptionEntry {
  const char* key;  // settings key and the option's name; nullptr in the sentinel row
  std::variant<std::monostate, int*, std::string*> variable;
  OptionType type;
  int controlId;        // control of dialog template 101 that shows the option
  const char* tooltip;  // nullptr: no tooltip
};

extern const OptionEntry OptionTable[];

// The option variables, named after their keys. An integer option is on when non-zero.
extern std::string Destination;
extern int ChangeFileExtension;
extern int Demux;
extern int DemuxKeepOriginal;
extern int PreserveTime;
extern int RenameVideoUsingTime;
extern int RenameImageUsingTime;

// Puts every option variable back to its value at process start.
void ResetOptions();

}  // namespace camdrop
