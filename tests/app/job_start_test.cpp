// The Copy command when no thread can be had for the job.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <string>

#include "app/control_ids.h"
#include "support/address_space.h"
#include "support/window_job_fixture.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace camdrop {
namespace {

class JobStartTest : public test::WindowJobTest {
 protected:
  Options options = WindowOptions();  // the window's, in place of the job's
};

TEST_F(JobStartTest, NoThreadForTheJobSaysSoAndCopyWorksAgainLater) {
#ifdef _WIN32
  GTEST_SKIP() << "the address-space limit that makes thread creation fail is Linux's";
#else
  AddStill("100JVC", "PIC_0001.JPG", "s");
  MainWindow main(window, catalogue, flags, options);
  main.FillFileList();
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // A new thread's stack is megabytes; the address space may grow by one at most.
    if (!test::LimitAddressSpaceGrowth(1u << 20)) _exit(10);
    main.OnCommand(IDC_COPY);
    test::LiftAddressSpaceLimit();
    auto messages = window.Messages();
    if (messages.size() != 1 || messages[0].first != "Copy") _exit(11);
    if (messages[0].second.find("low on memory") == std::string::npos) _exit(12);
    if (flags.copyInProgress != 0) _exit(13);
    if (window.Statuses(0).size() != 1) _exit(14);  // only "On Camera"
    // With memory back, Copy starts the job.
    main.OnCommand(IDC_COPY);
    if (!window.ServeUntil([&] { return window.Messages().size() == 2; })) _exit(15);
    if (window.Messages()[1].first != "Success") _exit(16);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended with signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "10: no limit, 11: no box, 12: its text, 13: copyInProgress stays, 14: a row "
         "changed, 15: the second job did not end, 16: it did not succeed";
#endif
}

}  // namespace
}  // namespace camdrop
