// Temporary stand-ins for engine pieces whose branches have not landed yet; removed once
// the scan, copy, aspect and demux code is merged.
#include <filesystem>
#include <fstream>

#include "app/options.h"
#include "aspect/aspect_patch.h"
#include "copy/destination_names.h"
#include "copy/file_copy.h"
#include "copy/file_times.h"
#include "demux/demultiplexer.h"
#include "platform/platform.h"
#include "scan/scan_thread.h"

namespace fs = std::filesystem;

namespace camdrop {

// Fills the catalogue from the folders beside the program, videos before pictures. It looks
// exactly one folder down: SD_VIDEO/PRG001/MOV001.MOD is found, a file directly in SD_VIDEO is
// not.
void ScanThread(FileCatalogue& catalogue, AppFlags& flags) {
  // Without this a second scan would list the files twice.
  catalogue.entries.clear();
  const fs::path base = fs::path(platform::ParentFolder(platform::ProgramPath()));
  auto add = [&](const char* top, const char* ext, bool image) {
    std::error_code ec;
    std::vector<fs::path> files;
    // With an error code, a missing folder gives an empty range instead of an exception, so no
    // card means no entries.
    for (auto& folder : fs::directory_iterator(base / top, ec))
      for (auto& f : fs::directory_iterator(folder.path(), ec))
        if (f.path().extension() == ext) files.push_back(f.path());
    // Directory order is unspecified; sorting gives the rows a stable order.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
      FileEntry e;
      e.sourcePath = f.string();
      e.fileName = f.filename().string();
      e.folderName = f.parent_path().filename().string();
      e.isImage = image;
      e.needsAspectFix = !image && e.fileName.find("WIDE") != std::string::npos;
      catalogue.entries.push_back(e);
    }
  };
  add("SD_VIDEO", ".MOD", false);
  add("DCIM", ".JPG", true);
  // Set last, so that whoever waits for scanDone finds the catalogue complete.
  flags.scanDone = 1;
}

void AssignDestinationNames(FileCatalogue& catalogue) {
  for (auto& e : catalogue.entries) {
    e.destFolder = Destination;
    e.destName = e.fileName;
  }
}

CopyResult CopyFileWithProgress(const std::string& source, const std::string& destination,
                                const ProgressCallback& progress, const CancelFlag* cancelFlag) {
  std::ifstream in(source, std::ios::binary);
  std::ofstream out(destination, std::ios::binary);
  if (!in || !out) return CopyResult::Failed;
  std::vector<char> block(1 << 20);
  ReportProgress(progress, 0);
  while (in) {
    if (IsCancelled(cancelFlag)) {
      // Closed before the removal, because Windows does not delete a file this stream still holds
      // open.
      out.close();
      fs::remove(destination);
      return CopyResult::Cancelled;
    }
    // gcount is what really arrived: 2.5 MiB goes out as 1, 1 and 0.5 MiB. An empty file takes one
    // pass that writes nothing and still counts as copied.
    in.read(block.data(), block.size());
    out.write(block.data(), in.gcount());
    ReportProgress(progress, 50);
  }
  ReportProgress(progress, 0);
  return CopyResult::Copied;
}

bool CopyFileTimes(const std::string&, const std::string&) { return true; }
bool PatchAspectRatio(const std::string&, const ProgressCallback&, const CancelFlag*) { return true; }
int Demultiplex(const std::string&, const ProgressCallback&, const CancelFlag*) { return 0; }

}  // namespace camdrop
