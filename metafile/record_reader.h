// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "gfx/byte_reader.h"
#include "text/error.h"

namespace kelvane {

// A cursor over the little-endian bytes of one metafile record. Every read
// checks that its bytes lie inside the record and throws
// Error("Metafile is not valid") when they do not, so a record's reads need no
// offset checks of their own.
class RecordReader {
 public:
  explicit RecordReader(std::span<const std::uint8_t> bytes, std::size_t position = 0)
      : bytes_(bytes), position_(position) {
    if (position > bytes.size()) InvalidMetafile();
  }

  std::size_t Size() const { return bytes_.size(); }
  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return bytes_.size() - position_; }
  // A reader over the same bytes placed at offset from their start.
  RecordReader At(std::uint64_t offset) const {
    if (offset > bytes_.size()) InvalidMetafile();
    return RecordReader(bytes_, static_cast<std::size_t>(offset));
  }
  // Throws unless the record holds at least size bytes.
  void Need(std::uint64_t size) const {
    if (bytes_.size() < size) InvalidMetafile();
  }

  std::uint8_t U8() { return Take(1)[0]; }
  std::uint16_t U16() { return ReadU16(Take(2), 0); }
  std::int16_t I16() { return ReadI16(Take(2), 0); }
  std::uint32_t U32() { return ReadU32(Take(4), 0); }
  std::int32_t I32() { return ReadI32(Take(4), 0); }
  float F32() { return ReadF32(Take(4), 0); }
  // The next count bytes.
  std::span<const std::uint8_t> Bytes(std::uint64_t count) { return Take(count); }
  // Everything from here to the end of the record.
  std::span<const std::uint8_t> Rest() { return Take(Remaining()); }
  void Skip(std::uint64_t count) { Take(count); }

 private:
  std::span<const std::uint8_t> Take(std::uint64_t count) {
    if (count > Remaining()) InvalidMetafile();
    const auto taken = bytes_.subspan(position_, static_cast<std::size_t>(count));
    position_ += static_cast<std::size_t>(count);
    return taken;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace kelvane
