/*
 * Turns packed bitmaps into images of 32-bit pixels and images back into packed bitmaps. Decoding
 * moves one offset forward over the header, the masks and the colour table to the pixel rows; each
 * part is checked against the bytes left before it is read, so the order of the steps matters.
 * Pixels of up to 8 bits are looked up in the palette, 16 and 32 bits go through one Channel per
 * colour, and 24 bits are copied directly. The image is allocated only after all checks have
 * passed.
 */
#include "gfx/wmf_dib.h"

#include <array>
#include <bit>

#include "gfx/byte_reader.h"
#include "text/error.h"

namespace kelvane::wmf {

namespace {

constexpr std::uint32_t BiRgb = 0;
constexpr std::uint32_t BiBitfields = 3;

[[noreturn]] void Invalid() { throw Error("Metafile is not valid"); }

// One colour channel picked out of a pixel by its mask and widened to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  // A mask of 0x7C00 gives shift 10 and 5 bits.
  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    bits = std::popcount(mask >> shift);
    // Of a wider channel only the top 8 bits are kept: 0x3FF00000 has shift 20 and 10 bits, which
    // become shift 22 and 8 bits.
    if (bits > 8) {
      shift += bits - 8;
      bits = 8;
    }
  }
  std::uint8_t Of(std::uint32_t pixel) const {
    // A channel without a mask reads as 0; going on would divide by zero below.
    if (bits == 0) return 0;
    const std::uint32_t value = (pixel >> shift) & ((1u << bits) - 1);
    // Stretches the range so that full intensity reaches 255: of 5 bits, 31 becomes 255 and 16
    // becomes 131.
    return static_cast<std::uint8_t>(value * 255 / ((1u << bits) - 1));
  }
};

}  // namespace

DecodedDib DecodeDib(std::span<const std::uint8_t> dib, bool paletteIndices) {
  if (dib.size() < 4) Invalid();
  const std::uint32_t headerSize = ReadU32(dib, 0);
  // 64 bits wide, so that neither negating the lowest 32-bit height nor multiplying the two sizes
  // overflows.
  long long width = 0;
  long long height = 0;
  int bitCount = 0;
  std::uint32_t compression = BiRgb;
  std::uint32_t colorsUsed = 0;
  bool core = false;
  // The short header has unsigned 16-bit sizes, so its rows are always bottom-up, and no
  // compression or colour count.
  if (headerSize == 12) {
    if (dib.size() < 12) Invalid();
    core = true;
    width = ReadU16(dib, 4);
    height = ReadU16(dib, 6);
    bitCount = ReadU16(dib, 10);
  } else if (headerSize >= 40 && headerSize <= dib.size()) {
    width = ReadI32(dib, 4);
    height = ReadI32(dib, 8);
    bitCount = ReadU16(dib, 14);
    compression = ReadU32(dib, 16);
    colorsUsed = ReadU32(dib, 32);
  } else {
    Invalid();
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) Invalid();
  if (width * height > MaxDibPixels) Invalid();
  // Comes before the bit count check, so a compressed bitmap is skipped whatever bit count it
  // states.
  if (compression != BiRgb && compression != BiBitfields) return {};
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
      bitCount != 32) {
    Invalid();
  }
  if (compression == BiBitfields && bitCount != 16 && bitCount != 32) Invalid();

  std::size_t offset = headerSize;
  Channel red, green, blue;
  if (compression == BiBitfields) {
    // The masks follow a 40-byte header, and are inside any larger one.
    const std::size_t masks = 40;
    if (headerSize == 40) offset += 12;
    if (dib.size() < masks + 12) Invalid();
    red = Channel(ReadU32(dib, masks));
    green = Channel(ReadU32(dib, masks + 4));
    blue = Channel(ReadU32(dib, masks + 8));
  } else if (bitCount == 16) {
    red = Channel(0x7C00);
    green = Channel(0x03E0);
    blue = Channel(0x001F);
  } else if (bitCount == 32) {
    red = Channel(0x00FF0000);
    green = Channel(0x0000FF00);
    blue = Channel(0x000000FF);
  }

  // The colour table: given for 1, 4 and 8 bits; any table of a deeper bitmap
  // is only a hint for palette devices and is passed over.
  std::array<std::uint32_t, 256> palette;
  // Indices beyond a short table show as black.
  palette.fill(ToArgb(Black));
  std::size_t tableEntries = colorsUsed;
  // Without a stated count the table is full: 16 entries for 4 bits.
  if (core || (bitCount <= 8 && colorsUsed == 0)) tableEntries = bitCount <= 8 ? 1u << bitCount : 0;
  if (tableEntries > (1u << 16)) Invalid();
  const std::size_t entrySize = paletteIndices ? 2 : core ? 3 : 4;
  // The offset is compared first, since the subtraction would wrap around if it were past the end.
  if (offset > dib.size() || tableEntries * entrySize > dib.size() - offset) Invalid();
  if (bitCount <= 8) {
    // Entries past 256 are not read, but the offset below still steps over them to reach the rows.
    const std::size_t used = std::min<std::size_t>(tableEntries, 256);
    for (std::size_t i = 0; i < used; ++i) {
      const std::size_t at = offset + i * entrySize;
      Color c;
      if (paletteIndices) {
        const auto grey = static_cast<std::uint8_t>(ReadU16(dib, at));
        c = {grey, grey, grey};
      } else {
        // Table entries are stored blue, green, red.
        c = {dib[at + 2], dib[at + 1], dib[at]};
      }
      palette[i] = ToArgb(c);
    }
  }
  offset += tableEntries * entrySize;

  // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, which take 16 bytes.
  const std::size_t stride = static_cast<std::size_t>((width * bitCount + 31) / 32) * 4;
  // The pixel loops read without further checks and rely on this one.
  if (stride * static_cast<std::size_t>(height) > dib.size() - offset) Invalid();

  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  Image image(w, h);
  for (int row = 0; row < h; ++row) {
    const std::uint8_t* in = dib.data() + offset + stride * static_cast<std::size_t>(row);
    // Bottom-up rows are flipped, so the first stored row lands at h - 1.
    std::uint32_t* out = image.Row(topDown ? row : h - 1 - row);
    for (int x = 0; x < w; ++x) {
      switch (bitCount) {
        case 1:
          // The leftmost pixel is in the highest bit: x = 10 is bit 5 of byte 1.
          out[x] = palette[(in[x >> 3] >> (7 - (x & 7))) & 1];
          break;
        case 4:
          // An even x takes the high half of the byte, an odd x the low half.
          out[x] = palette[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
          break;
        case 8:
          out[x] = palette[in[x]];
          break;
        case 16: {
          const std::uint32_t p = in[2 * x] | (in[2 * x + 1] << 8);
          out[x] = ToArgb({red.Of(p), green.Of(p), blue.Of(p)});
          break;
        }
        case 24:
          out[x] = ToArgb({in[3 * x + 2], in[3 * x + 1], in[3 * x]});
          break;
        default: {
          const std::uint32_t p = static_cast<std::uint32_t>(in[4 * x]) | (in[4 * x + 1] << 8) |
                                  (in[4 * x + 2] << 16) |
                                  (static_cast<std::uint32_t>(in[4 * x + 3]) << 24);
          out[x] = ToArgb({red.Of(p), green.Of(p), blue.Of(p)});
          break;
        }
      }
    }
  }
  return {std::move(image), topDown};
}

std::vector<std::uint8_t> EncodeDib(const Image& image) {
  const int w = image.Width();
  const int h = image.Height();
  const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
  // The zero fill also supplies the header fields not set below, among them compression (BiRgb),
  // and the padding at the row ends.
  std::vector<std::uint8_t> dib(40 + stride * h, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<std::uint32_t>(w));
  put32(8, static_cast<std::uint32_t>(h));
  dib[12] = 1;  // planes
  dib[14] = 24;  // bits per pixel
  put32(20, static_cast<std::uint32_t>(stride * h));
  for (int y = 0; y < h; ++y) {
    // The positive height in the header promises the bottom row first, so row 0 goes last.
    std::uint8_t* out = dib.data() + 40 + stride * static_cast<std::size_t>(h - 1 - y);
    const std::uint32_t* in = image.Row(y);
    for (int x = 0; x < w; ++x) {
      // Blue is the lowest byte of a pixel; the top byte is not stored.
      out[3 * x] = static_cast<std::uint8_t>(in[x]);
      out[3 * x + 1] = static_cast<std::uint8_t>(in[x] >> 8);
      out[3 * x + 2] = static_cast<std::uint8_t>(in[x] >> 16);
    }
  }
  return dib;
}

}  // namespace kelvane::wmf
