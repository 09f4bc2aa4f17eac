// camdrop-cli check-aspect / fix-aspect: the widescreen test and the aspect patch on files.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "aspect/aspect_patch.h"
#include "aspect/widescreen.h"
#include "cli/commands.h"
#include "platform/platform.h"

namespace camdrop::cli {
namespace {

constexpr int kUnreadable = 2;

bool CanRead(const std::string& path) {
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

void CheckAspect(const std::vector<std::string>& files) {
  int status = 0;
  for (const auto& path : files) {
    if (!CanRead(path)) {
      std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
      status = kUnreadable;
      continue;
    }
    std::printf("%s: %s\n", path.c_str(),
                IsMislabelledWidescreen(path) ? "widescreen labelled 4:3, needs the aspect fix"
                                              : "not a widescreen video labelled 4:3");
  }
  std::fflush(stdout);
  if (status != 0) throw CLI::RuntimeError(status);
}

void FixAspect(const std::vector<std::string>& files) {
  int status = 0;
  for (const auto& path : files) {
    PatchOutcome outcome = PatchSequenceHeaders(path, nullptr, nullptr);
    if (!outcome.opened) {
      std::fprintf(stderr, "%s: cannot be opened for reading and writing\n", path.c_str());
      status = kUnreadable;
      continue;
    }
    unsigned long long headers = outcome.headersWritten;
    if (outcome.writeFailed) {
      std::fprintf(stderr, "%s: a write failed after %llu sequence header(s) were rewritten\n",
                   path.c_str(), headers);
      status = kUnreadable;
      continue;
    }
    std::printf("%s: %llu sequence header%s rewritten\n", path.c_str(), headers,
                headers == 1 ? "" : "s");
  }
  std::fflush(stdout);
  if (status != 0) throw CLI::RuntimeError(status);
}

}  // namespace

void AddAspectCommands(CLI::App& app) {
  auto files = std::make_shared<std::vector<std::string>>();
  CLI::App* check = app.add_subcommand(
      "check-aspect", "Say for each video whether it is widescreen but labelled 4:3.");
  check->add_option("FILE", *files, "MPEG-2 video files (MOD, MPG)")->required();
  check->callback([files] { CheckAspect(*files); });

  auto fixFiles = std::make_shared<std::vector<std::string>>();
  CLI::App* fix = app.add_subcommand(
      "fix-aspect", "Make every sequence header of each video say 16:9, in place.");
  fix->add_option("FILE", *fixFiles, "MPEG-2 video files to patch")->required();
  fix->callback([fixFiles] { FixAspect(*fixFiles); });
}

}  // namespace camdrop::cli
