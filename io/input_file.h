// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvane {

// The most a reader takes of each kind of file. A page file of a chart a
// hundred thousand inches deep is about 42 MB; nothing the program writes
// comes near these.
inline constexpr std::size_t MaxPageFileBytes = 256u * 1024 * 1024;
inline constexpr std::size_t MaxMetafileBytes = 256u * 1024 * 1024;
inline constexpr std::size_t MaxPictureFileBytes = 64u * 1024 * 1024;
// A tank's chart as a table: a row an inch of the deepest chart is well under 4 MB.
inline constexpr std::size_t MaxTableFileBytes = 16u * 1024 * 1024;
// A file of points a tank is fitted to: a row a line, as a table.
inline constexpr std::size_t MaxPointFileBytes = MaxTableFileBytes;

// A regular file open for reading, closed when the object goes. A FIFO, a
// device or a socket is refused before it is opened ("Cannot open file
// "NAME". It is not a regular file"), and the check is made again on what was
// opened, without blocking, in case the name was swapped meanwhile.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  int Fd() const { return fd_; }
  // The size the file system gave when it was opened.
  std::uint64_t Size() const { return size_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Reads a whole regular file of at most `limit` bytes. Anything else is
// refused before a byte is read, and without blocking: a FIFO, a device or a
// socket ("Cannot open file "NAME". It is not a regular file"), a folder, a
// file larger than `limit` (its size taken from the file system first). A
// file too large for memory is an Error too, never an abort.
std::vector<std::uint8_t> ReadInputFile(const std::string& path, std::size_t limit);

// The name standard input goes by in the messages.
inline constexpr const char* StandardInputName = "standard input";

// Reads an open stream (standard input, a pipe) to its end, refusing it once
// it passes `limit` bytes. `name` is what the messages call it.
std::vector<std::uint8_t> ReadInputStream(int fd, const std::string& name, std::size_t limit);

}  // namespace kelvane
