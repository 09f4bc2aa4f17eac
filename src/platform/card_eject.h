// Ejecting a card once a job has copied everything from it, so the user can pull it out.
#pragma once

#include <string>

namespace camdrop::platform {

// Unmounts the file system at `cardRoot` and asks its device to eject. Empty when the card
// can now be removed; otherwise a short reason the user can act on, in words that follow
// "The card could not be ejected: " (e.g. "a program still has a file on it open").
std::string EjectCard(const std::string& cardRoot);

}  // namespace camdrop::platform
