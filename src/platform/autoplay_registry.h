// The per-user AutoPlay handler: the system offers Camdrop.exe when a card with pictures or
// videos goes in. Written under the user's own keys only, so no administrator is needed.
#pragma once

#include <string>

namespace camdrop::platform {

// False where the system has no AutoPlay (Linux: the desktop entry does that job).
#ifdef _WIN32
inline constexpr bool kHasAutoPlay = true;
#else
inline constexpr bool kHasAutoPlay = false;
#endif

// The handler and the ProgID whose verb starts `programPath` with the card's root.
inline constexpr const char* kAutoPlayHandler = "CamdropCopyOnArrival";
inline constexpr const char* kAutoPlayProgId = "Camdrop.CardArrival";

// Registers `programPath` (the full path of Camdrop.exe) for the pictures, videos and mixed
// content arrival events. Empty on success, else a short reason.
std::string RegisterAutoPlay(const std::string& programPath);

// Removes what RegisterAutoPlay wrote; `removed` tells whether any of it was there. Empty
// on success (nothing there is success too), else a short reason.
std::string UnregisterAutoPlay(bool& removed);

}  // namespace camdrop::platform
