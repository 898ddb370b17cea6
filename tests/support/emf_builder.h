// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "metafile/emf_records.h"
#include "gfx/geometry.h"
#include "metafile/metafile.h"

namespace kelvane {

// Little-endian bytes of one record's fields after its type and size.
class EmfFields {
 public:
  EmfFields() = default;
  EmfFields(std::initializer_list<std::int32_t> values) {
    for (const std::int32_t v : values) I32(v);
  }

  EmfFields& U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  EmfFields& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
  EmfFields& U16(std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
  }
  EmfFields& U8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  EmfFields& F32(float v) { return U32(std::bit_cast<std::uint32_t>(v)); }
  EmfFields& Ints(std::initializer_list<std::int32_t> values) {
    for (const std::int32_t v : values) I32(v);
    return *this;
  }
  EmfFields& Rect4(const Rect& r) { return Ints({r.left, r.top, r.right, r.bottom}); }
  // UTF-16 code units, padded with zeros to a multiple of 4 bytes when pad.
  EmfFields& Utf16(std::u16string_view text, bool pad = true) {
    for (const char16_t c : text) U16(c);
    while (pad && bytes.size() % 4 != 0) bytes.push_back(0);
    return *this;
  }
  EmfFields& Raw(std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  EmfFields& Zeros(std::size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
  EmfFields& Append(const EmfFields& other) {
    bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
    return *this;
  }
  std::size_t Size() const { return bytes.size(); }

  std::vector<std::uint8_t> bytes;
};

// Builds small enhanced metafiles for tests and fuzz seeds: a header for a
// device of the given pixels and millimetres with the frame covering it, the
// records added, an end-of-file record.
class EmfBuilder {
 public:
  explicit EmfBuilder(Size pixels = {1000, 1000}, Size millimeters = {100, 100})
      : pixels_(pixels),
        millimeters_(millimeters),
        frame_{0, 0, millimeters.cx * 100, millimeters.cy * 100} {}

  EmfBuilder& Frame(const Rect& frame) {
    frame_ = frame;
    return *this;
  }
  EmfBuilder& Handles(std::uint16_t handles) {
    handles_ = handles;
    return *this;
  }
  EmfBuilder& HeaderSize(std::uint32_t size) {
    headerSize_ = size;
    return *this;
  }
  // What the header's record count says, relative to the true count.
  EmfBuilder& RecordCountError(int delta) {
    recordCountDelta_ = delta;
    return *this;
  }
  EmfBuilder& EofSizeLast(std::uint32_t value) {
    eofSizeLast_ = value;
    eofSizeSet_ = true;
    return *this;
  }
  EmfBuilder& NoEof() {
    eof_ = false;
    return *this;
  }

  // A record: type, size (8 + fields unless given), the fields.
  EmfBuilder& Add(std::uint32_t type, const EmfFields& fields = {}) {
    return AddSized(type, static_cast<std::uint32_t>(8 + fields.Size()), fields);
  }
  // A record whose size field says size, whatever the fields hold.
  EmfBuilder& AddSized(std::uint32_t type, std::uint32_t size, const EmfFields& fields) {
    EmfFields record;
    record.U32(type).U32(size).Append(fields);
    records_.insert(records_.end(), record.bytes.begin(), record.bytes.end());
    ++count_;
    return *this;
  }
  // Bytes appended as they are, no record around them.
  EmfBuilder& Tail(const EmfFields& bytes) {
    records_.insert(records_.end(), bytes.bytes.begin(), bytes.bytes.end());
    return *this;
  }

  std::vector<std::uint8_t> Bytes() const {
    EmfFields eof;
    if (eof_) {
      eof.U32(emf::EmrEof).U32(20).U32(0).U32(16);
      eof.U32(0);  // nSizeLast, set below
    }
    const std::uint32_t total =
        static_cast<std::uint32_t>(headerSize_ + records_.size() + eof.Size());
    if (eof_) {
      const std::uint32_t sizeLast = eofSizeSet_ ? eofSizeLast_ : 20;
      for (int i = 0; i < 4; ++i)
        eof.bytes[16 + i] = static_cast<std::uint8_t>(sizeLast >> (8 * i));
    }
    EmfFields h;
    h.U32(emf::EmrHeader).U32(headerSize_);
    h.Ints({0, 0, pixels_.cx - 1, pixels_.cy - 1}).Rect4(frame_);
    h.U32(emf::HeaderSignature).U32(emf::HeaderVersion).U32(total);
    h.U32(static_cast<std::uint32_t>(count_ + 1 + (eof_ ? 1 : 0) + recordCountDelta_));
    h.U16(handles_).U16(0);
    h.U32(0).U32(0).U32(0);  // no description, no palette
    h.Ints({pixels_.cx, pixels_.cy, millimeters_.cx, millimeters_.cy});
    if (headerSize_ >= emf::HeaderSizeWithPixelFormat) h.U32(0).U32(0).U32(0);
    if (headerSize_ >= emf::HeaderSizeWithMicrometers) {
      h.Ints({millimeters_.cx * 1000, millimeters_.cy * 1000});
    }
    h.Zeros(headerSize_ - h.Size());
    std::vector<std::uint8_t> bytes = h.bytes;
    bytes.insert(bytes.end(), records_.begin(), records_.end());
    bytes.insert(bytes.end(), eof.bytes.begin(), eof.bytes.end());
    return bytes;
  }

  Metafile Build() const { return Metafile::FromEmf(Bytes()); }

 private:
  Size pixels_;
  Size millimeters_;
  Rect frame_;
  std::uint16_t handles_ = 16;
  std::uint32_t headerSize_ = emf::HeaderSizeWithMicrometers;
  int recordCountDelta_ = 0;
  std::uint32_t eofSizeLast_ = 0;
  bool eofSizeSet_ = false;
  bool eof_ = true;
  std::vector<std::uint8_t> records_;
  int count_ = 0;
};

}  // namespace kelvane
