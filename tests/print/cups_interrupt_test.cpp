// SPDX-License-Identifier: MIT
// The tool ended by a signal while it sends a job to the print system: the
// job it created is cancelled, not left pending in the queue, and its spool
// is gone.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/print/support/cups_fixture.h"
#include "tests/print/support/cups_queue_test.h"
#include "tests/print/support/tool_process.h"
#include "tests/support/fault_folder.h"

namespace kelvane::test {
namespace {

// Some 2273 pages: a PDF of about 15 MB, whose transfer to the scheduler
// lasts long enough to be interrupted.
constexpr const char* TallTank = "100000x48x48 (3000000 gal Round)";

// Whether the scheduler has a request's body coming in: it keeps it in a file
// of its spool named by a request number until the whole request is in, and
// only then makes it a job's document (d00001-001) beside its control file
// (c00001).
bool RequestComingIn(const std::string& spoolFolder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(spoolFolder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    const bool jobFile = name[0] == 'c' || (name[0] == 'd' && name.find('-') != std::string::npos);
    if (it->is_regular_file(error) && !jobFile) return true;
  }
  return false;
}

class CupsInterruptTest : public CupsQueueTest {};

TEST_F(CupsInterruptTest, TerminatedWhileTheJobIsSentCancelsIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own signal handling is not the tool's";
#endif
  FaultFolder files("cups_interrupt_files");
  const std::string pages = files.File("tall.stm");
  {
    FaultFolder tmp("cups_interrupt_make_tmp");
    ToolProcess make({"pages", TallTank, "-o", pages},
                     {tmp.Path(), files.File("make.err"), files.File("make.out")});
    const int status = make.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << make.Errors();
  }
  const std::size_t completedBefore = queue->CompletedJobs().size();

  FaultFolder tmp("cups_interrupt_tmp");
  ToolProcess print({"print", pages, "--printer", CupsPdfQueue::Name},
                    {tmp.Path(), files.File("print.err"), files.File("print.out")});
  const std::string spoolFolder = queue->SpoolFolder();
  ASSERT_TRUE(WaitUntil([&] { return RequestComingIn(spoolFolder) || !print.Running(); }, 120));
  ASSERT_TRUE(print.Running()) << "sent before it was seen: " << print.Errors();
  ::kill(print.Pid(), SIGTERM);
  const int status = print.Wait();

  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
      << Ending(status) << "\n" << print.Errors();
  EXPECT_TRUE(queue->PendingJobs().empty()) << "a job was left for the scheduler to abort";
  EXPECT_EQ(queue->CompletedJobs().size(), completedBefore + 1) << "the cancelled job";
  EXPECT_TRUE(tmp.Names().empty());
}

}  // namespace
}  // namespace kelvane::test
