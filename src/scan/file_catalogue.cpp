/*
 * Picks an entry's type text; the first flag that applies wins, stills before videos.
 */
#include "scan/file_catalogue.h"

namespace camdrop {

const char* FileTypeText(const FileEntry& entry) {
  if (entry.isImage) return "Image";
  if (entry.needsAspectFix) return "Video (16:9*)";
  return entry.says16By9 ? "Video (16:9)" : "Video (4:3)";
}

}  // namespace camdrop
