// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/image.h"

// Device-independent bitmaps as metafile bitmap records carry them: a header
// (12 bytes, or 40 and more), any colour masks and colour table, then the
// pixel rows. Both players decode them here; both writers encode them here.
namespace kelvane {

// The fields of a device-independent bitmap's header that its readers and
// writers name: the compressions an uncompressed bitmap has, and the sizes of
// the two header forms.
namespace dib {
inline constexpr std::uint32_t BiRgb = 0;
inline constexpr std::uint32_t BiBitfields = 3;
inline constexpr std::uint32_t BitmapInfoHeaderSize = 40;
inline constexpr std::uint32_t BitmapCoreHeaderSize = 12;
}  // namespace dib

// Bitmaps with more pixels are refused before their image is allocated.
inline constexpr std::int64_t MaxDibPixels = 64'000'000;

// What the colour table of a bitmap of 8 bits or fewer holds.
enum class DibColors {
  Rgb,             // colours: blue, green, red (and a spare byte after a 40-byte header)
  PaletteIndices,  // 16-bit indices into a palette we do not keep, shown as greys
  NoTable,         // nothing we can use: such a bitmap comes back empty
};

struct DecodedDib {
  Image image;           // top row first; empty for a bitmap that is not drawn
  bool bottomUp = true;  // the rows were stored bottom row first
};

// Decodes uncompressed and bit-field bitmaps of 1, 4, 8, 16, 24 and 32 bits per
// pixel from the header bytes (header, masks and colour table: `info`) and the
// pixel rows (`bits`). Entries a short colour table leaves out stay black. A
// compressed bitmap (RLE, JPEG, PNG) comes back empty, to be skipped. Throws
// Error("Metafile is not valid") for a malformed one.
DecodedDib DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                     DibColors colors);

// The same for a bitmap whose rows follow its colour table in one block, as
// WMF records carry it; the colour table must be whole.
DecodedDib DecodePackedDib(std::span<const std::uint8_t> dib, DibColors colors);

// The bytes of a row of `width` pixels at `bitCount` bits, padded to 4 bytes.
constexpr std::int64_t DibRowBytes(std::int64_t width, int bitCount) {
  return (width * bitCount + 31) / 32 * 4;
}

// The image as a 24-bit bottom-up bitmap: a 40-byte header, then the rows.
std::vector<std::uint8_t> EncodeDib(const Image& image);

}  // namespace kelvane
