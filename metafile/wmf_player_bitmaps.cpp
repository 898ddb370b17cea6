// SPDX-License-Identifier: MIT
// The WMF player: bitmaps and raster operations.
#include "metafile/wmf_player_state.h"

#include <algorithm>

#include "image/dib.h"

namespace kelvane::wmf_play {

void WmfPlayer::PatBltRecord(const Params& p) {
  const int h = p.I16(2), w = p.I16(3), y = p.I16(4), x = p.I16(5);
  PatternOnly(p.U32(0), MapRect(x, y, x + w, y + h));
}

void WmfPlayer::StretchDibRecord(const Params& p) {
  Bitmap(p.U32(0), p.From(22), p.U16(2) == DibPalColors, p.I16(6), p.I16(5), p.I16(4),
         p.I16(3), p.I16(10), p.I16(9), p.I16(8), p.I16(7));
}

void WmfPlayer::DibBlitRecord(std::uint16_t function, std::size_t recordWords, const Params& p) {
  // Without a bitmap (the record is only as long as its function's high
  // byte says) the source is the device itself, which a canvas cannot
  // read back: only the raster operations that ignore it are done.
  const std::uint32_t rop = p.U32(0);
  if (recordWords == static_cast<std::size_t>(function >> 8) + 3) {
    const std::size_t last = p.Words() - 1;
    if (p.Words() < 6) InvalidMetafile();
    const int x = p.I16(last), y = p.I16(last - 1), w = p.I16(last - 2), h = p.I16(last - 3);
    PatternOnly(rop, MapRect(x, y, x + w, y + h));
  } else if (function == DibStretchBlt) {
    Bitmap(rop, p.From(20), false, p.I16(5), p.I16(4), p.I16(3), p.I16(2), p.I16(9), p.I16(8),
           p.I16(7), p.I16(6));
  } else {
    const int w = p.I16(5), h = p.I16(4);
    Bitmap(rop, p.From(16), false, p.I16(3), p.I16(2), w, h, p.I16(7), p.I16(6), w, h);
  }
}

void WmfPlayer::FillDevice(const Rect& r, Color color) {
  const Brush saved = target_.brush;
  target_.brush = {color, BrushStyle::Solid};
  target_.FillRect(r);
  target_.brush = saved;
}

// A raster operation that needs no source: true when it was done.
bool WmfPlayer::PatternOnly(std::uint32_t rop, const Rect& r) {
  switch (rop) {
    case PatCopy:
      if (state_.brush.style == BrushStyle::Solid) FillDevice(r, state_.brush.color);
      return true;
    case Blackness:
      FillDevice(r, Black);
      return true;
    case Whiteness:
      FillDevice(r, White);
      return true;
    default:
      return false;
  }
}

void WmfPlayer::Bitmap(std::uint32_t rop, std::span<const std::uint8_t> dib, bool paletteIndices,
                       int srcX, int srcY, int srcW, int srcH, int x, int y, int w, int h) {
  const Point a = Map(x, y);
  const Point b = Map(x + w, y + h);
  const Rect rect = Normalized(a.x, a.y, b.x, b.y);
  if (PatternOnly(rop, rect)) return;
  DecodedDib decoded =
      DecodePackedDib(dib, paletteIndices ? DibColors::PaletteIndices : DibColors::Rgb);
  Image& image = decoded.image;
  if (image.IsEmpty() || srcW <= 0 || srcH <= 0) return;
  // The source rectangle; the y of a bottom-up bitmap counts from its bottom row.
  const int top = decoded.bottomUp ? image.Height() - srcY - srcH : srcY;
  const int left = std::clamp(srcX, 0, image.Width());
  const int right = std::clamp(srcX + srcW, 0, image.Width());
  const int upper = std::clamp(top, 0, image.Height());
  const int lower = std::clamp(top + srcH, 0, image.Height());
  if (right <= left || lower <= upper) return;
  const bool flipX = b.x < a.x;
  const bool flipY = b.y < a.y;
  if (left != 0 || upper != 0 || right != image.Width() || lower != image.Height() || flipX ||
      flipY) {
    Image part(right - left, lower - upper);
    for (int row = 0; row < part.Height(); ++row) {
      const std::uint32_t* in = image.Row(upper + (flipY ? part.Height() - 1 - row : row));
      std::uint32_t* out = part.Row(row);
      for (int col = 0; col < part.Width(); ++col) {
        out[col] = in[left + (flipX ? part.Width() - 1 - col : col)];
      }
    }
    image = std::move(part);
  }
  target_.DrawImage(rect, image);
}

}  // namespace kelvane::wmf_play
