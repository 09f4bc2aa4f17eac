/*
 * Collects the arguments that are not options, then turns a single one into a full path, or into a
 * complaint when there are several or it is no folder.
 */
#include "qt/start_card.h"

#include <QString>
#include <QUrl>
#include <vector>

#include <fmt/format.h>

#include "platform/files.h"
#include "platform/full_path.h"

namespace camdrop::qt {
namespace {

// A file:// URL (as a desktop passes for %u) as its local path; anything else as it is.
std::string LocalPath(const std::string& argument) {
  if (argument.rfind("file:", 0) != 0) return argument;
  const QUrl url(QString::fromUtf8(argument.c_str()));
  return url.isLocalFile() ? url.toLocalFile().toStdString() : argument;
}

}  // namespace

StartCard ReadStartCard(int argc, char** argv) {
  std::vector<std::string> folders;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Only the first "--" is dropped: "-- -card" gives the folder "-card", and a second "--"
    // counts as a folder itself.
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (optionsEnded || argument.empty() || argument.front() != '-') {
      folders.push_back(argument);
    }
  }
  StartCard start;
  if (folders.empty()) return start;
  if (folders.size() > 1) {
    start.refused = true;
    start.complaint = fmt::format("camdrop: one card folder at most, {} given (see camdrop --help)",
                                  folders.size());
    return start;
  }
  const std::string folder = LocalPath(folders.front());
  if (!platform::IsFolder(folder)) {
    // Here folder stays empty and refused stays false, unlike with several folders; the complaint
    // shows the path after a file URL was converted.
    start.complaint = "camdrop: " + folder + ": no such folder; the usual places are searched";
    return start;
  }
  start.folder = platform::FullPath(folder);
  return start;
}

}  // namespace camdrop::qt
