#pragma once

#include <cstdint>
#include <span>

#include "gfx/image.h"

namespace kelvane {

struct DecodedDib {
  Image image;           // top row first; empty for a format that is not drawn
  bool bottomUp = true;  // the bits ran from the bottom row up
};

// Refused beyond this many pixels, whatever the record claims.
inline constexpr std::int64_t MaxDibPixels = 64LL * 1024 * 1024;

// Decodes a device-independent bitmap from its BITMAPINFO bytes (header, then
// masks and colour table) and its pixel bytes: uncompressed 1, 4, 8, 16, 24 and
// 32 bits per pixel, with bit-field masks for 16 and 32. Compressed bitmaps and
// palette-index colour tables decode to an empty image (the picture is still
// valid, we just do not draw them). Sizes that do not fit the bytes throw
// Error("Metafile is not valid").
DecodedDib DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                     std::uint32_t usage);

}  // namespace kelvane
