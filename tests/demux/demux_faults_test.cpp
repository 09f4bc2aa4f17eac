// Runs that fail or are cancelled part way: no stream file appears under its final name
// or changes, no temporary is left, and earlier files of the final names stay whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "child_process.h"
#include "demux/demultiplexer.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/mpeg_builder.h"
#include "support/temp_dir.h"
#include "support/temporaries.h"

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#endif

namespace camdrop::test {
namespace {

// About 3 MiB of video and 80 KB of AC-3: the video is written in many blocks while the
// input is still being read.
std::string VideoAndAudio() {
  std::string stream;
  for (int i = 0; i < 1500; ++i) {
    std::string payload = Payload(1800 + i % 200);
    payload[0] = static_cast<char>(i & 0x7F);
    stream += Mpeg2PackHeader() + Mpeg2Pes(0xE0, payload);
    if (i % 10 == 0) stream += SubstreamPes(0x80, Pattern(500, i));
  }
  return stream + ProgramEndCode();
}

// The input and the earlier files of the names the run would give its streams.
void Prepare(const std::string& folder, const std::string& input) {
  std::filesystem::create_directories(folder);
  std::ofstream(platform::JoinPath(folder, "clip.mod"), std::ios::binary) << input;
  std::ofstream(platform::JoinPath(folder, "clip.m2v"), std::ios::binary) << "earlier video";
  std::ofstream(platform::JoinPath(folder, "clip.ac3"), std::ios::binary) << "earlier audio";
}

std::string Failure(const std::string& message, const char* why) {
  return message + "\nreason: " + why + "\n";
}

std::string Outcome(const std::string& folder, const CancelFlag* cancel,
                    const std::function<void(int)>& onProgress) {
  std::string result;
  const DemuxResult run =
      Demultiplex(platform::JoinPath(folder, "clip.mod"), onProgress, cancel, nullptr);
  if (run == StepStatus::Failed) {
    result = Failure(run.message, run.reason);
  } else {
    result = "files: " + std::to_string(run.value.size()) + "\n";
  }
  return result + Listing(folder);
}

std::string Untouched(std::size_t inputSize, const char* video = "clip.m2v: earlier video\n") {
  return std::string("clip.ac3: earlier audio\n") + video +
         "clip.mod: " + std::to_string(inputSize) + " bytes\n";
}

#ifndef _WIN32
// A tmpfs of `size` bytes at `folder`, in a mount namespace of this process alone (made
// in a user namespace where the process may not mount as it is). Empty, or why not.
std::string MountTinyDisk(const std::string& folder, std::size_t size) {
  if (unshare(CLONE_NEWNS) != 0) {
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return std::string("unshare: ") + std::strerror(errno);
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("private mounts: ") + std::strerror(errno);
  }
  std::filesystem::create_directories(folder);
  std::string options = "size=" + std::to_string(size);
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    return std::string("mount: ") + std::strerror(errno);
  }
  return {};
}
#endif

// Each fault is set up in a folder of its own by `setup`, which also writes the input and
// the earlier files (Prepare) and says why the fault can't be had here, if it can't.
struct FaultCase {
  const char* note;
  bool inChild;  // the fault must not reach the test program (a limit, a mount)
  std::function<std::string(const std::string& folder, const std::string& input)> setup;
  std::function<std::string(const std::string& folder)> expected;  // the failure, or "files: 0\n"
  const char* video = "clip.m2v: earlier video\n";                 // its line in the listing
  bool cancelHalfway = false;
};

std::string OutputFailure(const std::string& folder, const char* why) {
  return Failure("Error writing to output file " + platform::JoinPath(folder, "clip.m2v") + ".",
                 why);
}

const FaultCase kFaults[] = {
    {"a full disk", true,
     [](const std::string& folder, const std::string& input) {
#ifdef _WIN32
       (void)folder, (void)input;
       return std::string("a tmpfs of its own is a Linux thing");
#else
       // Room for the input, the earlier files and a megabyte of the video.
       std::string why = MountTinyDisk(folder, input.size() + (1 << 20));
       if (why.empty()) Prepare(folder, input);
       return why;
#endif
     },
     [](const std::string& folder) { return OutputFailure(folder, reason::kDiskFull); }},
    {"a write that fails part way", true,
     [](const std::string& folder, const std::string& input) {
       Prepare(folder, input);
#ifdef _WIN32
       return std::string("RLIMIT_FSIZE has no equivalent on Windows");
#else
       std::signal(SIGXFSZ, SIG_IGN);
       rlimit limit{1 << 20, 1 << 20};  // files may not grow past 1 MiB
       setrlimit(RLIMIT_FSIZE, &limit);
       return std::string();
#endif
     },
     [](const std::string& folder) { return OutputFailure(folder, reason::kUnwritable); }},
    {"a folder under the video's name", false,
     [](const std::string& folder, const std::string& input) {
       Prepare(folder, input);
       // The video's final name is a folder with something in it: that file can't be written.
       platform::RemoveFile(platform::JoinPath(folder, "clip.m2v"));
       std::filesystem::create_directories(platform::JoinPath(folder, "clip.m2v"));
       std::ofstream(platform::JoinPath(platform::JoinPath(folder, "clip.m2v"), "kept"))
           << "inside";
       return std::string();
     },
     [](const std::string& folder) {
       std::string video = platform::JoinPath(folder, "clip.m2v");
       return Failure("Unable to open " + video + " for output", reason::kUnwritable);
     },
     "clip.m2v/\n"},
    {"a cancel halfway", false,
     [](const std::string& folder, const std::string& input) {
       Prepare(folder, input);
       return std::string();
     },
     [](const std::string&) { return std::string("files: 0\n"); }, "clip.m2v: earlier video\n",
     true},
};

TEST(DemuxFaults, NoFaultTouchesTheEarlierFilesOrLeavesATemporary) {
  const std::string input = VideoAndAudio();
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.note);
    TempDir dir;
    std::string folder = dir.Path("out");
    bool partialSeen = false;
    auto run = [&] {
      std::string why = c.setup(folder, input);
      if (!why.empty()) return "skip: " + why;
      CancelFlag cancel{0};
      return Outcome(folder, &cancel, [&](int percent) {
        if (!c.cancelHalfway || percent < 50 || cancel != 0) return;
        cancel = 1;
        partialSeen = !test::TemporariesOf(platform::JoinPath(folder, "clip.m2v")).empty();
      });
    };
#ifdef _WIN32
    std::string report = c.inChild ? "skip: no fork on Windows" : run();
#else
    std::string report = c.inChild ? InChild(run) : run();
#endif
    if (report.rfind("skip: ", 0) == 0) {
      std::printf("[  SKIPPED ] %s: %s\n", c.note, report.c_str() + 6);
      continue;
    }
    EXPECT_EQ(report, c.expected(folder) + Untouched(input.size(), c.video));
    if (c.cancelHalfway) {
      EXPECT_TRUE(partialSeen) << "the video had its temporary name while the run went on";
    }
    if (std::string(c.video) == "clip.m2v/\n") {
      EXPECT_EQ(ReadFile(platform::JoinPath(folder, "clip.m2v/kept")), "inside");
    }
  }
}

}  // namespace
}  // namespace camdrop::test
