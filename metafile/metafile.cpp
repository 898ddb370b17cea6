// SPDX-License-Identifier: MIT
#include "metafile/metafile.h"

#include <climits>
#include <cmath>

#include "gfx/byte_reader.h"
#include "metafile/emf_records.h"
#include "metafile/wmf_records.h"
#include "text/error.h"

namespace kelvane {

namespace {

// Fills Rect by position, so the order of the four reads must match its members. The caller makes
// sure that 16 bytes are there.
Rect ReadRect(std::span<const std::uint8_t> b, std::size_t offset) {
  return {ReadI32(b, offset), ReadI32(b, offset + 4), ReadI32(b, offset + 8),
          ReadI32(b, offset + 12)};
}

Size ReadSize(std::span<const std::uint8_t> b, std::size_t offset) {
  return {ReadI32(b, offset), ReadI32(b, offset + 4)};
}

// a × b ÷ c to the nearest whole number, held within an int; 0 for c == 0.
int RoundedRatio(long long a, long long b, long long c) {
  if (c == 0) return 0;
  // The product is formed in floating point, so it cannot overflow an integer. The limits are
  // tested before the cast, which is undefined for a value outside int.
  const long double value = std::roundl(static_cast<long double>(a) * b / c);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// right − left held within an int: a malformed frame may span more.
int Extent(long long left, long long right) {
  // Subtracts in 64 bits: 2,000,000,000 − (−2,000,000,000) would overflow an int, but here gives
  // 4,000,000,000 and is then held at INT_MAX.
  const long long extent = right - left;
  if (extent > INT_MAX) return INT_MAX;
  if (extent < INT_MIN) return INT_MIN;
  return static_cast<int>(extent);
}

}  // namespace

Metafile Metafile::FromEmf(std::vector<std::uint8_t> bytes) {
  using namespace emf;
  const std::span<const std::uint8_t> b(bytes);
  // The length test must stay first: it short-circuits the reads behind it and covers every fixed
  // field read below.
  if (b.size() < HeaderSizeBase || ReadU32(b, HeaderTypeOffset) != EmrHeader ||
      ReadU32(b, HeaderSignatureOffset) != HeaderSignature) {
    InvalidMetafile();
  }
  const std::uint32_t headerSize = ReadU32(b, HeaderSizeOffset);
  const std::uint32_t total = ReadU32(b, HeaderBytesOffset);
  // Establishes 88 ≤ headerSize ≤ total ≤ b.size(), which the later reads and the resize rely on.
  if (headerSize < HeaderSizeBase || headerSize > total || total > b.size() || total % 4 != 0) {
    InvalidMetafile();
  }

  Metafile picture;
  EmfHeader& h = picture.emf_;
  h.bounds = ReadRect(b, HeaderBoundsOffset);
  h.frame = ReadRect(b, HeaderFrameOffset);
  h.version = ReadU32(b, HeaderVersionOffset);
  h.bytes = total;
  h.records = ReadU32(b, HeaderRecordsOffset);
  h.handles = ReadU16(b, HeaderHandlesOffset);
  h.devicePixels = ReadSize(b, HeaderDeviceOffset);
  h.deviceMillimeters = ReadSize(b, HeaderMillimetersOffset);
  // The field ends at byte 108, which headerSize, already held within the bytes, shows to be
  // present.
  if (headerSize >= HeaderSizeWithMicrometers) {
    h.hasMicrometers = true;
    h.deviceMicrometers = ReadSize(b, HeaderMicrometersOffset);
  }
  // Comes after the last read through b, which still has the old length. With 1000 bytes and a
  // total of 996, the last four are dropped.
  bytes.resize(total);
  picture.bytes_ = std::move(bytes);
  return picture;
}

Metafile Metafile::FromPlaceableWmf(std::vector<std::uint8_t> bytes) {
  using namespace wmf;
  const std::span<const std::uint8_t> b(bytes);
  // The placeable header, then at least the 18-byte standard header.
  if (b.size() < PlaceableHeaderBytes + StandardHeaderBytes ||
      ReadU32(b, PlaceableKeyOffset) != PlaceableKey) {
    InvalidMetafile();
  }
  if (PlaceableChecksum(b) != ReadU16(b, PlaceableChecksumOffset)) InvalidMetafile();
  // The standard header: type 1 (memory) or 2 (disk), 9 words long, version
  // 1.0 or 3.0, and a total size (in 16-bit words, itself included) that the
  // bytes hold.
  const std::span<const std::uint8_t> standard = b.subspan(PlaceableHeaderBytes);
  const std::uint16_t type = ReadU16(standard, StandardTypeOffset);
  const std::uint16_t version = ReadU16(standard, StandardVersionOffset);
  // Widened to 64 bits for the doubling below: 0x80000009 words times 2 would wrap to 18 in 32
  // bits and pass the size check.
  const std::uint64_t words = ReadU32(standard, StandardSizeOffset);
  if ((type != 1 && type != 2) || ReadU16(standard, StandardWordsOffset) != StandardHeaderWords ||
      (version != 0x0100 && version != 0x0300) || words < StandardHeaderWords ||
      words * 2 > standard.size()) {
    InvalidMetafile();
  }

  Metafile picture;
  picture.enhanced_ = false;
  const std::span<const std::uint8_t> box = b.subspan(PlaceableBoxOffset);
  picture.placeable_.bbox = {ReadI16(box, 0), ReadI16(box, 2), ReadI16(box, 4), ReadI16(box, 6)};
  const int unitsPerInch = ReadU16(b, PlaceableUnitsOffset);
  // A zero would make FrameSize return an empty size, since RoundedRatio gives 0 for a zero
  // divisor.
  picture.placeable_.unitsPerInch = unitsPerInch == 0 ? 96 : unitsPerInch;
  picture.bytes_ = std::move(bytes);
  return picture;
}

// Needs only 44 bytes, so a longer but still incomplete EMF header goes to FromEmf and is rejected
// there, not tried as a WMF.
bool StartsWithEmfHeader(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= emf::HeaderSignatureOffset + 4 &&
         ReadU32(bytes, emf::HeaderTypeOffset) == emf::EmrHeader &&
         ReadU32(bytes, emf::HeaderSignatureOffset) == emf::HeaderSignature;
}

Metafile MetafileFromBytes(std::vector<std::uint8_t> bytes) {
  if (StartsWithEmfHeader(bytes)) return Metafile::FromEmf(std::move(bytes));
  return Metafile::FromPlaceableWmf(std::move(bytes));
}

Size Metafile::FrameSize() const {
  if (enhanced_) {
    return {Extent(emf_.frame.left, emf_.frame.right), Extent(emf_.frame.top, emf_.frame.bottom)};
  }
  const Rect& box = placeable_.bbox;
  // A box 960 units wide at 96 per inch gives 960 × 2540 ÷ 96 = 25400, or 254 mm.
  return {RoundedRatio(box.right - box.left, 2540, placeable_.unitsPerInch),
          RoundedRatio(box.bottom - box.top, 2540, placeable_.unitsPerInch)};
}

Size Metafile::OwnSize() const {
  const Size frame = FrameSize();
  if (!enhanced_) return {RoundedRatio(frame.cx, 96, 2540), RoundedRatio(frame.cy, 96, 2540)};
  // With 1920 pixels over 508 mm, a frame of 25400 gives 1920 × 25400 ÷ 50800 = 960 pixels. The LL
  // keeps the multiplication by 100 from overflowing an int, and a device size of zero millimetres
  // yields 0.
  return {RoundedRatio(emf_.devicePixels.cx, frame.cx, emf_.deviceMillimeters.cx * 100LL),
          RoundedRatio(emf_.devicePixels.cy, frame.cy, emf_.deviceMillimeters.cy * 100LL)};
}

}  // namespace kelvane
