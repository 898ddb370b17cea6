// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <streambuf>
#include <string>
#include <vector>

#include "text/machine_number.h"

class QImage;

namespace kelvane {

// A stream buffer over a descriptor, written with write(2), every write
// checked: the first failure's errno is kept, and nothing more is written after
// it. The tool's text goes to standard output through one of these, so that a
// full disk or a closed pipe is an error rather than a cut-off file.
class DescriptorOutput : public std::streambuf {
 public:
  // `failure` is an errno that every write is to meet: EBADF for a descriptor
  // that was closed when the program started and only holds its number.
  explicit DescriptorOutput(int fd, int failure = 0);
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;

  // Writes what is buffered and closes the descriptor (once); the errno of the
  // first failed write, flush or close, or 0.
  int Close();

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  bool Drain(const char* data, std::size_t size);

  int fd_;
  int pending_;  // the errno a write is to meet, reported once something is written
  int failure_ = 0;
  std::array<char, 8192> buffer_{};
};

// The image as PNG into the file, or onto standard output for "-".
void WritePng(const QImage& image, const std::string& path);

// Output meant for programs: numbers always with a point, whatever the
// locale. A table of named columns, each row the same length, written as CSV
// with a header line or as one JSON array of objects with the same keys (a
// figure that is no finite number as null, so that the JSON stays valid).
struct MachineTable {
  std::vector<std::string> columns;
  std::vector<std::vector<double>> rows;
  // Per column: fixed decimals, GeneralDigits (up to 15 significant digits) or
  // RoundTrip (every digit the double needs, as MachineNumber says).
  std::vector<int> decimals;
};

void WriteCsv(const MachineTable& table, std::ostream& out);
void WriteJson(const MachineTable& table, std::ostream& out);

}  // namespace kelvane
