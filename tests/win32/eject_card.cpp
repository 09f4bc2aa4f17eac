// eject-card ROOT...: ejects each card as the copy job does once everything is copied, and
// prints one line for each: "ROOT: ejected" or "ROOT: REASON". Exits 0 when all were.
#include <cstdio>

#include "platform/card_eject.h"

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string reason = camdrop::platform::EjectCard(argv[i]);
    std::printf("%s: %s\n", argv[i], reason.empty() ? "ejected" : reason.c_str());
    if (!reason.empty()) status = 1;
  }
  return status;
}
