// SPDX-License-Identifier: MIT
#include "io/output_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "tests/support/fault_folder.h"
#include "text/error.h"

namespace kelvane {
namespace {

using test::FaultFolder;
using test::FileBytes;
using Bytes = std::vector<std::uint8_t>;

const Bytes OldContents = {'o', 'l', 'd', ' ', 'P', 'D', 'F', '\n'};

Bytes NewContents(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  return bytes;
}

// A write that must fail: the target, made by `prepare` in a folder of its own
// (which returns a reason to skip where the machine cannot make the fault),
// keeps its old bytes, and nothing is left beside it.
struct FailingWrite {
  const char* name;
  std::function<std::string(FaultFolder&)> prepare;
  std::size_t size;
  const char* reason;  // the system's words at the end of the message
  const char* target = "out.pdf";
};

const FailingWrite FailingWrites[] = {
    {"full disk",
     [](FaultFolder& folder) -> std::string {
       if (!folder.Mount(64 * 1024)) return "a tmpfs needs root";
       test::WriteFileBytes(folder.File("out.pdf"), OldContents);
       folder.Fill();
       return "";
     },
     8 * 1024, "No space left on device"},
    {"a disk too small for the new file, with room for the old one",
     [](FaultFolder& folder) -> std::string {
       if (!folder.Mount(64 * 1024)) return "a tmpfs needs root";
       test::WriteFileBytes(folder.File("out.pdf"), OldContents);
       return "";
     },
     256 * 1024, "No space left on device"},
    {"read-only file system",
     [](FaultFolder& folder) -> std::string {
       if (!folder.Mount(64 * 1024)) return "a tmpfs needs root";
       test::WriteFileBytes(folder.File("out.pdf"), OldContents);
       if (!folder.RemountReadOnly()) return "cannot remount read-only";
       return "";
     },
     100, "Read-only file system"},
    {"read-only folder",
     [](FaultFolder& folder) -> std::string {
       if (FaultFolder::Root()) return "root writes into any folder";
       test::WriteFileBytes(folder.File("out.pdf"), OldContents);
       ::chmod(folder.Path().c_str(), 0555);
       return "";
     },
     100, "Permission denied"},
    {"a folder where the file should be",
     [](FaultFolder& folder) -> std::string {
       std::filesystem::create_directory(folder.File("out.pdf"));
       return "";
     },
     100, "Is a directory"},
    {"a folder that does not exist",
     [](FaultFolder&) -> std::string { return ""; }, 100, "No such file or directory",
     "gone/out.pdf"},
};

TEST(OutputFile, FailuresLeaveTheOldFileAndNothingBeside) {
  for (const FailingWrite& c : FailingWrites) {
    SCOPED_TRACE(c.name);
    FaultFolder folder("output");
    const std::string skip = c.prepare(folder);
    if (!skip.empty()) {
      std::cout << "[ SKIPPED  ] " << c.name << ": " << skip << '\n';
      continue;
    }
    const std::string target = folder.File(c.target);
    const bool hadFile = std::filesystem::is_regular_file(target);
    const std::set<std::string> before = folder.Names();
    try {
      WriteOutputFile(target, NewContents(c.size));
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + target + "\". "), std::string::npos) << e.what();
      EXPECT_TRUE(std::string(e.what()).ends_with(c.reason)) << e.what();
    }
    if (hadFile) {
      EXPECT_EQ(FileBytes(target), OldContents);
    }
    EXPECT_EQ(folder.Names(), before);
  }
}

TEST(OutputFile, FileSizeLimitIsAnErrorNotAKill) {
  FaultFolder folder("limit");
  const std::string target = folder.File("out.stm");
  test::WriteFileBytes(target, OldContents);
  {
    test::FileSizeLimit limit(4096);
    try {
      WriteOutputFile(target, NewContents(64 * 1024));
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + target + "\". File too large");
    }
  }
  EXPECT_EQ(FileBytes(target), OldContents);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"out.stm"});
}

TEST(OutputFile, ReplacesAFileKeepingItsMode) {
  FaultFolder folder("replace");
  const std::string target = folder.File("out.png");
  test::WriteFileBytes(target, OldContents);
  ::chmod(target.c_str(), 0640);
  const Bytes bytes = NewContents(100000);
  WriteOutputFile(target, bytes);
  EXPECT_EQ(FileBytes(target), bytes);
  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"out.png"});
}

TEST(OutputFile, SymbolicLinkKeepsPointingAtTheNewContents) {
  FaultFolder folder("link");
  std::filesystem::create_directory(folder.File("real"));
  const std::string real = folder.File("real/out.pdf");
  test::WriteFileBytes(real, OldContents);
  std::filesystem::create_symlink("real/out.pdf", folder.File("link.pdf"));
  std::filesystem::create_symlink(folder.File("real/new.pdf"), folder.File("dangling.pdf"));

  const Bytes bytes = NewContents(3000);
  WriteOutputFile(folder.File("link.pdf"), bytes);
  WriteOutputFile(folder.File("dangling.pdf"), bytes);
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.pdf")));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("dangling.pdf")));
  EXPECT_EQ(FileBytes(real), bytes);
  EXPECT_EQ(FileBytes(folder.File("real/new.pdf")), bytes);
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"dangling.pdf", "link.pdf", "real"}));
}

TEST(OutputFile, DeviceIsWrittenInPlaceNeverReplaced) {
  FaultFolder folder("device");
  const std::string node = folder.File("null");
  if (!test::MakeNullDevice(node)) GTEST_SKIP() << "device nodes need root";
  WriteOutputFile(node, NewContents(100000));
  struct stat info;
  ASSERT_EQ(::lstat(node.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  EXPECT_EQ(info.st_rdev, makedev(1, 3));
  EXPECT_EQ(folder.Names(), std::set<std::string>{"null"});
}

TEST(OutputFile, FifoIsWrittenToItsReader) {
  FaultFolder folder("fifo");
  const std::string fifo = folder.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Bytes bytes = NewContents(300000);  // more than a pipe holds at once
  Bytes received;
  std::thread reader([&] { received = FileBytes(fifo); });
  WriteOutputFile(fifo, bytes);
  reader.join();
  EXPECT_EQ(received, bytes);
  struct stat info;
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(OutputFile, UncommittedFileLeavesNothing) {
  FaultFolder folder("abandon");
  const std::string target = folder.File("out.stm");
  test::WriteFileBytes(target, OldContents);
  {
    OutputFile file(target);
    file.Write(NewContents(1000));
    EXPECT_EQ(folder.Names().size(), 2u);  // the target and its temporary file
  }
  EXPECT_EQ(FileBytes(target), OldContents);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"out.stm"});
}

TEST(CopyToOutputFile, CopiesAcrossFileSystemsAndNamesTheFaultySide) {
  FaultFolder source("spool");
  FaultFolder target("target");
  const Bytes bytes = NewContents(200000);
  test::WriteFileBytes(source.File("spool.pdf"), bytes);
  CopyToOutputFile(source.File("spool.pdf"), target.File("out.pdf"));
  EXPECT_EQ(FileBytes(target.File("out.pdf")), bytes);
  EXPECT_EQ(FileBytes(source.File("spool.pdf")), bytes);

  try {
    CopyToOutputFile(source.File("missing.pdf"), target.File("out.pdf"));
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + source.File("missing.pdf") + "\". No such file or directory");
  }
  EXPECT_EQ(FileBytes(target.File("out.pdf")), bytes);
}

}  // namespace
}  // namespace kelvane
