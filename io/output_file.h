// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace kelvane {

class RemovedOnSignal;

// A file being written so that a failure never costs the old one.
//
// A new name, or an existing regular file, is written as a temporary file
// ".kelvane3-XXXXXX" in the target's own folder (a short name, so that any
// name the file system takes can be written), watched from its creation so
// that SIGINT, SIGTERM or SIGHUP removes it. Commit() flushes it to disk and
// renames it over the target. A replaced file keeps its owner, its mode, its
// ACL and its extended attributes (those the file system lets us give).
//
// Writing over an existing file needs the right to write that file, as for
// any editor: without it the write fails with "Permission denied" before
// anything is made. A file with several hard links, or one whose owner and
// group we may not give to a new file, is written in place once the new
// contents are complete and on disk: they are copied into the target itself,
// so that every name sees them and the file stays whose it was.
//
// A symbolic link is followed to the file it names, and that file is written;
// the link stays. A path that names one of our own open descriptors
// ("/dev/stdout", "/proc/self/fd/3", also through links) is written through
// that descriptor in place, as standard output is. Any other existing target
// that is not a regular file (a device, a FIFO, a terminal) is opened and
// written directly: it is never deleted or replaced. A folder is refused.
//
// Every failure throws Error naming the file with the system's own reason
// ("Cannot write file "OUT.pdf". No space left on device"); a temporary file
// not committed is removed when the object goes, so a failed write leaves the
// old file byte for byte and nothing beside it.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  // An open descriptor written in place (standard output in a pipe), under
  // `name` in the messages; the descriptor itself stays open. A standard
  // descriptor that was closed when the program started fails with "Bad file
  // descriptor".
  OutputFile(int fd, const std::string& name);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::span<const std::uint8_t> bytes);
  // Flushes, closes and puts the file in place. Once only.
  void Commit();

  // True when the target is written directly (a device, a FIFO, a descriptor).
  bool Direct() const { return temporary_.empty(); }

 private:
  void Prepare(const std::filesystem::path& target);
  void WriteThrough(int fd);
  void Release() noexcept;
  void CreateTemporary();
  void CopyIntoTarget();

  std::string name_;       // as given: what the messages say
  int folder_ = -1;        // the target's folder, links followed
  std::string leaf_;       // the target's name in folder_
  std::string temporary_;  // the temporary file's name in folder_; empty when writing directly
  std::unique_ptr<RemovedOnSignal> watch_;  // of the temporary file
  int fd_ = -1;            // what Write() writes to
  int inPlace_ = -1;       // the target, when the new contents are copied into it
};

// Writes the bytes as the contents of `path` through an OutputFile.
void WriteOutputFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Copies the regular file `from` (a spool of our own) to `path` through an
// OutputFile. Errors reading `from` name it; errors writing name `path`.
void CopyToOutputFile(const std::string& from, const std::string& path);

// The name standard output goes by in the messages.
inline constexpr const char* StandardOutputName = "standard output";

// Writes the bytes, or copies the regular file `from`, to standard output in
// place, every write and the flush checked.
void WriteStandardOutput(std::span<const std::uint8_t> bytes);
void CopyToStandardOutput(const std::string& from);

// Makes a write past the file-size limit (RLIMIT_FSIZE) fail with "File too
// large" instead of killing the process with SIGXFSZ. Called by every writer;
// harmless to call again.
void IgnoreFileSizeSignal();

}  // namespace kelvane
