// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kelvane {

// A file being written so that a failure never costs the old one.
//
// A new name, or an existing regular file, is written as a temporary file
// "<target>.XXXXXX" in the target's own folder; Commit() flushes it to disk and
// renames it over the target, which keeps its permissions (and, where we may
// give it, its owner). A symbolic link is followed to the file it names, and
// that file is replaced; the link stays. An existing target that is not a
// regular file (a device, a FIFO, a terminal) is opened and written directly:
// it is never deleted or replaced. A folder is refused.
//
// Every failure throws Error naming the file with the system's own reason
// ("Cannot write file "OUT.pdf". No space left on device"); a temporary file
// not committed is removed when the object goes, so a failed write leaves the
// old file byte for byte and nothing beside it.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  // An open descriptor written in place (standard output in a pipe), under
  // `name` in the messages; the descriptor itself stays open.
  OutputFile(int fd, const std::string& name);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::span<const std::uint8_t> bytes);
  // Flushes, closes and puts the file in place. Once only.
  void Commit();

  // True when the target is written directly (a device or a FIFO).
  bool Direct() const { return temporary_.empty(); }

 private:
  std::string name_;       // as given: what the messages say
  std::string target_;     // the file replaced, links followed
  std::string temporary_;  // empty when writing directly
  int fd_ = -1;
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
