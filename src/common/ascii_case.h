// Letter case as the names of Windows files and camcorder cards ignore it: the ASCII letters
// A to Z against a to z, every other byte as it is (UTF-8 sequences included). Whether two
// names are the same is common/same_name.h's to say.
#pragma once

#include <string>

namespace camdrop {

inline char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string LowerAscii(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

}  // namespace camdrop
