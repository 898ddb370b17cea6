// SPDX-License-Identifier: MIT
#include "io/interrupt.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>

#include "io/output_file.h"
#include "tests/io/child_process.h"
#include "tests/support/fault_folder.h"

namespace kelvane {
namespace {

using test::FaultFolder;
using test::FileBytes;
using Bytes = std::vector<std::uint8_t>;

// Checks what a signal does to a program that is writing output or holding files to be removed.
// Because the expected end is death by that signal, the work runs in a ChildProcess, which
// installs the handlers first and reports its progress as lines. The test reads those lines in
// order, takes the wait status and then looks at the files left behind. An empty line read back
// stands for a child that ended before it could report more. The later tests cover
// InterruptDeferral, under which a first signal is noted instead of ending the process.
const Bytes OldContents = {'o', 'l', 'd', ' ', 'S', 'T', 'M', '\n'};

// Lists the folder holding `file`, including `file` itself, so a comparison of two calls shows
// both leftovers and losses.
std::set<std::string> NamesBeside(const std::string& file) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A child writing over an old file is ended by a signal while its new
// contents wait beside the target: it ends by that signal, and the old file
// is left byte for byte with nothing beside it.
struct EndedWrite {
  const char* name;
  int signal;
  // Returns the path to write and makes whatever must exist first, such as a second link or deep
  // folders.
  std::function<std::string(FaultFolder&)> target;
};

const EndedWrite EndedWrites[] = {
    {"SIGTERM", SIGTERM, [](FaultFolder& folder) { return folder.File("out.stm"); }},
    {"SIGINT, a name of 255 bytes", SIGINT,
     [](FaultFolder& folder) { return folder.File(std::string(255, 'n')); }},
    {"SIGHUP, a hard-linked file", SIGHUP,
     [](FaultFolder& folder) {
       test::WriteFileBytes(folder.File("out.stm"), OldContents);
       std::filesystem::create_hard_link(folder.File("out.stm"), folder.File("other.stm"));
       return folder.File("out.stm");
     }},
    {"SIGTERM, a path of 4095 bytes", SIGTERM,
     [](FaultFolder& folder) { return test::DeepPath(folder.Path(), PATH_MAX - 1, 200); }},
};

TEST(InterruptHandlers, SignalDuringAWriteLeavesTheOldFileAndNothingBeside) {
  for (const EndedWrite& c : EndedWrites) {
    SCOPED_TRACE(c.name);
    FaultFolder folder("signal");
    const std::string target = c.target(folder);
    test::WriteFileBytes(target, OldContents);
    // Taken after the old file is written, so the target counts: the hard-linked row has 2 names
    // here and must show 3 during the write.
    const std::set<std::string> before = NamesBeside(target);

    test::ChildProcess child([&](test::ChildProcess& self) {
      InstallInterruptHandlers();
      OutputFile out(target);
      out.Write(Bytes(1 << 20, 'n'));
      self.Report("writing");
      // The loop keeps `out` in scope, so its destructor cannot be what removes the temporary
      // file; the signal has to bring that about.
      for (;;) ::pause();
    });
    // Blocks until the child has written its contents, so the signal cannot arrive before the
    // temporary file exists.
    ASSERT_EQ(child.Read(), "writing");
    EXPECT_EQ(NamesBeside(target).size(), before.size() + 1) << "the new contents wait beside";
    child.Signal(c.signal);
    const int status = child.Wait();
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_EQ(FileBytes(target), OldContents);
    EXPECT_EQ(NamesBeside(target), before);
  }
}

TEST(InterruptHandlers, SignalWithoutADeferralEndsAtOnceRemovingWatchedFiles) {
  FaultFolder folder("watched");
  const std::string spool = folder.File("spool");
  test::ChildProcess child([&](test::ChildProcess& self) {
    InstallInterruptHandlers();
    test::WriteFileBytes(spool, OldContents);
    const int inner = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY);
    test::WriteFileBytes(folder.File("by-folder"), OldContents);
    const RemovedOnSignal byPath(spool);
    // Names the file relative to the open folder descriptor, where `byPath` uses a full path; both
    // ways of watching must work.
    const RemovedOnSignal byFolder(inner, "by-folder");
    {
      // A watch that has ended leaves its file.
      test::WriteFileBytes(folder.File("kept"), OldContents);
      const RemovedOnSignal ended(folder.File("kept"));
    }
    ::raise(SIGHUP);
    // Reached only if raise returns, in which case the empty read below fails.
    self.Report("went on");
  });
  EXPECT_EQ(child.Read(), "");
  const int status = child.Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
  EXPECT_EQ(folder.Names(), std::set<std::string>{"kept"});
}

TEST(InterruptDeferral, FirstSignalIsNotedAndThrownSecondEndsAtOnce) {
  FaultFolder folder("deferral");
  const std::string spool = folder.File("spool");
  test::ChildProcess child([&](test::ChildProcess& self) {
    InstallInterruptHandlers();
    test::WriteFileBytes(spool, OldContents);
    const RemovedOnSignal watched(spool);
    // Declared after `watched`, so it would be destroyed first and the watch still stands while
    // the deferral lasts.
    const InterruptDeferral deferral;
    ThrowIfInterrupted();  // nothing arrived yet
    ::raise(SIGTERM);
    self.Report(std::filesystem::exists(spool) ? "spool kept" : "spool gone");
    try {
      ThrowIfInterrupted();
      self.Report("not interrupted");
    } catch (const Interrupted& e) {
      self.Report("interrupted by " + std::to_string(e.Signal()));
    }
    ::raise(SIGINT);
    self.Report("went on after a second signal");
  });
  EXPECT_EQ(child.Read(), "spool kept");
  // This line shows that the noted signal surfaces as an exception carrying its number.
  EXPECT_EQ(child.Read(), "interrupted by " + std::to_string(SIGTERM));
  // The second signal, raised while the deferral is still alive, ends the child before its last
  // report.
  EXPECT_EQ(child.Read(), "");
  const int status = child.Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_FALSE(std::filesystem::exists(spool));
}

// A signal noted in a deferral is never lost: work that ends without an
// exception ends the program when the last deferral goes; an unwinding takes
// it to whoever catches Interrupted.
struct DeferralEnd {
  const char* name;
  std::function<void(test::ChildProcess&)> body;
  std::vector<std::string> lines;
  int signal;
};

const DeferralEnd DeferralEnds[] = {
    {"inner deferral ends, outer still holds it",
     [](test::ChildProcess& self) {
       const InterruptDeferral outer;
       {
         const InterruptDeferral inner;
         ::raise(SIGTERM);
       }
       // The inner deferral is gone but `outer` still holds the signal, so this line gets out; the
       // process ends when `outer` goes, before the caller reports "went on".
       self.Report("inner ended");
     },
     {"inner ended"}, SIGTERM},
    {"unwinding with Interrupted",
     [](test::ChildProcess& self) {
       try {
         const InterruptDeferral deferral;
         ::raise(SIGHUP);
         ThrowIfInterrupted();
       } catch (const Interrupted& e) {
         self.Report("caught " + std::to_string(e.Signal()));
         // Unwinding has already destroyed the deferral without ending the process, so the catcher
         // must end it with the signal itself.
         EndWithSignal(e.Signal());
       }
     },
     {"caught " + std::to_string(SIGHUP)}, SIGHUP},
};

TEST(InterruptDeferral, NotedSignalEndsTheProgramWhenTheWorkIsDone) {
  for (const DeferralEnd& c : DeferralEnds) {
    SCOPED_TRACE(c.name);
    test::ChildProcess child([&](test::ChildProcess& self) {
      InstallInterruptHandlers();
      c.body(self);
      self.Report("went on");
    });
    for (const std::string& line : c.lines) EXPECT_EQ(child.Read(), line);
    // "went on" would appear here if the noted signal had been dropped.
    EXPECT_EQ(child.Read(), "");
    const int status = child.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
  }
}

}  // namespace
}  // namespace kelvane
