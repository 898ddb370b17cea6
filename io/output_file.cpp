// SPDX-License-Identifier: MIT
#include "io/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>
#include <vector>

#include "io/file_error.h"
#include "io/input_file.h"
#include "io/interrupt.h"
#include "io/standard_descriptors.h"

namespace kelvane {

namespace {

constexpr int MaxLinks = 40;  // what the kernel follows before ELOOP
constexpr const char* AccessAcl = "system.posix_acl_access";

// The file a write replaces: a symbolic link is followed to the file it names,
// so that the link stays and its file gets the new contents.
std::string ResolveTarget(const std::string& path) {
  std::filesystem::path target = path;
  for (int links = 0;; ++links) {
    struct stat info;
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target.string();
    if (links == MaxLinks) ThrowFileError("create", path, ELOOP);
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) ThrowFileError("create", path, error.value());
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
}

std::string Canonical(const std::filesystem::path& path) {
  char* resolved = ::realpath(path.empty() ? "." : path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string canonical = resolved;
  std::free(resolved);
  return canonical;
}

// Whether `folder` (canonical) lists this process's descriptors: /proc/self/fd
// or the fd folder of one of its threads (/proc/thread-self/fd). The process's
// own folder is asked of /proc itself, which knows our number in its own PID
// namespace.
bool IsOwnDescriptorFolder(const std::string& folder) {
  const std::string self = Canonical("/proc/self");
  if (self.empty() || !folder.starts_with(self + "/")) return false;
  std::string_view rest = std::string_view(folder).substr(self.size());
  if (rest == "/fd") return true;
  if (!rest.starts_with("/task/") || !rest.ends_with("/fd")) return false;
  rest = rest.substr(6, rest.size() - 6 - 3);
  return !rest.empty() && rest.find_first_not_of("0123456789") == std::string_view::npos;
}

// The descriptor of ours `path` names ("/dev/stdout", "/dev/fd/3",
// "/proc/self/fd/3", also through links of the user's), or -1 for any other
// path. Such a name is a link to what the descriptor has open, and following
// it would replace that file instead of writing where the descriptor writes.
int OwnDescriptor(const std::string& path) {
  std::filesystem::path current = path;
  for (int links = 0; links <= MaxLinks; ++links) {
    const std::string leaf = current.filename().string();
    if (!leaf.empty() && leaf.find_first_not_of("0123456789") == std::string::npos &&
        IsOwnDescriptorFolder(Canonical(current.parent_path()))) {
      int fd = -1;
      const auto [end, error] = std::from_chars(leaf.data(), leaf.data() + leaf.size(), fd);
      return error == std::errc() ? fd : -1;
    }
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return -1;
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(current, error);
    if (error) return -1;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return -1;
}

// The folder a file is in, opened to create, rename and remove names in it:
// for reading where we may (so that it can be synced), else as a path only
// (a folder we may write and search but not list).
int OpenFolder(const std::filesystem::path& file, const std::string& name) {
  const std::filesystem::path parent = file.parent_path();
  const char* folder = parent.empty() ? "." : parent.c_str();
  int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = ::open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowFileError("create", name, errno);
  return fd;
}

// The names of the extended attributes of `fd` (or of `path` where the file
// cannot be opened), each ended by a zero byte; empty where there are none or
// the file system has none.
std::vector<char> AttributeNames(int fd, const std::string& path) {
  for (;;) {
    const ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::llistxattr(path.c_str(), nullptr, 0);
    if (size <= 0) return {};
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t got = fd >= 0 ? ::flistxattr(fd, names.data(), names.size())
                                : ::llistxattr(path.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return names;
    }
    if (errno != ERANGE) return {};  // ERANGE: one was added meanwhile
  }
}

bool AttributeValue(int fd, const std::string& path, const char* name, std::vector<char>& value) {
  for (;;) {
    const ssize_t size = fd >= 0 ? ::fgetxattr(fd, name, nullptr, 0)
                                 : ::lgetxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = fd >= 0 ? ::fgetxattr(fd, name, value.data(), value.size())
                                : ::lgetxattr(path.c_str(), name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

// Gives `to` the extended attributes of the file `leaf` in `folder` (at
// `path`), its POSIX ACL among them, and takes away an ACL that `to` has from
// its folder's default where the old file had none. An attribute the file
// system or our rights refuse (no extended attributes at all, trusted.* for a
// user, a security label) is left out without a word: the file's contents
// are what was asked for.
void CopyAttributes(int folder, const std::string& leaf, const std::string& path, int to) {
  const int from = ::openat(folder, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  const std::vector<char> names = AttributeNames(from, path);
  bool hadAcl = false;
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    const std::string_view current(name);
    at += current.size() + 1;
    if (current == AccessAcl) hadAcl = true;
    if (AttributeValue(from, path, name, value)) {
      [[maybe_unused]] const int set = ::fsetxattr(to, name, value.data(), value.size(), 0);
    }
  }
  if (from >= 0) ::close(from);
  if (!hadAcl) {
    [[maybe_unused]] const int removed = ::fremovexattr(to, AccessAcl);
  }
}

}  // namespace

void IgnoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] { ::signal(SIGXFSZ, SIG_IGN); });
}

OutputFile::OutputFile(const std::string& path) : name_(path) {
  IgnoreFileSizeSignal();
  if (path.empty()) ThrowFileError("create", path, ENOENT);
  if (const int own = OwnDescriptor(path); own >= 0) {
    if (::fcntl(own, F_GETFD) == -1 && !ClosedAtStart(own)) ThrowFileError("create", path, ENOENT);
    WriteThrough(own);
    return;
  }
  struct stat existing;
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) ThrowFileError("create", path, errno);
  if (exists && S_ISDIR(existing.st_mode)) ThrowFileError("create", path, EISDIR);

  if (exists && !S_ISREG(existing.st_mode)) {
    // A device or a FIFO is the output itself: written in place, never
    // replaced. Opening a FIFO waits for its reader, as any writer's does.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) ThrowFileError("create", path, errno);
    return;
  }

  try {
    Prepare(ResolveTarget(path));
  } catch (...) {
    Release();  // no destructor runs for an object whose constructor threw
    throw;
  }
}

// Opens the target's folder and creates the temporary file beside `target`,
// the path given with its links followed.
void OutputFile::Prepare(const std::filesystem::path& target) {
  const std::string& path = name_;
  folder_ = OpenFolder(target, path);
  leaf_ = target.filename().string();
  struct stat old;
  const bool replacing = ::fstatat(folder_, leaf_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISREG(old.st_mode);
  // The right to write the file itself, not only its folder; root keeps its
  // own rights.
  if (replacing && ::faccessat(folder_, leaf_.c_str(), W_OK, AT_EACCESS) != 0) {
    ThrowFileError("create", path, errno);
  }
  CreateTemporary();
  if (!replacing) return;

  // A file that a rename would part from its other names or from its owner
  // is written in place at the end. Only root may give a file to someone
  // else; a user may give it a group of their own.
  const bool keepsOwner = ::fchown(fd_, old.st_uid, old.st_gid) == 0;
  if (old.st_nlink > 1 || !keepsOwner) {
    inPlace_ = ::openat(folder_, leaf_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (inPlace_ < 0) ThrowFileError("create", path, errno);
    // The new contents wait there for the copy, readable by us only.
    if (::fchmod(fd_, 0600) != 0) ThrowFileError("create", path, errno);
    return;
  }
  // After the owner, which takes away a file capability; the ACL sets the
  // mode's group bits to its mask, and the old mode, set last, is the one that
  // ACL had, so both end as they were (set-user-ID bits too, which the owner
  // cleared).
  CopyAttributes(folder_, leaf_, target.string(), fd_);
  if (::fchmod(fd_, old.st_mode & 07777) != 0) ThrowFileError("create", path, errno);
}

OutputFile::OutputFile(int fd, const std::string& name) : name_(name) {
  IgnoreFileSizeSignal();
  WriteThrough(fd);
}

void OutputFile::WriteThrough(int fd) {
  // What holds the place of a closed standard descriptor is not an output.
  if (ClosedAtStart(fd)) ThrowFileError("write", name_, EBADF);
  // A duplicate shares the descriptor's offset and O_APPEND.
  fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) ThrowFileError("write", name_, errno);
}

// Creates ".kelvane3-XXXXXX" exclusively beside the target, with mode 0666 so
// that the umask (and a default ACL of the folder) apply as to any new file,
// and watches it from the first moment.
void OutputFile::CreateTemporary() {
  static constexpr char Letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> letter(0, sizeof Letters - 2);
  // A signal between creating the file and watching it waits for the watch,
  // whichever thread it reaches (blocking it on this one would only send it
  // to another).
  const InterruptDeferral deferral;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = ".kelvane3-";
    for (int i = 0; i < 6; ++i) candidate += Letters[letter(random)];
    const int fd = ::openat(folder_, candidate.c_str(),
                            O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temporary_ = candidate;
      watch_ = std::make_unique<RemovedOnSignal>(folder_, temporary_);
      return;
    }
    if (errno != EEXIST) ThrowFileError("create", name_, errno);
  }
  ThrowFileError("create", name_, EEXIST);
}

OutputFile::~OutputFile() { Release(); }

void OutputFile::Release() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (inPlace_ >= 0) ::close(inPlace_);
  inPlace_ = -1;
  // Removed before the watch ends, so that no signal finds it unwatched.
  if (!temporary_.empty()) ::unlinkat(folder_, temporary_.c_str(), 0);
  temporary_.clear();
  watch_.reset();
  if (folder_ >= 0) ::close(folder_);
  folder_ = -1;
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) ThrowFileError("write", name_, EBADF);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowFileError("write", name_, errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
}

// Copies the complete, synced temporary file into the target itself: room for
// it is taken first where the file system can say so, so that a disk too full
// for the copy fails before the old contents are touched. Commit() holds a
// signal off while this runs: a target cut halfway would have neither the old
// contents nor the new.
void OutputFile::CopyIntoTarget() {
  struct stat info;
  if (::fstat(fd_, &info) != 0) ThrowFileError("write", name_, errno);
  const off_t size = info.st_size;
  if (size > 0 && ::fallocate(inPlace_, FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    ThrowFileError("write", name_, errno);
  }
  std::vector<std::uint8_t> buffer(256 * 1024);
  for (off_t at = 0; at < size;) {
    const ssize_t got = ::pread(fd_, buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowFileError("write", name_, errno);
    if (got == 0) ThrowFileError("write", name_, EIO);  // the temporary file shrank
    for (ssize_t done = 0; done < got;) {
      const ssize_t written = ::pwrite(inPlace_, buffer.data() + done,
                                       static_cast<std::size_t>(got - done), at + done);
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) ThrowFileError("write", name_, errno);
      done += written;
    }
    at += got;
  }
  if (::ftruncate(inPlace_, size) != 0 || ::fsync(inPlace_) != 0) {
    ThrowFileError("write", name_, errno);
  }
  const int closed = ::close(inPlace_);
  inPlace_ = -1;
  if (closed != 0 && errno != EINTR) ThrowFileError("write", name_, errno);
}

void OutputFile::Commit() {
  if (fd_ < 0) ThrowFileError("write", name_, EBADF);
  // A file system that fills up late (delayed allocation, NFS) says so here.
  if (::fsync(fd_) != 0 && !(Direct() && (errno == EINVAL || errno == EROFS))) {
    ThrowFileError("write", name_, errno);
  }
  const bool copied = inPlace_ >= 0;
  if (copied) {
    // A first signal now ends the program once the target is whole and the
    // temporary file gone; a second one still ends it at once.
    const InterruptDeferral deferral;
    CopyIntoTarget();
    ::close(fd_);
    fd_ = -1;
    ::unlinkat(folder_, temporary_.c_str(), 0);
    temporary_.clear();
    watch_.reset();
    return;
  }
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0 && errno != EINTR) ThrowFileError("write", name_, errno);
  if (Direct()) return;
  if (::renameat(folder_, temporary_.c_str(), folder_, leaf_.c_str()) != 0) {
    ThrowFileError("create", name_, errno);
  }
  temporary_.clear();
  watch_.reset();
  // The folder's entry of a renamed file; a folder that cannot be synced (some
  // network file systems, one opened as a path only) costs nothing but that
  // guarantee.
  ::fsync(folder_);
}

void WriteOutputFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  OutputFile file(path);
  file.Write(bytes);
  file.Commit();
}

namespace {

void CopyInto(const InputFile& in, const std::string& from, OutputFile& out) {
  std::vector<std::uint8_t> buffer(256 * 1024);
  for (;;) {
    const ssize_t got = ::read(in.Fd(), buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowFileError("read", from, errno);
    }
    if (got == 0) break;
    out.Write(std::span(buffer.data(), static_cast<std::size_t>(got)));
  }
  out.Commit();
}

}  // namespace

void CopyToOutputFile(const std::string& from, const std::string& path) {
  const InputFile in(from);  // a missing spool is named before the target is touched
  OutputFile out(path);
  CopyInto(in, from, out);
}

void WriteStandardOutput(std::span<const std::uint8_t> bytes) {
  OutputFile out(STDOUT_FILENO, StandardOutputName);
  out.Write(bytes);
  out.Commit();
}

void CopyToStandardOutput(const std::string& from) {
  const InputFile in(from);
  OutputFile out(STDOUT_FILENO, StandardOutputName);
  CopyInto(in, from, out);
}

}  // namespace kelvane
