// When two file names name the same file, the one rule the program keeps everywhere: the
// card's FAT file system and Windows tell no letter case apart, and a copy on Linux is
// named so that it would not clash there either. The ASCII letters A to Z equal a to z;
// every other byte is itself (UTF-8 sequences included).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/ascii_case.h"

namespace camdrop {

inline bool SameNameByte(char a, char b) { return LowerAscii(a) == LowerAscii(b); }

inline bool NameStartsWith(std::string_view name, std::string_view start) {
  if (name.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (!SameNameByte(name[i], start[i])) return false;
  }
  return true;
}

inline bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && NameStartsWith(a, b);
}

// The same key for every name that SameName calls the same: for sets and maps of names.
inline std::string NameKey(std::string_view name) { return LowerAscii(std::string(name)); }

}  // namespace camdrop
