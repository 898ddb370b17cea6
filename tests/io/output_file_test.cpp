// SPDX-License-Identifier: MIT
#include "io/output_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "tests/io/child_process.h"
#include "tests/support/fault_folder.h"
#include "text/error.h"

namespace kelvane {
namespace {

using test::FaultFolder;
using test::FileBytes;
using Bytes = std::vector<std::uint8_t>;

// Checks that output reaches its target completely or leaves the old file as it was, with no
// temporary file beside it. Most tests make a target in a FaultFolder, write patterned bytes
// through WriteOutputFile, and then compare contents, metadata and the folder's names. Ordinary
// files may be replaced, while devices, FIFOs, hard-linked files and the process's own descriptors
// must be written in place, which file type, inode or link count reveals. Tables hold the
// variants, and cases that need root or a file system feature are skipped where it is lacking.
// Changing user is done in a ChildProcess, since it could not be undone in the test.
const Bytes OldContents = {'o', 'l', 'd', ' ', 'P', 'D', 'F', '\n'};

// Fills the buffer with a repeating pattern: byte 37 is 259 - 256 = 3. Lost, shifted or zeroed
// stretches then usually show up in a comparison, as they would not in a constant fill.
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
  // Bytes to write, chosen against the 64 KiB disk in the rows that mount one; the rows refused
  // for other reasons need just a token 100.
  std::size_t size;
  const char* reason;  // the system's words at the end of the message
  // A path below the test folder; the row with "gone/out.pdf" names a parent that is never made.
  const char* target = "out.pdf";
};

const FailingWrite FailingWrites[] = {
    {"full disk",
     [](FaultFolder& folder) -> std::string {
       if (!folder.Mount(64 * 1024)) return "a tmpfs needs root";
       test::WriteFileBytes(folder.File("out.pdf"), OldContents);
       // Filling comes after the old file is written, since that file needs room of its own.
       folder.Fill();
       return "";
     },
     8 * 1024, "No space left on device"},
    {"a disk too small for the new file, with room for the old one",
     [](FaultFolder& folder) -> std::string {
       if (!folder.Mount(64 * 1024)) return "a tmpfs needs root";
       // The old 8 bytes fit easily in 64 KiB, but 256 KiB cannot, so the write has to run out of
       // space partway.
       test::WriteFileBytes(folder.File("out.pdf"), OldContents);
       return "";
     },
     256 * 1024, "No space left on device"},
    {"a hard-linked file on a disk with room for the new contents once, not twice",
     [](FaultFolder& folder) -> std::string {
       if (!folder.Mount(64 * 1024)) return "a tmpfs needs root";
       test::WriteFileBytes(folder.File("out.pdf"), OldContents);
       // The second name rules out a plain replacement, which would split the two. One copy of 40
       // KiB fits on the 64 KiB disk, but a temporary copy plus the contents in place would take
       // 80 KiB.
       std::filesystem::create_hard_link(folder.File("out.pdf"), folder.File("other.pdf"));
       return "";
     },
     40 * 1024, "No space left on device"},
    {"a hard-linked file on a full disk",
     [](FaultFolder& folder) -> std::string {
       if (!folder.Mount(64 * 1024)) return "a tmpfs needs root";
       test::WriteFileBytes(folder.File("out.pdf"), OldContents);
       std::filesystem::create_hard_link(folder.File("out.pdf"), folder.File("other.pdf"));
       folder.Fill();
       return "";
     },
     8 * 1024, "No space left on device"},
    {"read-only file system",
     [](FaultFolder& folder) -> std::string {
       if (!folder.Mount(64 * 1024)) return "a tmpfs needs root";
       test::WriteFileBytes(folder.File("out.pdf"), OldContents);
       // Has to be the last step, because the old file can no longer be made once the mount is
       // read-only.
       if (!folder.RemountReadOnly()) return "cannot remount read-only";
       return "";
     },
     100, "Read-only file system"},
    {"read-only folder",
     [](FaultFolder& folder) -> std::string {
       // Permission bits do not hold root back, so the fault would not occur and the row would
       // fail for want of an error.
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
    // False for the folder row and the missing-parent row, which have no old bytes to compare
    // afterwards.
    const bool hadFile = std::filesystem::is_regular_file(target);
    // Taken after `prepare`, so fillers, second links and folders it made count as expected.
    const std::set<std::string> before = folder.Names();
    try {
      WriteOutputFile(target, NewContents(c.size));
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      // The closing quote, full stop and space are part of the search, so the message must name
      // exactly this path and not a longer one that starts the same way.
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
    // Passing a process's file size limit raises SIGXFSZ, which by default kills the process;
    // getting as far as the catch shows that it did not. The 64 KiB written are 16 times the
    // limit, and the block ends the limit before the checks below.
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
  // The mask 07777 drops the file type bits, leaving permissions plus the set-id and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"out.png"});
}

TEST(OutputFile, SymbolicLinkKeepsPointingAtTheNewContents) {
  FaultFolder folder("link");
  std::filesystem::create_directory(folder.File("real"));
  const std::string real = folder.File("real/out.pdf");
  test::WriteFileBytes(real, OldContents);
  // The relative target is resolved from the link's own folder, not from the working directory;
  // the next link is absolute and points at a file that does not exist yet.
  std::filesystem::create_symlink("real/out.pdf", folder.File("link.pdf"));
  std::filesystem::create_symlink(folder.File("real/new.pdf"), folder.File("dangling.pdf"));

  const Bytes bytes = NewContents(3000);
  WriteOutputFile(folder.File("link.pdf"), bytes);
  WriteOutputFile(folder.File("dangling.pdf"), bytes);
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.pdf")));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("dangling.pdf")));
  EXPECT_EQ(FileBytes(real), bytes);
  // Writing through the dangling link must create the file it points at rather than put a regular
  // file where the link is.
  EXPECT_EQ(FileBytes(folder.File("real/new.pdf")), bytes);
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"dangling.pdf", "link.pdf", "real"}));
}

TEST(OutputFile, DeviceIsWrittenInPlaceNeverReplaced) {
  FaultFolder folder("device");
  const std::string node = folder.File("null");
  if (!test::MakeNullDevice(node)) GTEST_SKIP() << "device nodes need root";
  WriteOutputFile(node, NewContents(100000));
  struct stat info;
  // lstat looks at the name itself, so a regular file or link put in the node's place would be
  // noticed.
  ASSERT_EQ(::lstat(node.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  // Major 1, minor 3 is the null device on Linux; the same numbers show that the node still leads
  // to the same device.
  EXPECT_EQ(info.st_rdev, makedev(1, 3));
  EXPECT_EQ(folder.Names(), std::set<std::string>{"null"});
}

TEST(OutputFile, FifoIsWrittenToItsReader) {
  FaultFolder folder("fifo");
  const std::string fifo = folder.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Bytes bytes = NewContents(300000);  // more than a pipe holds at once
  Bytes received;
  // Opening a FIFO for writing waits for a reader, and 300000 bytes need someone draining it
  // meanwhile, so reading has to run in a second thread.
  std::thread reader([&] { received = FileBytes(fifo); });
  WriteOutputFile(fifo, bytes);
  // The join must come before `received` is compared; until then the reader thread may still be
  // filling it.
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
    // The scope ends without a commit, so the destructor has to discard the temporary file and
    // leave the target alone.
    OutputFile file(target);
    file.Write(NewContents(1000));
    EXPECT_EQ(folder.Names().size(), 2u);  // the target and its temporary file
  }
  EXPECT_EQ(FileBytes(target), OldContents);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"out.stm"});
}

// Another user (nobody) writes over a file of root's, in a folder anyone may
// write: only a file they may write is written, and then in place, root's
// still; one they may not write stays as it was, its names and owner too.
struct ForeignFile {
  const char* name;
  mode_t mode;
  // Whether the file gets a second link, b.stm, which must still share its contents afterwards.
  bool secondName;
  // Whether the write must succeed; it follows from the mode's write bit for others, set in 0666
  // but not in 0644 or 0444.
  bool written;
};

const ForeignFile ForeignFiles[] = {
    {"read-only file of another user", 0444, false, false},
    {"file only its owner may write", 0644, false, false},
    {"hard-linked file only its owner may write", 0644, true, false},
    {"file of another user that anyone may write", 0666, false, true},
    {"hard-linked file of another user that anyone may write", 0666, true, true},
};

TEST(OutputFile, AnotherUsersFileNeedsTheRightToWriteIt) {
  if (!FaultFolder::Root()) GTEST_SKIP() << "another user's file needs root to make";
  constexpr uid_t Nobody = 65534;
  for (const ForeignFile& c : ForeignFiles) {
    SCOPED_TRACE(c.name);
    FaultFolder folder("foreign");
    // With 0777 the other user could create and rename files here, so a refusal must come from the
    // rights on the target itself, not from the folder.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    const std::string target = folder.File("a.stm");
    test::WriteFileBytes(target, OldContents);
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    if (c.secondName) std::filesystem::create_hard_link(target, folder.File("b.stm"));
    const std::set<std::string> before = folder.Names();
    const Bytes bytes = NewContents(5000);

    test::ChildProcess child([&](test::ChildProcess& self) {
      // The order matters: clearing the groups and changing the group need root's rights, which
      // setuid gives up. Root's supplementary groups must go too, or they could still grant
      // access.
      if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) {
        self.Report("skip: cannot become nobody");
        return;
      }
      // access checks with the real user id, which setuid has changed as well. It also fails if a
      // folder higher up cannot be searched, a limit of the machine that would otherwise look like
      // a refused write.
      if (::access(folder.Path().c_str(), W_OK | X_OK) != 0) {
        self.Report("skip: the test folder is out of nobody's reach");
        return;
      }
      WriteOutputFile(target, bytes);
      self.Report("written");
    });
    // One line is enough: the child reports a skip, "written", or the exception text that
    // ChildProcess sends when the body throws.
    const std::string said = child.Read();
    child.Wait();
    if (said.starts_with("skip: ")) GTEST_SKIP() << said;
    EXPECT_EQ(said, c.written ? std::string("written")
                              : "exception: Cannot create file \"" + target + "\". Permission denied");

    EXPECT_EQ(FileBytes(target), c.written ? bytes : OldContents);
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // Still root's: a file replaced by nobody would belong to 65534 instead.
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_mode & 07777, c.mode);
    // Two names must still share one inode; a rename over the target would leave each name with a
    // link count of 1.
    EXPECT_EQ(info.st_nlink, c.secondName ? 2u : 1u);
    if (c.secondName) {
      EXPECT_EQ(FileBytes(folder.File("b.stm")), FileBytes(target));
    }
    EXPECT_EQ(folder.Names(), before);
  }
}

TEST(OutputFile, RootWritesOverAFileNobodyMayWrite) {
  if (!FaultFolder::Root()) GTEST_SKIP() << "root's rights";
  FaultFolder folder("root");
  const std::string target = folder.File("a.stm");
  test::WriteFileBytes(target, OldContents);
  ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  // 0444 gives nobody the write bit, not even the owner, so the write rests on root's power to
  // pass over permission bits.
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  const Bytes bytes = NewContents(4000);
  WriteOutputFile(target, bytes);
  EXPECT_EQ(FileBytes(target), bytes);
  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
  // A newly made file would belong to root, so the old owner and group have to be kept or carried
  // over.
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"a.stm"});
}

// The binary form of a POSIX ACL as the kernel keeps it in
// system.posix_acl_access: a version word, then (tag, permissions, id)
// entries, in the order of their tags and ids.
struct AclEntry {
  std::uint16_t tag;
  std::uint16_t permissions;
  // Names a user in the User entries; the other entries here carry NoId.
  std::uint32_t id;
};
// The values rise in the order the entries must have, so the lists below can be checked by eye:
// 0x01, 0x02, 0x04, 0x10, 0x20.
constexpr std::uint16_t UserObj = 0x01, User = 0x02, GroupObj = 0x04, Mask = 0x10, Other = 0x20;
constexpr std::uint32_t NoId = 0xffffffffu;

// Builds the attribute value: 4 bytes of version and 8 for an entry, so the five-entry lists below
// give 4 + 5 * 8 = 44 bytes.
std::vector<char> EncodeAcl(std::initializer_list<AclEntry> entries) {
  std::vector<char> bytes;
  auto put = [&bytes](auto value) {
    // Lowest byte first, whatever the machine's byte order. The argument's type sets the width: id
    // 65534 is 0xfffe and becomes fe ff 00 00, while a tag takes two bytes.
    for (std::size_t i = 0; i < sizeof value; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  put(std::uint32_t{2});
  for (const AclEntry& e : entries) {
    put(e.tag);
    put(e.permissions);
    put(e.id);
  }
  return bytes;
}

// The value of attribute `name`, or nullopt where the file has none.
std::optional<std::vector<char>> Attribute(const std::string& path, const char* name) {
  // 65536 bytes is the largest attribute value Linux allows, so one call is enough and no size
  // query is needed first.
  std::vector<char> value(65536);
  const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
  if (size < 0) return std::nullopt;
  value.resize(static_cast<std::size_t>(size));
  return value;
}

// Permissions are octal digits as in a mode, 6 for read and write. The mask has to include 6 as
// well, since it caps what the named user gets.
const std::vector<char> NobodyMayWrite =
    EncodeAcl({{UserObj, 6, NoId}, {User, 6, 65534}, {GroupObj, 4, NoId}, {Mask, 6, NoId}, {Other, 4, NoId}});
const std::vector<char> NobodyMayAllInFolder =
    EncodeAcl({{UserObj, 7, NoId}, {User, 7, 65534}, {GroupObj, 5, NoId}, {Mask, 7, NoId}, {Other, 5, NoId}});

struct KeptAttributes {
  const char* name;
  mode_t mode;                    // set before the ACL
  std::vector<char> acl;          // of the file, empty for none
  std::vector<char> folderAcl;    // the folder's default ACL, empty for none
  mode_t expectedMode;            // the group bits of a file with an ACL are its mask
};

// In the last row the ACL overrides the earlier 0600: owner 6, mask 6 in the group bits and other
// 4 make 0664. The middle row has a default ACL only on the folder, so its file must stay at plain
// 0640.
const KeptAttributes KeptAttributeCases[] = {
    {"ACL granting another user", 0644, NobodyMayWrite, {}, 0664},
    {"no ACL, in a folder whose default ACL a new file would take", 0640, {}, NobodyMayAllInFolder, 0640},
    {"ACL, in a folder with a default ACL", 0600, NobodyMayWrite, NobodyMayAllInFolder, 0664},
};

TEST(OutputFile, ReplacedFileKeepsItsModeAclAndAttributes) {
  for (const KeptAttributes& c : KeptAttributeCases) {
    SCOPED_TRACE(c.name);
    FaultFolder folder("acl");
    const std::string target = folder.File("a.stm");
    test::WriteFileBytes(target, OldContents);
    // The mode goes first, because chmod on a file that already has an ACL would change its mask.
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    const std::string note = "kept across saves";
    // An empty ACL is skipped by the short circuit. The folder's default ACL is set after the old
    // file exists, so that file does not inherit it, but a temporary file made later in the folder
    // would.
    if (::setxattr(target.c_str(), "user.kelvane.note", note.data(), note.size(), 0) != 0 ||
        (!c.acl.empty() &&
         ::setxattr(target.c_str(), "system.posix_acl_access", c.acl.data(), c.acl.size(), 0) != 0) ||
        (!c.folderAcl.empty() && ::setxattr(folder.Path().c_str(), "system.posix_acl_default",
                                            c.folderAcl.data(), c.folderAcl.size(), 0) != 0)) {
      // GTEST_SKIP returns from the whole test, so the remaining rows are not tried either.
      GTEST_SKIP() << "no ACLs or user attributes in " << folder.Path() << ": " << std::strerror(errno);
    }
    const bool root = FaultFolder::Root();
    const std::string trusted = "root's own";
    if (root) {
      // Attributes under "trusted." are open to privileged processes alone, so this one is set and
      // checked just for root.
      ASSERT_EQ(::setxattr(target.c_str(), "trusted.kelvane", trusted.data(), trusted.size(), 0), 0);
    }

    const Bytes bytes = NewContents(20000);
    WriteOutputFile(target, bytes);
    EXPECT_EQ(FileBytes(target), bytes);
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.expectedMode);
    EXPECT_EQ(info.st_nlink, 1u);
    const auto acl = Attribute(target, "system.posix_acl_access");
    if (c.acl.empty()) {
      // The replacement is born in a folder that may have a default ACL, so an inherited one has
      // to be removed again.
      EXPECT_FALSE(acl.has_value()) << "an ACL the old file did not have";
    } else {
      EXPECT_EQ(acl, c.acl);
    }
    EXPECT_EQ(Attribute(target, "user.kelvane.note"), std::vector<char>(note.begin(), note.end()));
    if (root) {
      EXPECT_EQ(Attribute(target, "trusted.kelvane"), std::vector<char>(trusted.begin(), trusted.end()));
    }
    EXPECT_EQ(folder.Names(), std::set<std::string>{"a.stm"});
  }
}

// A path naming one of our own descriptors is written through it, where it
// writes, as "-" is: the file it has open is neither replaced nor cut.
struct OwnDescriptorPath {
  const char* name;
  // Gets the open descriptor's number, makes the links the row needs and returns the path to write
  // to.
  std::function<std::string(FaultFolder&, int fd)> path;
  // O_APPEND makes the kernel write at the end; with 0 the data goes to the descriptor's own
  // offset, which a fresh open of the same file would not share.
  int flags;  // of the descriptor, with O_WRONLY
};

const OwnDescriptorPath OwnDescriptorPaths[] = {
    {"/proc/self/fd/N, appending",
     [](FaultFolder&, int fd) { return "/proc/self/fd/" + std::to_string(fd); }, O_APPEND},
    {"/proc/self/fd/N, at its offset",
     [](FaultFolder&, int fd) { return "/proc/self/fd/" + std::to_string(fd); }, 0},
    {"/proc/thread-self/fd/N",
     [](FaultFolder&, int fd) { return "/proc/thread-self/fd/" + std::to_string(fd); }, O_APPEND},
    {"/proc/PID/fd/N",
     [](FaultFolder&, int fd) {
       // getpid runs in the test process, so the number is our own and the path leads to our own
       // descriptor.
       return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
     },
     O_APPEND},
    {"a link to /proc/self/fd/N, as the standard output's name is",
     [](FaultFolder& folder, int fd) {
       std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(fd), folder.File("stdout"));
       return folder.File("stdout");
     },
     O_APPEND},
    {"a link to that link",
     [](FaultFolder& folder, int fd) {
       std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(fd), folder.File("stdout"));
       std::filesystem::create_symlink("stdout", folder.File("out"));
       return folder.File("out");
     },
     0},
    {"a name in a link to the folder /proc/self/fd",
     [](FaultFolder& folder, int fd) {
       // Here the link is a folder in the middle of the path and the last part is just a number,
       // so looking at the final name alone would not reveal the descriptor.
       std::filesystem::create_symlink("/proc/self/fd", folder.File("fd"));
       return folder.File("fd/" + std::to_string(fd));
     },
     O_APPEND},
};

TEST(OutputFile, OwnDescriptorNamedByAPathIsWrittenThroughIt) {
  const Bytes logged = {'l', 'o', 'g', ' ', 'l', 'i', 'n', 'e', '\n'};
  const Bytes after = {'a', 'f', 't', 'e', 'r', '\n'};
  for (const OwnDescriptorPath& c : OwnDescriptorPaths) {
    SCOPED_TRACE(c.name);
    FaultFolder folder("descriptor");
    const std::string log = folder.File("log");
    test::WriteFileBytes(log, logged);
    const int fd = ::open(log.c_str(), O_WRONLY | O_CLOEXEC | c.flags);
    ASSERT_GE(fd, 0);
    // Moves the offset to 9, the length of "log line" and its newline. Without it the row that
    // does not append would overwrite the log from the start.
    ASSERT_EQ(::lseek(fd, 0, SEEK_END), static_cast<off_t>(logged.size()));
    struct stat before;
    ASSERT_EQ(::stat(log.c_str(), &before), 0);
    const std::string path = c.path(folder, fd);
    // Taken after the path is made, so the links a row creates are not mistaken for leftovers.
    const std::set<std::string> names = folder.Names();

    const Bytes bytes = NewContents(100000);
    WriteOutputFile(path, bytes);
    // The descriptor goes on where the write ended.
    ASSERT_EQ(::write(fd, after.data(), after.size()), static_cast<ssize_t>(after.size()));
    ::close(fd);

    // Old log, new contents and the later line must follow one another: 9 + 100000 + 6 = 100015
    // bytes. A truncated log would lose the first part, and an offset that had not moved would put
    // the last one in the wrong place.
    Bytes expected = logged;
    expected.insert(expected.end(), bytes.begin(), bytes.end());
    expected.insert(expected.end(), after.begin(), after.end());
    EXPECT_EQ(FileBytes(log), expected);
    struct stat info;
    ASSERT_EQ(::stat(log.c_str(), &info), 0);
    // The same inode shows that the log was not replaced by a new file under its name.
    EXPECT_EQ(info.st_ino, before.st_ino);
    EXPECT_EQ(folder.Names(), names);
  }
}

TEST(OutputFile, HardLinkedFileIsWrittenInPlaceForEveryName) {
  // Pairs of old and new size: growing, shrinking and emptying. Shrinking from 300000 to 10 fails
  // if the old tail is not cut off after an in-place write.
  const std::size_t Sizes[][2] = {{8, 300000}, {300000, 10}, {5000, 0}};
  for (const auto& [oldSize, newSize] : Sizes) {
    SCOPED_TRACE(std::to_string(oldSize) + " bytes to " + std::to_string(newSize));
    FaultFolder folder("links");
    const std::string target = folder.File("a.stm");
    test::WriteFileBytes(target, Bytes(oldSize, 'o'));
    ::chmod(target.c_str(), 0640);
    std::filesystem::create_directory(folder.File("elsewhere"));
    std::filesystem::create_hard_link(target, folder.File("b.stm"));
    std::filesystem::create_hard_link(target, folder.File("elsewhere/c.stm"));
    struct stat before;
    ASSERT_EQ(::stat(target.c_str(), &before), 0);

    const Bytes bytes = NewContents(newSize);
    WriteOutputFile(target, bytes);
    for (const char* name : {"a.stm", "b.stm", "elsewhere/c.stm"}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(FileBytes(folder.File(name)), bytes);
      struct stat info;
      ASSERT_EQ(::stat(folder.File(name).c_str(), &info), 0);
      EXPECT_EQ(info.st_ino, before.st_ino);
      // Three names were made, one of them in another folder; a lower count would mean that a name
      // had been split off.
      EXPECT_EQ(info.st_nlink, 3u);
      EXPECT_EQ(info.st_mode & 07777, 0640u);
    }
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.stm", "b.stm", "elsewhere"}));
  }
}

TEST(OutputFile, LongestNamesAndPathsAreWritten) {
  struct LongName {
    const char* name;
    std::function<std::string(const std::string& top)> path;
  };
  // With 255 bytes, the longest name Linux file systems commonly take, a temporary name made by
  // adding to the target's would be too long; 250 leaves room for just 5 more. The path rows do
  // the same to the full path, where PATH_MAX - 1 is 4095.
  const LongName Cases[] = {
      {"a name of 255 bytes", [](const std::string& top) { return top + "/" + std::string(255, 'n'); }},
      {"a name of 250 bytes", [](const std::string& top) { return top + "/" + std::string(250, 'n'); }},
      {"a path of 4095 bytes", [](const std::string& top) { return test::DeepPath(top, PATH_MAX - 1, 100); }},
      {"a path of 4095 bytes ending in a name of 255",
       [](const std::string& top) { return test::DeepPath(top, PATH_MAX - 1, 255); }},
  };
  for (const LongName& c : Cases) {
    SCOPED_TRACE(c.name);
    FaultFolder folder("long");
    const std::string target = c.path(folder.Path());
    ASSERT_LT(target.size(), static_cast<std::size_t>(PATH_MAX));
    // The folder is listed through this path further down, because the deep rows put the target
    // far below the test folder.
    const std::filesystem::path parent = std::filesystem::path(target).parent_path();
    const Bytes first = NewContents(3000);
    WriteOutputFile(target, first);
    EXPECT_EQ(FileBytes(target), first);
    // A different length makes it plain which write is on disk: 3000 bytes from the first, 7000
    // from the second.
    const Bytes second = NewContents(7000);
    WriteOutputFile(target, second);  // over the file the first write made
    EXPECT_EQ(FileBytes(target), second);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(parent)) {
      names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::set<std::string>{std::filesystem::path(target).filename().string()});
  }
}

// A failure after the temporary file is made (here: no descriptor left to
// open a hard-linked target for the copy) leaves neither it nor a descriptor.
TEST(OutputFile, FailureAfterTheTemporaryFileLeavesNothingOpenOrBeside) {
  FaultFolder folder("descriptors");
  const std::string target = folder.File("a.stm");
  test::WriteFileBytes(target, OldContents);
  std::filesystem::create_hard_link(target, folder.File("b.stm"));
  // A new descriptor takes the lowest free number, so getting the same number afterwards shows
  // that this slot has been closed again.
  const int lowest = test::LowestFreeDescriptor();
  {
    // The block lifts the limit before the checks below, which need descriptors of their own to
    // read the file and list the folder.
    test::DescriptorLimit limit(2);  // the folder and the temporary file, not the target
    try {
      WriteOutputFile(target, NewContents(1000));
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + target + "\". Too many open files");
    }
  }
  EXPECT_EQ(test::LowestFreeDescriptor(), lowest);
  EXPECT_EQ(FileBytes(target), OldContents);
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.stm", "b.stm"}));
}

TEST(CopyToOutputFile, CopiesAcrossFileSystemsAndNamesTheFaultySide) {
  FaultFolder source("spool");
  FaultFolder target("target");
  const Bytes bytes = NewContents(200000);
  test::WriteFileBytes(source.File("spool.pdf"), bytes);
  CopyToOutputFile(source.File("spool.pdf"), target.File("out.pdf"));
  EXPECT_EQ(FileBytes(target.File("out.pdf")), bytes);
  // The copy leaves its source in place; removing the spool file is not part of the call.
  EXPECT_EQ(FileBytes(source.File("spool.pdf")), bytes);

  try {
    CopyToOutputFile(source.File("missing.pdf"), target.File("out.pdf"));
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    // The message names the source, not the target, so a user can tell which side failed.
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + source.File("missing.pdf") + "\". No such file or directory");
  }
  // The failed copy must not have emptied or removed the output of the first one.
  EXPECT_EQ(FileBytes(target.File("out.pdf")), bytes);
}

}  // namespace
}  // namespace kelvane
