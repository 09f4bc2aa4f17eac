// The list's picture queue on its own, with a real thread, real card files and a maker that
// the tests hold, fail and make late: the order, the stop, the memory of each file's picture,
// the time limit, and the close.
#include "app/row_picture_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_times.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A guard against a queue that never delivers, not a measure of its speed.
constexpr auto kStuck = 60s;

// The picture the fake maker makes: its file's name.
struct NamedImage final : RowImage {
  explicit NamedImage(std::string made) : name(std::move(made)) {}
  const std::string name;
};

// The test's own thread in the part of the user-interface thread: what the queue posts waits
// here until the test runs it.
class UiThread {
 public:
  std::function<void(std::function<void()>)> Post() {
    return [this](std::function<void()> call) {
      std::lock_guard lock(mutex_);
      calls_.push_back(std::move(call));
      posted_.notify_all();
    };
  }

  // Runs the posted calls until `done` holds; false when it still does not after kStuck.
  bool RunUntil(const std::function<bool()>& done) {
    const auto giveUp = Clock::now() + kStuck;
    while (!done()) {
      std::function<void()> call;
      {
        std::unique_lock lock(mutex_);
        if (!posted_.wait_until(lock, giveUp, [&] { return !calls_.empty(); })) return false;
        call = std::move(calls_.front());
        calls_.pop_front();
      }
      call();
    }
    return true;
  }

  // Runs what has been posted so far.
  void RunPosted() {
    std::deque<std::function<void()>> calls;
    {
      std::lock_guard lock(mutex_);
      calls.swap(calls_);
    }
    for (auto& call : calls) call();
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> calls_;
};

// A row as it was shown: the picture's name, or "icon" for none.
struct Shown {
  int row;
  std::string picture;
  bool operator==(const Shown&) const = default;
};

// The maker of the tests: names its pictures after their files, can hold one file's picture
// until the test lets it go, fails or gives nothing for others, and moves the tests' clock on.
class FakeMaker {
 public:
  enum class Hold { kNone, kDeafToTheStop, kUntilStopped };

  std::string holdName;  // the file whose picture waits
  Hold hold = Hold::kNone;
  std::string throwName;                       // throws std::bad_alloc for this file
  std::string nothingName;                     // gives no picture for this file
  std::string lateName;                        // moves the clock past the deadline for this file
  std::atomic<std::int64_t>* clock = nullptr;  // the tests' clock, in nanoseconds

  RowPictureMaker Maker() {
    return [this](const RowPicture& row, const std::atomic<int>* cancel,
                  Clock::time_point deadline) -> RowImagePtr {
      const std::string name = row.sourcePath.substr(row.sourcePath.find_last_of("/\\") + 1);
      {
        std::unique_lock lock(mutex_);
        made_.push_back(name);
        deadlines_.push_back(deadline);
        if (name == holdName && hold != Hold::kNone) {
          held_ = true;
          changed_.notify_all();
          if (hold == Hold::kDeafToTheStop) {
            changed_.wait(lock, [&] { return letGo_; });
          } else {
            lock.unlock();
            // As a reader that looks at the stop between its reads.
            while (cancel->load() == 0) std::this_thread::sleep_for(1ms);
            lock.lock();
          }
          sawStop_ = cancel->load() != 0;
          held_ = false;
        }
      }
      if (name == throwName) throw std::bad_alloc();
      if (name == nothingName) return nullptr;
      if (name == lateName && clock != nullptr) {
        *clock = (deadline + 1ns).time_since_epoch().count();
      }
      return std::make_shared<NamedImage>(name);
    };
  }

  bool WaitHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kStuck, [&] { return held_; });
  }
  void LetGo() {
    std::lock_guard lock(mutex_);
    letGo_ = true;
    changed_.notify_all();
  }
  std::vector<std::string> Made() {
    std::lock_guard lock(mutex_);
    return made_;
  }
  std::vector<Clock::time_point> Deadlines() {
    std::lock_guard lock(mutex_);
    return deadlines_;
  }
  bool SawStop() {
    std::lock_guard lock(mutex_);
    return sawStop_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> made_;
  std::vector<Clock::time_point> deadlines_;
  bool held_ = false;
  bool letGo_ = false;
  bool sawStop_ = false;
};

class RowPictureQueueTest : public ::testing::Test {
 protected:
  RowPictureWork Work() {
    RowPictureWork work;
    work.maker = [this] { return maker.Maker(); };
    work.show = [this](const RowPicture& row, const RowImagePtr& picture) {
      const auto* named = dynamic_cast<const NamedImage*>(picture.get());
      shown.push_back({row.row, named != nullptr ? named->name : "icon"});
    };
    work.post = ui.Post();
    return work;
  }

  // A card file of its own bytes.
  std::string File(const std::string& name, const std::string& bytes = "card bytes") {
    return card.Write("DCIM/100JVCGR/" + name, bytes);
  }

  std::vector<RowPicture> Rows(const std::vector<std::string>& paths, int first = 0) {
    std::vector<RowPicture> rows;
    for (const std::string& path : paths) {
      rows.push_back({first++, path, true, false});
    }
    return rows;
  }

  bool ShownCount(std::size_t count) {
    return ui.RunUntil([&] { return shown.size() >= count; });
  }

  test::TempDir card;
  UiThread ui;
  FakeMaker maker;
  std::vector<Shown> shown;  // on the test's thread only
};

TEST_F(RowPictureQueueTest, ShowsTheRowsInTheirOrderAndMakesEachFileOnce) {
  const std::string a = File("A.JPG"), b = File("B.JPG"), c = File("C.JPG");
  RowPictureQueue queue(Work());
  // The same card file in two rows: one picture for both.
  queue.Show(Rows({a, b, c, a}));
  ASSERT_TRUE(ShownCount(4));
  EXPECT_EQ(shown, (std::vector<Shown>{{0, "A.JPG"}, {1, "B.JPG"}, {2, "C.JPG"}, {3, "A.JPG"}}));
  EXPECT_EQ(maker.Made(), (std::vector<std::string>{"A.JPG", "B.JPG", "C.JPG"}));

  // Asked again (a rescan, the end of a job): shown from memory, in the new order.
  shown.clear();
  queue.Show(Rows({c, b, a}));
  ASSERT_TRUE(ShownCount(3));
  EXPECT_EQ(shown, (std::vector<Shown>{{0, "C.JPG"}, {1, "B.JPG"}, {2, "A.JPG"}}));
  EXPECT_EQ(maker.Made().size(), 3u);
}

TEST_F(RowPictureQueueTest, AFileIsMadeAgainOnlyWhenItOrHowItIsAskedForChanged) {
  const std::string path = File("MOV001.MOD", "first bytes");
  RowPictureQueue queue(Work());
  const RowPicture plain{0, path, false, false};
  queue.Show({plain});
  ASSERT_TRUE(ShownCount(1));

  struct Case {
    std::function<RowPicture()> change;  // what changes before the row is asked for again
    bool madeAgain;
    const char* note;
  };
  const Case cases[] = {
      {[&] { return plain; }, false, "nothing changed"},
      {[&] {
         File("MOV001.MOD", "other bytes, longer");
         return plain;
       },
       true, "rewritten with another length"},
      {[&] {
         platform::FileTimes times;
         EXPECT_TRUE(platform::ReadTimes(path, times));
         times.lastWrite -= 36'000'000'000ull;  // an hour earlier
         EXPECT_TRUE(platform::WriteTimes(path, times));
         return plain;
       },
       true, "the same length, another modification time"},
      {[&] {
         RowPicture wide = plain;
         wide.asWidescreen = true;
         return wide;
       },
       true, "now shown widescreen"},
      {[&] {
         RowPicture wide = plain;
         wide.asWidescreen = true;
         return wide;
       },
       false, "widescreen again"},
      {[&] {
         EXPECT_TRUE(platform::RemoveFile(path));
         return plain;
       },
       true, "gone: tried"},
      {[&] { return plain; }, true, "still gone: tried again, since nothing was learnt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    const RowPicture row = c.change();
    const std::size_t before = maker.Made().size();
    shown.clear();
    queue.Show({row});
    ASSERT_TRUE(ShownCount(1));
    EXPECT_EQ(maker.Made().size(), before + (c.madeAgain ? 1 : 0));
  }
}

// A rescan (a new Show) and a job or a close (Stop) end the old queue mid-way: the picture
// being made is told to stop and is never shown, the rows after it are never made, and the
// stop does not wait for a maker that pays it no heed.
TEST_F(RowPictureQueueTest, AStopMidQueueShowsNothingMoreOfTheOldQueue) {
  struct Case {
    bool byNewShow;
    const char* note;
  };
  for (const Case& c : {Case{false, "Stop"}, Case{true, "a new Show"}}) {
    SCOPED_TRACE(c.note);
    test::TempDir folder;
    std::vector<std::string> paths;
    for (const char* name : {"A.JPG", "B.JPG", "C.JPG", "D.JPG"}) {
      paths.push_back(folder.Write(name, name));
    }
    const std::string next = folder.Write("NEXT.JPG", "next");
    FakeMaker held;
    held.holdName = "B.JPG";
    held.hold = FakeMaker::Hold::kDeafToTheStop;
    std::vector<Shown> seen;
    RowPictureWork work;
    work.maker = [&] { return held.Maker(); };
    work.show = [&](const RowPicture& row, const RowImagePtr& picture) {
      const auto* named = dynamic_cast<const NamedImage*>(picture.get());
      seen.push_back({row.row, named != nullptr ? named->name : "icon"});
    };
    work.post = ui.Post();
    RowPictureQueue queue(std::move(work));

    queue.Show(Rows(paths));
    ASSERT_TRUE(held.WaitHeld());
    // Returns while B's maker is still held: it never waits for it.
    if (c.byNewShow) {
      queue.Show(Rows({next}, 10));
    } else {
      queue.Stop();
      queue.Show(Rows({next}, 10));
    }
    held.LetGo();
    // The queue is one thread in order: once NEXT is shown, all that B could post has come.
    ASSERT_TRUE(ui.RunUntil([&] { return !seen.empty() && seen.back().row == 10; }));
    ui.RunPosted();
    // A's picture was posted before the stop and reached the user-interface thread after
    // it: too late to be shown.
    EXPECT_EQ(seen, (std::vector<Shown>{{10, "NEXT.JPG"}}));
    EXPECT_TRUE(held.SawStop());
    EXPECT_EQ(held.Made(), (std::vector<std::string>{"A.JPG", "B.JPG", "NEXT.JPG"}));

    // What was stopped taught nothing: B is made when it is asked for again.
    seen.clear();
    queue.Show(Rows({paths[1]}));
    ASSERT_TRUE(ui.RunUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, (std::vector<Shown>{{0, "B.JPG"}}));
    EXPECT_EQ(held.Made().size(), 4u);
  }
}

// Closing: the queue's end stops the picture being made (a maker waiting on the stop wakes),
// ends the thread, and what was posted before shows nothing afterwards.
TEST_F(RowPictureQueueTest, TheCloseStopsThePictureBeingMadeAndShowsNothingAfterwards) {
  const std::string a = File("A.JPG"), b = File("B.JPG"), c = File("C.JPG");
  maker.holdName = "B.JPG";
  maker.hold = FakeMaker::Hold::kUntilStopped;
  std::thread::id makerThread, makerEnded;
  auto queue = std::make_unique<RowPictureQueue>([&] {
    RowPictureWork work = Work();
    work.maker = [&] {
      makerThread = std::this_thread::get_id();
      // Ends with the maker: on the thread it was made on.
      auto end =
          std::shared_ptr<void>(nullptr, [&](void*) { makerEnded = std::this_thread::get_id(); });
      return [end, make = maker.Maker()](const RowPicture& row, const std::atomic<int>* cancel,
                                         Clock::time_point deadline) {
        return make(row, cancel, deadline);
      };
    };
    return work;
  }());
  queue->Show(Rows({a, b, c}));
  ASSERT_TRUE(maker.WaitHeld());
  queue.reset();
  EXPECT_TRUE(maker.SawStop());
  // A's picture was on its way to the user-interface thread: it finds the queue gone.
  ui.RunPosted();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(maker.Made(), (std::vector<std::string>{"A.JPG", "B.JPG"}));
  EXPECT_NE(makerThread, std::thread::id());
  EXPECT_NE(makerThread, std::this_thread::get_id());
  EXPECT_EQ(makerEnded, makerThread);
}

// Each picture has kRowPictureTimeLimit from its start: one that comes later is shown as the
// icon, and so is one that fails; the rows after them still get theirs. Measured by the
// tests' own clock, so nothing here depends on how fast the machine is.
TEST_F(RowPictureQueueTest, APictureThatComesTooLateOrFailsGivesWayToTheIcon) {
  EXPECT_EQ(RowPictureWork{}.limit, kRowPictureTimeLimit);
  EXPECT_EQ(kRowPictureTimeLimit, 2s);
  std::atomic<std::int64_t> clock{1'000'000'000};
  maker.clock = &clock;
  maker.lateName = "LATE.JPG";
  maker.throwName = "THROWS.JPG";
  maker.nothingName = "DAMAGED.JPG";
  const std::string late = File("LATE.JPG"), throws = File("THROWS.JPG"),
                    damaged = File("DAMAGED.JPG"), fine = File("FINE.JPG");
  RowPictureWork work = Work();
  work.now = [&] { return Clock::time_point(Clock::duration(clock.load())); };
  RowPictureQueue queue(std::move(work));

  queue.Show(Rows({late, throws, damaged, fine}));
  ASSERT_TRUE(ShownCount(4));
  EXPECT_EQ(shown, (std::vector<Shown>{{0, "icon"}, {1, "icon"}, {2, "icon"}, {3, "FINE.JPG"}}));
  const std::vector<Clock::time_point> deadlines = maker.Deadlines();
  ASSERT_EQ(deadlines.size(), 4u);
  EXPECT_EQ(deadlines[0], Clock::time_point(1s) + kRowPictureTimeLimit);
  // The next picture's time starts when it does, after the late one moved the clock on.
  EXPECT_EQ(deadlines[1], deadlines[0] + 1ns + kRowPictureTimeLimit);

  // What could not be pictured is not tried again in this run.
  shown.clear();
  queue.Show(Rows({late, throws, damaged, fine}));
  ASSERT_TRUE(ShownCount(4));
  EXPECT_EQ(shown, (std::vector<Shown>{{0, "icon"}, {1, "icon"}, {2, "icon"}, {3, "FINE.JPG"}}));
  EXPECT_EQ(maker.Made().size(), 4u);

  // No maker to be had on the picture thread (out of memory, say): the icons, no crash.
  RowPictureWork broken = Work();
  broken.maker = []() -> RowPictureMaker { throw std::bad_alloc(); };
  shown.clear();
  RowPictureQueue withoutMaker(std::move(broken));
  withoutMaker.Show(Rows({fine}));
  ASSERT_TRUE(ShownCount(1));
  EXPECT_EQ(shown, (std::vector<Shown>{{0, "icon"}}));
}

}  // namespace
}  // namespace camdrop
