// SPDX-License-Identifier: MIT
#include "image/dib.h"

#include <algorithm>
#include <bit>

#include "gfx/byte_reader.h"
#include "text/error.h"

namespace kelvane {

namespace {

using dib::BiBitfields;
using dib::BiRgb;
using dib::BitmapCoreHeaderSize;
using dib::BitmapInfoHeaderSize;

// One colour channel picked out of a pixel by its mask and widened to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;  // from the lowest to the highest bit of the mask

  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    bits = std::bit_width(mask >> shift);
  }
  std::uint8_t Of(std::uint32_t pixel) const {
    if (bits == 0) return 0;
    const std::uint32_t value = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<std::uint8_t>(value >> (bits - 8));
    const std::uint32_t max = (1u << bits) - 1;  // scaled up to 0..255, rounded
    return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
  }
};

// The fields of the bitmap header that decoding needs.
struct Header {
  std::uint32_t size = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // made positive; bottomUp tells the row order
  bool bottomUp = true;
  int bitCount = 0;
  std::uint32_t compression = BiRgb;
  std::uint32_t colorsUsed = 0;
  bool core = false;  // the 12-byte header, with 3-byte colour table entries

  bool Compressed() const { return compression != BiRgb && compression != BiBitfields; }
  bool Bitfields() const { return compression == BiBitfields; }
  // Where the colour table starts: the masks of a bit-field bitmap follow a
  // 40-byte header and are inside any larger one.
  std::size_t TableOffset() const {
    return Bitfields() && size == BitmapInfoHeaderSize ? size + 12 : size;
  }
  std::size_t TableEntrySize(DibColors colors) const {
    if (colors == DibColors::PaletteIndices) return 2;
    return core ? 3 : 4;
  }
};

// Reads the header and checks its size and the bitmap's dimensions.
Header ReadHeader(std::span<const std::uint8_t> info) {
  if (info.size() < 4) InvalidMetafile();
  Header h;
  h.size = ReadU32(info, 0);
  if (h.size == BitmapCoreHeaderSize) {
    if (info.size() < BitmapCoreHeaderSize) InvalidMetafile();
    h.core = true;
    h.width = ReadU16(info, 4);
    h.height = ReadU16(info, 6);
    h.bitCount = ReadU16(info, 10);
  } else if (h.size >= BitmapInfoHeaderSize && h.size <= info.size()) {
    h.width = ReadI32(info, 4);
    h.height = ReadI32(info, 8);
    h.bitCount = ReadU16(info, 14);
    h.compression = ReadU32(info, 16);
    h.colorsUsed = ReadU32(info, 32);
  } else {
    InvalidMetafile();
  }
  h.bottomUp = h.height > 0;
  if (h.height < 0) h.height = -h.height;
  if (h.width <= 0 || h.height <= 0 || h.width * h.height > MaxDibPixels) InvalidMetafile();
  return h;
}

}  // namespace

DecodedDib DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                     DibColors colors) {
  const Header h = ReadHeader(info);
  DecodedDib out;
  out.bottomUp = h.bottomUp;
  if (h.Compressed()) return out;
  const int bitCount = h.bitCount;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
      bitCount != 32) {
    InvalidMetafile();
  }
  if (h.Bitfields() && bitCount != 16 && bitCount != 32) InvalidMetafile();
  if (bitCount <= 8 && colors == DibColors::NoTable) return out;

  const std::int64_t width = h.width;
  const std::int64_t height = h.height;
  const std::int64_t stride = DibRowBytes(width, bitCount);
  if (stride * height > static_cast<std::int64_t>(bits.size())) InvalidMetafile();

  Channel red, green, blue;
  if (h.Bitfields()) {
    if (info.size() < BitmapInfoHeaderSize + 12) InvalidMetafile();
    red = Channel(ReadU32(info, BitmapInfoHeaderSize));
    green = Channel(ReadU32(info, BitmapInfoHeaderSize + 4));
    blue = Channel(ReadU32(info, BitmapInfoHeaderSize + 8));
  } else if (bitCount == 16) {
    red = Channel(0x7C00);
    green = Channel(0x03E0);
    blue = Channel(0x001F);
  } else if (bitCount == 32) {
    red = Channel(0x00FF0000);
    green = Channel(0x0000FF00);
    blue = Channel(0x000000FF);
  }

  // The colour table of 1, 4 and 8 bits; that of a deeper bitmap is only a
  // hint for palette devices and is passed over.
  std::vector<std::uint32_t> palette;
  if (bitCount <= 8) {
    const std::size_t size = std::size_t{1} << bitCount;
    const std::size_t wanted = h.colorsUsed == 0 || h.colorsUsed > size ? size : h.colorsUsed;
    const std::size_t offset = h.TableOffset();
    const std::size_t entrySize = h.TableEntrySize(colors);
    const std::size_t available = offset < info.size() ? (info.size() - offset) / entrySize : 0;
    palette.assign(size, ToArgb(Black));
    for (std::size_t i = 0; i < wanted && i < available; ++i) {
      const std::size_t at = offset + i * entrySize;
      if (colors == DibColors::PaletteIndices) {
        const auto grey = static_cast<std::uint8_t>(ReadU16(info, at));
        palette[i] = ToArgb({grey, grey, grey});
      } else {
        palette[i] = ToArgb({info[at + 2], info[at + 1], info[at]});
      }
    }
  }

  const int w = static_cast<int>(width);
  const int rows = static_cast<int>(height);
  out.image = Image(w, rows);
  for (int row = 0; row < rows; ++row) {
    const std::uint8_t* in = bits.data() + stride * row;
    std::uint32_t* dst = out.image.Row(h.bottomUp ? rows - 1 - row : row);
    for (int x = 0; x < w; ++x) {
      switch (bitCount) {
        case 1:
          dst[x] = palette[(in[x >> 3] >> (7 - (x & 7))) & 1];
          break;
        case 4:
          dst[x] = palette[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
          break;
        case 8:
          dst[x] = palette[in[x]];
          break;
        case 16: {
          const std::uint32_t p = in[2 * x] | (in[2 * x + 1] << 8);
          dst[x] = ToArgb({red.Of(p), green.Of(p), blue.Of(p)});
          break;
        }
        case 24:
          dst[x] = ToArgb({in[3 * x + 2], in[3 * x + 1], in[3 * x]});
          break;
        default: {
          const std::uint32_t p = static_cast<std::uint32_t>(in[4 * x]) | (in[4 * x + 1] << 8) |
                                  (in[4 * x + 2] << 16) |
                                  (static_cast<std::uint32_t>(in[4 * x + 3]) << 24);
          dst[x] = ToArgb({red.Of(p), green.Of(p), blue.Of(p)});
          break;
        }
      }
    }
  }
  return out;
}

DecodedDib DecodePackedDib(std::span<const std::uint8_t> dib, DibColors colors) {
  const Header h = ReadHeader(dib);
  if (h.Compressed()) return {.image = {}, .bottomUp = h.bottomUp};
  // The rows start after the colour table: a 12-byte header always has a whole
  // one below 16 bits; a larger one says how many entries it holds, all of them
  // when it says 0 below 16 bits.
  std::size_t entries = h.colorsUsed;
  if (h.core || (h.bitCount <= 8 && h.colorsUsed == 0)) {
    entries = h.bitCount <= 8 ? std::size_t{1} << h.bitCount : 0;
  }
  if (colors == DibColors::NoTable) entries = 0;
  if (entries > (std::size_t{1} << 16)) InvalidMetafile();
  const std::size_t offset = h.TableOffset();
  const std::size_t tableBytes = entries * h.TableEntrySize(colors);
  if (offset > dib.size() || tableBytes > dib.size() - offset) InvalidMetafile();
  const std::size_t rows = offset + tableBytes;
  return DecodeDib(dib.first(rows), dib.subspan(rows), colors);
}

std::vector<std::uint8_t> EncodeDib(const Image& image) {
  const int w = image.Width();
  const int h = image.Height();
  const auto stride = static_cast<std::size_t>(DibRowBytes(w, 24));
  const std::size_t header = BitmapInfoHeaderSize;
  std::vector<std::uint8_t> dib(header + stride * h, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(0, BitmapInfoHeaderSize);
  put32(4, static_cast<std::uint32_t>(w));
  put32(8, static_cast<std::uint32_t>(h));  // positive: the bottom row comes first
  dib[12] = 1;                              // planes
  dib[14] = 24;                             // bits per pixel; BI_RGB and the rest stay 0
  put32(20, static_cast<std::uint32_t>(stride * h));
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = dib.data() + header + stride * static_cast<std::size_t>(h - 1 - y);
    const std::uint32_t* in = image.Row(y);
    for (int x = 0; x < w; ++x) {
      out[3 * x] = static_cast<std::uint8_t>(in[x]);
      out[3 * x + 1] = static_cast<std::uint8_t>(in[x] >> 8);
      out[3 * x + 2] = static_cast<std::uint8_t>(in[x] >> 16);
    }
  }
  return dib;
}

}  // namespace kelvane
