// SPDX-License-Identifier: MIT
// The tool ended by a signal while it prints: the print spool goes with it
// and the old target stays as it was.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/print/support/tool_process.h"
#include "tests/support/fault_folder.h"

namespace kelvane::test {
namespace {

// Some 450 pages: printing them takes long enough for a signal to arrive
// while the spool is being written.
constexpr const char* LongTank = "20000x48x48 (600000 gal Round)";

bool HasSpool(const FaultFolder& folder) {
  for (const std::string& name : folder.Names()) {
    if (name.rfind("kelvane3-spool-", 0) == 0) return true;
  }
  return false;
}

class ToolInterrupt : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own signal handling is not the tool's";
#endif
    FaultFolder tmp("interrupt_make_tmp");
    ToolProcess make({"pages", LongTank, "-o", pages},
                     {tmp.Path(), files.File("make.err"), files.File("make.out")});
    const int status = make.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << make.Errors();
  }

  FaultFolder files{"interrupt_files"};
  const std::string pages = files.File("long.stm");
};

TEST_F(ToolInterrupt, SignalWhileSpoolingRemovesTheSpoolAndKeepsTheTarget) {
  const std::vector<std::uint8_t> oldBytes = {'o', 'l', 'd', '\n'};
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const std::string target = files.File("old.pdf");
    WriteFileBytes(target, oldBytes);
    FaultFolder tmp("interrupt_tmp");
    ToolProcess print({"print", pages, "--pdf", target},
                      {tmp.Path(), files.File("print.err"), files.File("print.out")});
    ASSERT_TRUE(WaitUntil([&] { return HasSpool(tmp) || !print.Running(); }, 60));
    ASSERT_TRUE(print.Running()) << "printed before the spool was seen: " << print.Errors();
    ::kill(print.Pid(), signal);
    const int status = print.Wait();

    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << Ending(status);
    EXPECT_FALSE(HasSpool(tmp));
    EXPECT_TRUE(tmp.Names().empty());
    EXPECT_EQ(FileBytes(target), oldBytes);
  }
}

TEST_F(ToolInterrupt, ReaderThatStopsReadingRemovesTheSpool) {
  // "print ... --pdf - | head -c 1": the reader goes after the first byte,
  // and the next write ends the tool by SIGPIPE.
  FaultFolder tmp("interrupt_pipe_tmp");
  ToolProcess::Options options{tmp.Path(), files.File("pipe.err"), ""};
  options.pipeOutput = true;
  ToolProcess print({"print", pages, "--pdf", "-"}, options);
  char first = 0;
  ASSERT_EQ(::read(print.Output(), &first, 1), 1) << print.Errors();
  EXPECT_EQ(first, '%');
  print.CloseOutput();
  const int status = print.Wait();

  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << Ending(status);
  EXPECT_TRUE(tmp.Names().empty());
}

}  // namespace
}  // namespace kelvane::test
