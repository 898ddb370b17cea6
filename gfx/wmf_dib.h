#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/image.h"

// Device-independent bitmaps as WMF bitmap records carry them: a header, a
// colour table and the pixel rows, packed one after the other.
namespace kelvane::wmf {

// Bitmaps with more pixels are refused before their image is allocated.
inline constexpr long long MaxDibPixels = 64'000'000;

struct DecodedDib {
  Image image;   // top row first
  bool topDown = false;  // the rows were stored top row first
};

// Decodes uncompressed and bit-field bitmaps of 1, 4, 8, 16, 24 and 32 bits per
// pixel. paletteIndices: the colour table holds 16-bit palette indices, shown
// as greys. Throws Error("Metafile is not valid") for a malformed bitmap; a
// compressed one (RLE, JPEG, PNG) comes back empty, to be skipped.
DecodedDib DecodeDib(std::span<const std::uint8_t> dib, bool paletteIndices);

// The image as a 24-bit bottom-up bitmap with a 40-byte header.
std::vector<std::uint8_t> EncodeDib(const Image& image);

}  // namespace kelvane::wmf
