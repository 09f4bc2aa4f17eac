#include "aspect/widescreen.h"

#include <cstdint>

#include "aspect/buffered_file.h"
#include "aspect/mpeg_video_codes.h"
#include "aspect/start_code.h"

namespace camdrop {

bool IsMislabelledWidescreen(const std::string& path) {
  // Read only: a write-protected card or a read-only file must still be tested.
  auto file = BufferedFile::Open(path, "rb");
  if (!file) return false;
  if (!FindStartCode(*file, mpeg::kSequenceHeaderCode)) return false;

  // Every read goes to the start of one work area, so a short read near the end of the
  // file leaves the earlier bytes behind it.
  std::uint8_t w[4] = {};
  if (file->Read(w, 4) == 0) return false;
  const unsigned horizontal = w[0] * 16u + (w[1] >> 4);  // horizontal_size_value
  const unsigned aspect = w[3] >> 4;                     // aspect_ratio_information

  unsigned displayWidth = 0;
  while (FindStartCode(*file, mpeg::kExtensionStartCode)) {
    if (file->Read(w, 1) == 0) break;
    if ((w[0] >> 4) != mpeg::kSequenceDisplayExtensionId) continue;
    // colour_description: colour_primaries, transfer_characteristics and
    // matrix_coefficients come before the sizes.
    if ((w[0] & 1) != 0) file->Read(w, 3);
    file->Read(w, 4);
    displayWidth = w[0] * 64u + (w[1] >> 2);  // display_horizontal_size
    break;
  }
  return aspect == mpeg::kAspect4By3 && displayWidth != horizontal;
}

}  // namespace camdrop
