// SPDX-License-Identifier: MIT
#include "io/input_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "tests/support/fault_folder.h"
#include "text/error.h"

namespace kelvane {
namespace {

using test::FaultFolder;

// Checks that a whole input of at most 4096 bytes comes back unchanged and that anything else ends
// in an Error with an exact message. The refusals are table rows: `prepare` puts an obstacle at a
// path in a fresh folder, and one loop reads that path and compares the message. A row the machine
// cannot set up is printed as skipped and the loop goes on. The stream test feeds the same limit
// through a pipe instead of a path.
constexpr std::size_t Limit = 4096;

// A file the reader must refuse, at once and without reading it.
struct RefusedRead {
  const char* name;
  // An empty string means the obstacle is in place; other text is printed and the row is passed
  // over.
  std::function<std::string(FaultFolder&, const std::string&)> prepare;  // a reason to skip
  const char* message;  // %s is the file
};

const RefusedRead RefusedReads[] = {
    {"a FIFO (opening it for reading would wait for a writer)",
     [](FaultFolder&, const std::string& file) {
       return ::mkfifo(file.c_str(), 0600) == 0 ? "" : "mkfifo failed";
     },
     "Cannot open file \"%s\". It is not a regular file"},
    {"a device that never ends",
     [](FaultFolder&, const std::string& file) {
       return test::MakeNullDevice(file) ? "" : "device nodes need root";
     },
     "Cannot open file \"%s\". It is not a regular file"},
    {"a folder",
     [](FaultFolder&, const std::string& file) {
       std::filesystem::create_directory(file);
       return "";
     },
     "Cannot open file \"%s\". Is a directory"},
    {"a sparse file larger than the limit",
     [](FaultFolder&, const std::string& file) {
       const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0600);
       // Extending with ftruncate sets the size to 2,000,000,000 bytes without writing data, so
       // the row needs hardly any disk space.
       const bool made = fd >= 0 && ::ftruncate(fd, 2'000'000'000) == 0;
       if (fd >= 0) ::close(fd);
       return made ? "" : "cannot make a sparse file";
     },
     "Cannot read file \"%s\". It is larger than the 4096 bytes a file of its kind may have"},
    {"one byte over the limit",
     [](FaultFolder&, const std::string& file) {
       // 4097 bytes, the smallest size that must be refused; the test below reads exactly 4096
       // successfully, so the two pin the boundary from both sides.
       test::WriteFileBytes(file, std::vector<std::uint8_t>(Limit + 1, 'x'));
       return "";
     },
     "Cannot read file \"%s\". It is larger than the 4096 bytes a file of its kind may have"},
    {"a missing file",
     [](FaultFolder&, const std::string&) { return ""; },
     "Cannot open file \"%s\". No such file or directory"},
};

TEST(ReadInputFile, RefusesWhatIsNoRegularFileOrTooLarge) {
  for (const RefusedRead& c : RefusedReads) {
    SCOPED_TRACE(c.name);
    FaultFolder folder("input");
    const std::string file = folder.File("in.stm");
    const std::string skip = c.prepare(folder, file);
    if (!skip.empty()) {
      std::cout << "[ SKIPPED  ] " << c.name << ": " << skip << '\n';
      continue;
    }
    std::string expected = c.message;
    // The 2 is the length of "%s"; the path takes its place before the whole message is compared.
    expected.replace(expected.find("%s"), 2, file);
    try {
      ReadInputFile(file, Limit);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
  }
}

TEST(ReadInputFile, ReadsAFileUpToTheLimitWhole) {
  FaultFolder folder("input");
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, Limit}) {
    std::vector<std::uint8_t> bytes(size);
    // The values wrap at 256, so byte 20 is 260 - 256 = 4. Varied bytes reveal misplaced data that
    // a constant fill would hide.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13);
    test::WriteFileBytes(folder.File("in.stm"), bytes);
    EXPECT_EQ(ReadInputFile(folder.File("in.stm"), Limit), bytes) << size;
  }
}

TEST(ReadInputStream, StopsAtTheLimit) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const std::vector<std::uint8_t> bytes(Limit + 1, 'x');
  // Nobody reads the pipe yet, so this relies on its 4097 bytes fitting into the pipe's buffer; a
  // larger write could block here forever.
  ASSERT_EQ(::write(pipe[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(pipe[1]);
  try {
    ReadInputStream(pipe[0], "standard input", Limit);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot read file \"standard input\". It is larger than the 4096 bytes a file of its "
              "kind may have");
  }
  ::close(pipe[0]);
}

}  // namespace
}  // namespace kelvane
