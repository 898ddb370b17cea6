// SPDX-License-Identifier: MIT
#include "io/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>
#include <vector>

#include "io/file_error.h"
#include "io/input_file.h"

namespace kelvane {

namespace {

// The file a write replaces: a symbolic link is followed to the file it names,
// so that the link stays and its file gets the new contents.
std::string ResolveTarget(const std::string& path) {
  constexpr int MaxLinks = 40;  // what the kernel follows before ELOOP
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

// Creates "<target>.XXXXXX" exclusively, with mode 0666 so that the umask (and
// a default ACL of the folder) apply as to any new file.
int CreateBeside(const std::string& target, const std::string& name, std::string& created) {
  static constexpr char Letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> letter(0, sizeof Letters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = target + '.';
    for (int i = 0; i < 6; ++i) candidate += Letters[letter(random)];
    const int fd =
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
      created = candidate;
      return fd;
    }
    if (errno != EEXIST) ThrowFileError("create", name, errno);
  }
  ThrowFileError("create", name, EEXIST);
}

// Flushes the folder's entry of a renamed file; a folder that cannot be
// synced (some network file systems) costs nothing but that guarantee.
void SyncFolderOf(const std::string& file) {
  const std::filesystem::path parent = std::filesystem::path(file).parent_path();
  const char* folder = parent.empty() ? "." : parent.c_str();
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void IgnoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] { ::signal(SIGXFSZ, SIG_IGN); });
}

OutputFile::OutputFile(const std::string& path) : name_(path) {
  IgnoreFileSizeSignal();
  if (path.empty()) ThrowFileError("create", path, ENOENT);
  struct stat existing;
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) ThrowFileError("create", path, errno);
  if (exists && S_ISDIR(existing.st_mode)) ThrowFileError("create", path, EISDIR);

  if (exists && !S_ISREG(existing.st_mode)) {
    // A device or a FIFO is the output itself: written in place, never
    // replaced. Opening a FIFO waits for its reader, as any writer's does.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) ThrowFileError("create", path, errno);
    target_ = path;
    return;
  }

  target_ = ResolveTarget(path);
  fd_ = CreateBeside(target_, path, temporary_);
  // A replaced file keeps its permissions, and its owner where we may give it:
  // only root may, anyone else's new file stays their own.
  struct stat old;
  if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    [[maybe_unused]] const int owned = ::fchown(fd_, old.st_uid, old.st_gid);
    // After the owner, which clears set-user-ID bits.
    if (::fchmod(fd_, old.st_mode & 07777) != 0) ThrowFileError("create", path, errno);
  }
}

OutputFile::OutputFile(int fd, const std::string& name) : name_(name), target_(name) {
  IgnoreFileSizeSignal();
  fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) ThrowFileError("write", name, errno);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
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

void OutputFile::Commit() {
  if (fd_ < 0) ThrowFileError("write", name_, EBADF);
  // A file system that fills up late (delayed allocation, NFS) says so here.
  if (::fsync(fd_) != 0 && !(Direct() && (errno == EINVAL || errno == EROFS))) {
    ThrowFileError("write", name_, errno);
  }
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0 && errno != EINTR) ThrowFileError("write", name_, errno);
  if (Direct()) return;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) ThrowFileError("create", name_, errno);
  temporary_.clear();
  SyncFolderOf(target_);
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
