// SPDX-License-Identifier: MIT
#include "io/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>

#include "io/file_error.h"
#include "text/error.h"

namespace kelvane {

namespace {

constexpr const char* NotRegular = "It is not a regular file";

std::string TooLarge(std::size_t limit) {
  constexpr std::size_t MB = 1024 * 1024;
  std::string reason = "It is larger than the ";
  if (limit >= MB && limit % MB == 0) {
    reason.append(std::to_string(limit / MB)).append(" MB");
  } else {
    reason.append(std::to_string(limit)).append(" bytes");
  }
  return reason.append(" a file of its kind may have");
}

// Grows the buffer by up to `piece` bytes, as an Error when memory runs out.
void Grow(std::vector<std::uint8_t>& bytes, std::size_t size, const std::string& name) {
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    throw Error("Not enough memory to read file " + QuotedName(name));
  }
}

// Reads to the end of the stream, at most `limit` bytes: one more is an error.
// `expected` is where the buffer starts (the file's size where it is known).
std::vector<std::uint8_t> ReadToEnd(int fd, const std::string& name, std::size_t limit,
                                    std::size_t expected) {
  constexpr std::size_t Piece = 256 * 1024;
  std::vector<std::uint8_t> bytes;
  Grow(bytes, std::min(expected, limit) + 1, name);
  std::size_t size = 0;
  for (;;) {
    if (size == bytes.size()) {
      if (size > limit) ThrowFileError("read", name, TooLarge(limit));
      Grow(bytes, std::min(size + Piece, limit + 1), name);
    }
    const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowFileError("read", name, errno);
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  if (size > limit) ThrowFileError("read", name, TooLarge(limit));
  bytes.resize(size);
  return bytes;
}

}  // namespace

InputFile::InputFile(const std::string& path) {
  // Refused before it is opened: opening a device can have effects of its own.
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) ThrowFileError("open", path, errno);
  if (S_ISDIR(info.st_mode)) ThrowFileError("open", path, EISDIR);
  if (!S_ISREG(info.st_mode)) ThrowFileError("open", path, std::string(NotRegular));

  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) ThrowFileError("open", path, errno);
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = errno;
    ::close(fd_);
    if (!S_ISREG(info.st_mode)) ThrowFileError("open", path, std::string(NotRegular));
    ThrowFileError("read", path, error);
  }
  size_ = static_cast<std::uint64_t>(info.st_size);
}

InputFile::~InputFile() { ::close(fd_); }

std::vector<std::uint8_t> ReadInputFile(const std::string& path, std::size_t limit) {
  const InputFile file(path);
  if (file.Size() > limit) ThrowFileError("read", path, TooLarge(limit));
  return ReadToEnd(file.Fd(), path, limit, static_cast<std::size_t>(file.Size()));
}

std::vector<std::uint8_t> ReadInputStream(int fd, const std::string& name, std::size_t limit) {
  return ReadToEnd(fd, name, limit, 0);
}

}  // namespace kelvane
