#include "demux/stream_outputs.h"

#include <gtest/gtest.h>

#include <string>

#include "mpeg/mpeg_error.h"
#include "platform/files.h"
#include "support/temp_dir.h"
#include "support/temporaries.h"

#ifndef _WIN32
#include "support/address_space.h"

#include <future>
#include <thread>
#include <vector>

#include "child_process.h"
#endif

namespace camdrop {
namespace {

using test::ReadFile;
using test::TempDir;
using test::TemporariesOf;

// The one temporary of `path`, or an empty path when there is none or more than one.
std::string TheTemporaryOf(const std::string& path) {
  std::vector<std::string> found = TemporariesOf(path);
  return found.size() == 1 ? found[0] : std::string();
}

TEST(StreamOutputs, ExtensionsByStreamKind) {
  struct Case {
    int slot;
    const char* extension;
  } cases[] = {
      {0xE0, "m2v"},       {0xC0, "m2a"},       {0xE1, "mpg"},       {0xC1, "mpg"},
      {0xBD, "mpg"},       {256 + 0x80, "ac3"}, {256 + 0x87, "ac3"}, {256 + 0x88, "dts"},
      {256 + 0x8F, "dts"}, {256 + 0xA0, "pcm"}, {256 + 0xAF, "pcm"}, {256 + 0x90, "mpg"},
      {256 + 0xFF, "mpg"},
  };
  for (const Case& c : cases) EXPECT_STREQ(OutputExtension(c.slot), c.extension) << c.slot;
}

TEST(StreamOutputs, BaseIsThePathUpToTheLastDotOfTheFileName) {
  struct Case {
    std::string input, expected;  // relative to the folder
  } cases[] = {
      {"clip.MPG", "clip.m2v"},
      {"clip.part.mod", "clip.part.m2v"},
      {"noext", "noext.m2v"},
      {"v1.5/noext", "v1.5/noext.m2v"},  // a dot in a folder name stays
  };
  TempDir dir;
  for (const Case& c : cases) {
    StreamOutputs outputs;
    ResetOutputs(outputs);
    SetOutputBase(outputs, dir.Path(c.input));
    EXPECT_EQ(OutputName(outputs, 0xE0), dir.Path(c.expected)) << c.input;
  }
}

// Each stream goes whole into its temporary; only the commit gives it its name.
TEST(StreamOutputs, WritesStreamsAroundTheBufferSize) {
  TempDir dir;
  for (int size : {1, kOutputBufferSize - 1, kOutputBufferSize, kOutputBufferSize + 1,
                   2 * kOutputBufferSize + 3}) {
    SCOPED_TRACE(size);
    StreamOutputs outputs;
    ResetOutputs(outputs);
    SetOutputBase(outputs, dir.Path("clip.mod"));
    std::string video, audio;
    for (int i = 0; i < size; ++i) {
      video += static_cast<char>(i * 13);
      audio += static_cast<char>(i * 5 + 1);
    }
    // Interleaved, one as single bytes and one in uneven runs.
    std::size_t done = 0;
    for (int i = 0; i < size; ++i) {
      WriteStreamByte(outputs, 0xE0, static_cast<std::uint8_t>(video[static_cast<std::size_t>(i)]));
      if (i % 1000 == 999 || i == size - 1) {
        std::size_t end = static_cast<std::size_t>(i) + 1;
        WriteStreamBytes(outputs, 256 + 0x80,
                         {reinterpret_cast<const std::uint8_t*>(audio.data()) + done, end - done});
        done = end;
      }
    }
    CloseAllOutputs(outputs);
    EXPECT_TRUE(ReadFile(TheTemporaryOf(dir.Path("clip.m2v"))) == video);
    EXPECT_TRUE(ReadFile(TheTemporaryOf(dir.Path("clip.ac3"))) == audio);
    EXPECT_FALSE(platform::FileExists(dir.Path("clip.m2v")));
    EXPECT_EQ(CommitOutputs(outputs),
              (std::vector<std::string>{dir.Path("clip.m2v"), dir.Path("clip.ac3")}));
    EXPECT_TRUE(ReadFile(dir.Path("clip.m2v")) == video);
    EXPECT_TRUE(ReadFile(dir.Path("clip.ac3")) == audio);
    EXPECT_TRUE(TemporariesOf(dir.Path("clip.m2v")).empty());
    EXPECT_TRUE(TemporariesOf(dir.Path("clip.ac3")).empty());
    platform::RemoveFile(dir.Path("clip.m2v"));
    platform::RemoveFile(dir.Path("clip.ac3"));
  }
}

TEST(StreamOutputs, OnlyStreamsWithDataReplaceFiles) {
  TempDir dir;
  dir.Write("clip.m2a", "older audio");
  dir.Write("clip.m2v", "older video");
  StreamOutputs outputs;
  ResetOutputs(outputs);
  SetOutputBase(outputs, dir.Path("clip.mod"));
  WriteStreamByte(outputs, 0xE0, 'v');
  for (int id = 0; id < 0x80; ++id)
    WriteStreamByte(outputs, 256 + id, 's');  // subpictures and such
  CommitOutputs(outputs);
  EXPECT_EQ(ReadFile(dir.Path("clip.m2v")), "v");
  EXPECT_EQ(ReadFile(dir.Path("clip.m2a")), "older audio");
  EXPECT_FALSE(platform::FileExists(dir.Path("clip.mpg")));
}

// An output named like its input (or like another output) gets the stream in its name.
TEST(StreamOutputs, NeverReplacesTheInputOrAnotherOutput) {
  TempDir dir;
  std::string input = dir.Write("clip.MPG", "the input");
  StreamOutputs outputs;
  ResetOutputs(outputs);
  SetOutputBase(outputs, input);
  WriteStreamByte(outputs, 0xBD, 'a');
  WriteStreamByte(outputs, 256 + 0x90, 'b');
  WriteStreamByte(outputs, 0xE0, 'c');
  CommitOutputs(outputs);
  EXPECT_EQ(ReadFile(input), "the input");
  EXPECT_EQ(ReadFile(dir.Path("clip-bd.mpg")), "a");
  EXPECT_EQ(ReadFile(dir.Path("clip-bd90.mpg")), "b");
  EXPECT_EQ(ReadFile(dir.Path("clip.m2v")), "c");
}

TEST(StreamOutputs, ReportsAnOutputThatCannotBeCreated) {
  TempDir dir;
  // A folder that is not there: no file can be made in it.
  const std::string base = dir.Path("gone/clip.mod");
  StreamOutputs outputs;
  ResetOutputs(outputs);
  SetOutputBase(outputs, base);
  try {
    WriteStreamByte(outputs, 0xE0, 1);
    FAIL() << "no error";
  } catch (const MpegError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Unable to open " + dir.Path("gone/clip.m2v") + " for output");
    EXPECT_STREQ(error.reason(), reason::kUnwritable);
  }
  EXPECT_TRUE(outputs.files.empty());
}

// What stands under an earlier version's temporary name is no longer in the way, and a
// folder there, never anyone's temporary, is left as it is.
TEST(StreamOutputs, AFolderUnderAnOldTemporaryNameIsLeftAlone) {
  TempDir dir;
  dir.Write("clip.m2v.part/inside", "kept");
  StreamOutputs outputs;
  ResetOutputs(outputs);
  SetOutputBase(outputs, dir.Path("clip.mod"));
  WriteStreamByte(outputs, 0xE0, 'v');
  EXPECT_EQ(CommitOutputs(outputs), std::vector<std::string>{dir.Path("clip.m2v")});
  EXPECT_EQ(ReadFile(dir.Path("clip.m2v")), "v");
  EXPECT_EQ(ReadFile(dir.Path("clip.m2v.part/inside")), "kept");
}

// Outputs that are not committed are removed with their temporaries; final names are
// never touched.
TEST(StreamOutputs, UncommittedOutputsLeaveNothing) {
  TempDir dir;
  dir.Write("clip.m2v", "earlier video");
  for (bool discard : {true, false}) {
    SCOPED_TRACE(discard ? "discarded" : "destroyed");
    {
      StreamOutputs outputs;
      ResetOutputs(outputs);
      SetOutputBase(outputs, dir.Path("clip.mod"));
      std::string block(kOutputBufferSize + 5, 'v');
      WriteStreamBytes(outputs, 0xE0,
                       {reinterpret_cast<const std::uint8_t*>(block.data()), block.size()});
      WriteStreamByte(outputs, 256 + 0x80, 'a');
      CloseOutput(outputs, 256 + 0x80);
      ASSERT_EQ(TemporariesOf(dir.Path("clip.m2v")).size(), 1u);
      ASSERT_EQ(TemporariesOf(dir.Path("clip.ac3")).size(), 1u);
      if (discard) DiscardOutputs(outputs);
    }
    EXPECT_EQ(ReadFile(dir.Path("clip.m2v")), "earlier video");
    EXPECT_TRUE(TemporariesOf(dir.Path("clip.m2v")).empty());
    EXPECT_TRUE(TemporariesOf(dir.Path("clip.ac3")).empty());
    EXPECT_FALSE(platform::FileExists(dir.Path("clip.ac3")));
  }
}

// A rename that fails (a file took the final name after the stream began, and is not
// replaced) ends the commit: what was renamed before it stays, complete; the rest is
// removed, nothing else renamed, and the file that took the name stays as it is.
TEST(StreamOutputs, AFailedRenameStopsTheCommit) {
  struct Case {
    const char* taken;
    const char* renamed;  // the output before it, or none
  } cases[] = {{"clip.m2v", nullptr}, {"clip.ac3", "clip.m2v"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taken);
    TempDir dir;
    StreamOutputs outputs;
    ResetOutputs(outputs);
    SetOutputBase(outputs, dir.Path("clip.mod"));
    WriteStreamByte(outputs, 0xE0, 'v');
    WriteStreamByte(outputs, 256 + 0x80, 'a');
    dir.Write(c.taken, "another program's");
    const std::string temporary = TheTemporaryOf(dir.Path(c.taken));
    ASSERT_FALSE(temporary.empty());
    try {
      CommitOutputs(outputs);
      ADD_FAILURE() << "no error";
    } catch (const MpegError& error) {
      std::string taken = dir.Path(c.taken);
      EXPECT_EQ(std::string(error.what()), "Unable to rename " + temporary + " to " + taken +
                                               ": another file of that name appeared.");
      EXPECT_STREQ(error.reason(), reason::kAppeared);
    }
    EXPECT_EQ(ReadFile(dir.Path(c.taken)), "another program's");
    if (c.renamed != nullptr) {
      EXPECT_EQ(ReadFile(dir.Path(c.renamed)), "v");
    } else {
      EXPECT_FALSE(platform::FileExists(dir.Path("clip.ac3")));
    }
    EXPECT_TRUE(TemporariesOf(dir.Path("clip.m2v")).empty());
    EXPECT_TRUE(TemporariesOf(dir.Path("clip.ac3")).empty());
  }
}

// A folder under a stream file's name is found when the stream begins: the run says that
// file can't be written, not that a rename failed after the whole stream, and leaves
// nothing of its own.
TEST(StreamOutputs, AFolderUnderAStreamNameFailsAtItsFirstByte) {
  for (const char* blocked : {"clip.m2v", "clip.ac3"}) {
    SCOPED_TRACE(blocked);
    TempDir dir;
    dir.Write(std::string(blocked) + "/kept", "inside");
    StreamOutputs outputs;
    ResetOutputs(outputs);
    SetOutputBase(outputs, dir.Path("clip.mod"));
    try {
      WriteStreamByte(outputs, 0xE0, 'v');
      WriteStreamByte(outputs, 256 + 0x80, 'a');
      ADD_FAILURE() << "no error";
    } catch (const MpegError& error) {
      EXPECT_EQ(std::string(error.what()), "Unable to open " + dir.Path(blocked) + " for output");
      EXPECT_STREQ(error.reason(), reason::kUnwritable);
    }
    DiscardOutputs(outputs);
    EXPECT_EQ(ReadFile(dir.Path(std::string(blocked) + "/kept")), "inside");
    EXPECT_TRUE(TemporariesOf(dir.Path("clip.m2v")).empty());
    EXPECT_TRUE(TemporariesOf(dir.Path("clip.ac3")).empty());
  }
}

// Low memory: the writer's thread can't be started. The stream fails like a failed write
// instead of ending the program, and leaves nothing.
TEST(StreamOutputs, AWriterThreadThatCannotStartFailsTheStream) {
#ifdef _WIN32
  GTEST_SKIP() << "the address space is limited with RLIMIT_AS, which Windows has no equivalent of";
#else
  TempDir dir;
  std::string report = test::InChild([&] {
    StreamOutputs outputs;
    ResetOutputs(outputs);
    SetOutputBase(outputs, dir.Path("clip.mod"));
    WriteStreamByte(outputs, 0xE0,
                    'v');  // its buffer is there; the thread starts with the first block
    std::string block(kOutputHalfSize, 'v');
    // Threads that ended earlier in the test program left their stacks for reuse: these
    // take them, so that the writer's thread needs a new one.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<std::thread> holders;
    for (int i = 0; i < 16; ++i) holders.emplace_back([released] { released.wait(); });
    // A megabyte more than the process has now: a thread's stack takes several.
    test::LimitAddressSpaceGrowth(1u << 20);
    std::string result = "no error";
    try {
      WriteStreamBytes(outputs, 0xE0,
                       {reinterpret_cast<const std::uint8_t*>(block.data()), block.size()});
      CommitOutputs(outputs);
    } catch (const MpegError& error) {
      result = std::string(error.what()) + " / " + error.reason();
    }
    test::LiftAddressSpaceLimit();
    release.set_value();
    for (std::thread& holder : holders) holder.join();
    DiscardOutputs(outputs);
    return result + "\n" + test::Listing(dir.path());
  });
  EXPECT_EQ(report, "Error writing to output file " + dir.Path("clip.m2v") + ". / " +
                        reason::kUnwritable + "\n");
#endif
}

}  // namespace
}  // namespace camdrop
