/*
 * Turns an entry's flags into fixed text, with isImage outranking needsAspectFix.
 */
#include "scan/file_catalogue.h"

namespace camdrop {

const char* FileTypeText(const FileEntry& entry) {
  if (entry.isImage) return "Image";
  return entry.needsAspectFix ? "Video (16:9*)" : "Video (4:3)";
}

}  // namespace camdrop
