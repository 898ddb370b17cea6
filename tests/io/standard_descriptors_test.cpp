// SPDX-License-Identifier: MIT
#include "io/standard_descriptors.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "io/output_file.h"
#include "tests/io/child_process.h"
#include "tests/support/fault_folder.h"
#include "text/error.h"

namespace kelvane {
namespace {

using test::FaultFolder;

// A row's numbers must be in ascending order: the child reports closed descriptors by counting
// from 0 to 2, and the expected text joins this list as it stands.
struct ClosedStart {
  const char* name;
  std::vector<int> closed;
};

const ClosedStart ClosedStarts[] = {
    {"standard input", {0}},
    {"standard output", {1}},
    {"standard input and error", {0, 2}},
    {"all three", {0, 1, 2}},
};

// Turns the outcome of a write into text the child can report: done if write returns, the message
// if it throws an Error. Any other exception passes through.
std::string Attempt(const std::function<void()>& write, const std::string& done) {
  try {
    write();
    return done;
  } catch (const Error& e) {
    return e.what();
  }
}

// A child started with some of its standard descriptors closed: no file it
// opens takes their numbers, and output meant for a closed one fails instead
// of vanishing into what holds its place.
TEST(StandardDescriptors, ClosedAtStartStayReservedAndRefuseOutput) {
  const std::vector<std::uint8_t> bytes = {'p', 'a', 'g', 'e', '\n'};
  for (const ClosedStart& c : ClosedStarts) {
    SCOPED_TRACE(c.name);
    FaultFolder folder("descriptors");
    const std::string sink = folder.File("sink");
    const bool outputClosed = std::find(c.closed.begin(), c.closed.end(), 1) != c.closed.end();

    test::ChildProcess child([&](test::ChildProcess& self) {
      // An open standard output goes to a file of the test's, not into the
      // test's own output.
      const int file = ::open(sink.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(file, 1);
      ::close(file);
      // These closes come before ReserveStandardDescriptors, so that call finds the same gaps as
      // in a process started without the descriptors.
      for (int fd : c.closed) ::close(fd);
      ReserveStandardDescriptors();
      // POSIX open returns the lowest free number, so a gap left at 0, 1 or 2 would show up here.
      // A failed open reports -1 and fails the comparison too.
      const int next = ::open(folder.File("next").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      self.Report(next > 2 ? "next open above 2" : "next open got " + std::to_string(next));
      std::string closed = "closed at start:";
      for (int fd = 0; fd <= 2; ++fd) {
        if (ClosedAtStart(fd)) closed += " " + std::to_string(fd);
      }
      self.Report(closed);
      self.Report(Attempt([&] { WriteStandardOutput(bytes); }, "written"));
      self.Report(Attempt([&] { WriteOutputFile("/proc/self/fd/1", bytes); }, "written"));
    });

    // The reads must follow the order of the child's Report calls.
    EXPECT_EQ(child.Read(), "next open above 2");
    std::string closed = "closed at start:";
    for (int fd : c.closed) closed += " " + std::to_string(fd);
    EXPECT_EQ(child.Read(), closed);
    EXPECT_EQ(child.Read(), outputClosed
                                ? "Cannot write file \"standard output\". Bad file descriptor"
                                : "written");
    EXPECT_EQ(child.Read(), outputClosed
                                ? "Cannot write file \"/proc/self/fd/1\". Bad file descriptor"
                                : "written");
    EXPECT_EQ(child.Wait(), 0);
    // Both writes go to descriptor 1, so the sink holds the five bytes twice, ten in all; the
    // second write must neither truncate the file nor start again at its beginning. With output
    // closed the sink stays empty.
    std::vector<std::uint8_t> expected;
    if (!outputClosed) {
      expected = bytes;
      expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(test::FileBytes(sink), expected);
  }
}

}  // namespace
}  // namespace kelvane
