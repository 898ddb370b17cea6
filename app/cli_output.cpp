// SPDX-License-Identifier: MIT
#include "app/cli_output.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <ostream>

#include <QImage>

#include "app/cli_support.h"
#include "qt/render.h"
#include "io/output_file.h"
#include "text/chars.h"

namespace kelvane {

// Carries the tool's results out: text through a checked buffer over a descriptor, images as PNG,
// and tables as CSV or JSON on a given stream. In the buffer, overflow, xsputn, sync and Close all
// write through Drain, which keeps the first errno in failure_ and writes nothing after it. Close
// has to be called at the end, as destroying the buffer neither flushes it nor closes the
// descriptor.
DescriptorOutput::DescriptorOutput(int fd, int failure) : fd_(fd), pending_(failure) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool DescriptorOutput::Drain(const char* data, std::size_t size) {
  // Only real data meets the pending errno, so a run that prints nothing still closes with 0.
  if (size > 0 && pending_ != 0 && failure_ == 0) failure_ = pending_;
  while (size > 0 && failure_ == 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno != EINTR) failure_ = errno;
      continue;
    }
    // write may take only part: of 8192 bytes with 4096 taken, the next round sends the other
    // 4096.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return failure_ == 0;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type ch) {
  if (sync() != 0) return traits_type::eof();
  // An eof argument asks for a flush alone; the value returned must differ from eof to mean
  // success.
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

std::streamsize DescriptorOutput::xsputn(const char* text, std::streamsize count) {
  if (count <= epptr() - pptr()) {
    traits_type::copy(pptr(), text, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));
    return count;
  }
  // More than the buffer holds: what is buffered, then the text itself.
  if (sync() != 0 || !Drain(text, static_cast<std::size_t>(count))) return 0;
  return count;
}

int DescriptorOutput::sync() {
  const bool written = Drain(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // The buffer is emptied even after a failure, so unsent text is dropped and not tried again.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return written ? 0 : -1;
}

int DescriptorOutput::Close() {
  sync();
  if (fd_ >= 0) {
    // A close that fails reports what a delayed write met (NFS, a full quota);
    // the descriptor is gone whatever it says.
    if (::close(fd_) != 0 && failure_ == 0 && pending_ == 0 && errno != EINTR) failure_ = errno;
    fd_ = -1;
  }
  return failure_;
}

void WritePng(const QImage& image, const std::string& path) {
  if (path == StandardStream) {
    WriteStandardOutput(EncodePng(image, StandardOutputName));
  } else {
    WritePngFile(image, path);
  }
}

void WriteCsv(const MachineTable& table, std::ostream& out) {
  for (std::size_t c = 0; c < table.columns.size(); ++c) out << (c ? "," : "") << table.columns[c];
  out << '\n';
  for (const std::vector<double>& row : table.rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      // `decimals` needs an entry for each column, as it is indexed by the column's number.
      out << (c ? "," : "") << MachineNumber(row[c], table.decimals[c]);
    }
    out << '\n';
  }
}

void WriteJson(const MachineTable& table, std::ostream& out) {
  out << '[';
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    out << (r ? ",\n " : "\n ") << '{';
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      // JSON has no infinity nor NaN: a figure that is none stands as null.
      const double value = table.rows[r][c];
      out << (c ? ", " : "") << '"' << table.columns[c] << "\": "
          << (std::isfinite(value) ? MachineNumber(value, table.decimals[c]) : "null");
    }
    out << '}';
  }
  // An empty table gives [] on one line.
  out << (table.rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace kelvane
