/*
 * Turns the header, colour table and pixel bytes of a device-independent bitmap into an Image of
 * opaque pixels. DecodeDib reads the size and format first, then rejects bad sizes or returns an
 * empty image for formats it does not draw, before it allocates anything for pixels. It then
 * prepares lookup data, three Channel objects for 16 and 32 bits or a palette for 8 bits and
 * fewer, and one loop converts the rows. That loop has no bounds checks, so it relies on the
 * earlier ones.
 */
#include "gfx/emf_player_dib.h"

#include <bit>
#include <vector>

#include "gfx/byte_reader.h"
#include "gfx/emf_records.h"
#include "text/error.h"

namespace kelvane {

namespace {

[[noreturn]] void Invalid() { throw Error("Metafile is not valid"); }

// One colour channel of a bit-field pixel: where it sits and how wide it is.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  explicit Channel(std::uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = std::popcount(m >> shift);
  }
  // Narrow channels are stretched with rounding: for mask 0x03E0 a field of 31 gives 255 and 16
  // gives (4080 + 15) / 31 = 132. Wide ones keep their top 8 bits. An empty mask yields 0.
  std::uint8_t Value(std::uint32_t pixel) const {
    if (bits == 0) return 0;
    const std::uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<std::uint8_t>(v >> (bits - 8));
    const std::uint32_t max = (1u << bits) - 1;  // scale up to 0..255
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
  }
};

}  // namespace

DecodedDib DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                     std::uint32_t usage) {
  if (info.size() < 4) Invalid();
  const std::uint32_t headerSize = ReadU32(info, 0);
  std::int64_t width = 0;
  std::int64_t height = 0;
  int bitCount = 0;
  std::uint32_t compression = emf::BiRgb;
  std::uint32_t colorsUsed = 0;
  int paletteEntrySize = 4;
  if (headerSize == emf::BitmapCoreHeaderSize) {
    if (info.size() < 12) Invalid();
    width = ReadU16(info, 4);
    height = ReadU16(info, 6);
    bitCount = ReadU16(info, 10);
    paletteEntrySize = 3;
  } else {
    // The header must hold its fixed fields and lie wholly inside the bytes, which keeps the reads
    // below in range.
    if (headerSize < emf::BitmapInfoHeaderSize || headerSize > info.size()) Invalid();
    width = ReadI32(info, 4);
    height = ReadI32(info, 8);
    bitCount = ReadU16(info, 14);
    compression = ReadU32(info, 16);
    colorsUsed = ReadU32(info, 32);
  }

  DecodedDib out;
  out.bottomUp = height > 0;
  height = height < 0 ? -height : height;
  // In 64 bits neither negating the lowest 32-bit height nor this product can overflow.
  if (width <= 0 || height <= 0 || width * height > MaxDibPixels) Invalid();
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
      bitCount != 32) {
    Invalid();
  }
  const bool bitfields = compression == emf::BiBitfields && (bitCount == 16 || bitCount == 32);
  // Leaves before the size check, so the pixel bytes of an undrawn format are never measured.
  if (compression != emf::BiRgb && !bitfields) return out;
  if (bitCount <= 8 && usage != emf::DibRgbColors) return out;

  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, so 151 / 32 * 4 = 16 bytes.
  const std::int64_t stride = (width * bitCount + 31) / 32 * 4;
  if (stride * height > static_cast<std::int64_t>(bits.size())) Invalid();

  // The masks of a bit-field bitmap follow a 40-byte header; larger headers
  // hold them in their own fields at the same place.
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bitCount == 32) {
    masks[0] = 0x00FF0000;
    masks[1] = 0x0000FF00;
    masks[2] = 0x000000FF;
  }
  std::size_t tableOffset = headerSize;
  if (bitfields) {
    if (info.size() < emf::BitmapInfoHeaderSize + 12) Invalid();
    for (int i = 0; i < 3; ++i) masks[i] = ReadU32(info, emf::BitmapInfoHeaderSize + 4 * i);
    // Only here do the masks lie outside the header, pushing the colour table 12 bytes on.
    if (headerSize == emf::BitmapInfoHeaderSize) tableOffset += 12;
  }
  const Channel red(masks[0]);
  const Channel green(masks[1]);
  const Channel blue(masks[2]);

  std::vector<std::uint32_t> palette;
  if (bitCount <= 8) {
    // Zero or an excessive count means a full table: 300 colours at 4 bits become 16. The palette
    // always has full size, so every pixel index is valid.
    const std::size_t wanted =
        colorsUsed == 0 || colorsUsed > (1u << bitCount) ? (1u << bitCount) : colorsUsed;
    const std::size_t available =
        tableOffset < info.size() ? (info.size() - tableOffset) / paletteEntrySize : 0;
    // Entries a short table leaves out stay black.
    palette.assign(std::size_t{1} << bitCount, ToArgb(Black));
    for (std::size_t i = 0; i < wanted && i < available; ++i) {
      const std::size_t at = tableOffset + i * paletteEntrySize;
      palette[i] = ToArgb({info[at + 2], info[at + 1], info[at]});
    }
  }

  out.image = Image(static_cast<int>(width), static_cast<int>(height));
  for (std::int64_t row = 0; row < height; ++row) {
    const std::uint8_t* src = bits.data() + row * stride;
    // For bottom-up bits, source row 0 lands in the last image row.
    std::uint32_t* dst = out.image.Row(static_cast<int>(out.bottomUp ? height - 1 - row : row));
    for (std::int64_t x = 0; x < width; ++x) {
      switch (bitCount) {
        case 1:
          // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted by 5.
          dst[x] = palette[(src[x / 8] >> (7 - x % 8)) & 1];
          break;
        case 4:
          dst[x] = palette[(src[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF];
          break;
        case 8:
          dst[x] = palette[src[x]];
          break;
        case 16: {
          const std::uint32_t p = src[2 * x] | (src[2 * x + 1] << 8);
          dst[x] = ToArgb({red.Value(p), green.Value(p), blue.Value(p)});
          break;
        }
        case 24:
          dst[x] = ToArgb({src[3 * x + 2], src[3 * x + 1], src[3 * x]});
          break;
        case 32: {
          // The top byte is widened to unsigned first, as shifting it by 24 would reach an int's
          // sign bit.
          const std::uint32_t p = src[4 * x] | (src[4 * x + 1] << 8) | (src[4 * x + 2] << 16) |
                                  (static_cast<std::uint32_t>(src[4 * x + 3]) << 24);
          dst[x] = ToArgb({red.Value(p), green.Value(p), blue.Value(p)});
          break;
        }
      }
    }
  }
  return out;
}

}  // namespace kelvane
