// SPDX-License-Identifier: MIT
// The EMF player: bitmaps and raster operations.
#include "metafile/emf_player_state.h"

#include <algorithm>

#include "image/dib.h"

namespace kelvane::emf_play {

namespace {

// Whether a ternary raster operation reads the source or the pattern.
bool UsesSource(std::uint32_t rop) {
  const std::uint32_t code = (rop >> 16) & 0xFF;
  return (((code >> 2) ^ code) & 0x33) != 0;
}

// The halves of masked drawing combine with what is already there, which a
// canvas cannot read back: the mask is left out and the image drawn as it is.
bool DrawsSourceOver(std::uint32_t rop) {
  return rop != SrcAnd && rop != SrcInvert && rop != SrcErase && rop != NotSrcErase;
}

Rect SourceRect(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy) {
  const auto end = [](std::int64_t a, std::int64_t b) {
    return int(std::clamp<std::int64_t>(a + std::abs(b), INT32_MIN, INT32_MAX));
  };
  return {x, y, end(x, cx), end(y, cy)};
}

}  // namespace

// The bitmap info at infoOffset (infoSize bytes) and the bits at bitsOffset
// (bitsSize bytes), cut to the source rectangle. ySrc counts from the top of
// the picture the bits show; for the DIB records of a bottom-up bitmap it
// counts from the bottom, as they address rows.
Image Player::SourceImage(const Record& r, std::uint32_t infoOffset, std::uint32_t infoSize,
                          std::uint32_t bitsOffset, std::uint32_t bitsSize, std::uint32_t usage,
                          Rect source, bool rowsFromBottom) {
  DibColors colors = DibColors::NoTable;
  if (usage == DibRgbColors) colors = DibColors::Rgb;
  if (usage == DibPalColors) colors = DibColors::PaletteIndices;
  DecodedDib dib =
      DecodeDib(r.Bytes(infoOffset, infoSize), r.Bytes(bitsOffset, bitsSize), colors);
  Image& image = dib.image;
  if (image.IsEmpty()) return image;
  if (rowsFromBottom && dib.bottomUp) {
    const std::int64_t height = std::int64_t{source.bottom} - source.top;
    const std::int64_t top = image.Height() - std::int64_t{source.bottom};
    source.top = int(std::clamp<std::int64_t>(top, INT32_MIN, INT32_MAX));
    source.bottom = int(std::clamp<std::int64_t>(top + height, INT32_MIN, INT32_MAX));
  }
  const Rect whole{0, 0, image.Width(), image.Height()};
  if (source == whole) return image;
  const Rect cut{std::clamp(source.left, 0, whole.right), std::clamp(source.top, 0, whole.bottom),
                 std::clamp(source.right, 0, whole.right),
                 std::clamp(source.bottom, 0, whole.bottom)};
  if (cut.IsEmpty()) return {};
  Image part(cut.Width(), cut.Height());
  for (int y = 0; y < cut.Height(); ++y) {
    std::copy_n(image.Row(cut.top + y) + cut.left, cut.Width(), part.Row(y));
  }
  return part;
}

// The logical rectangle at (x, y) of size (cx, cy), in target pixels.
Rect Player::DestRect(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy) const {
  const auto corner = [](std::int64_t a, std::int64_t b) {
    return int(std::clamp<std::int64_t>(a + b, INT32_MIN, INT32_MAX));
  };
  return MapRect({x, y, corner(x, cx), corner(y, cy)});
}

// Fills dest as an operation that ignores the source does: with the brush,
// black or white. Others (inverting the destination) are not drawn.
void Player::FillForRop(const Rect& dest, std::uint32_t rop) {
  const std::uint32_t code = (rop >> 16) & 0xFF;
  Brush fill{Black, BrushStyle::Solid};
  if (code == (PatCopy >> 16)) {
    if (state_.brush.null) return;
    fill.color = state_.brush.color;
  } else if (code == (Whiteness >> 16)) {
    fill.color = White;
  } else if (code != (Blackness >> 16)) {
    return;
  }
  target_.brush = fill;
  target_.FillRect(dest);
}

void Player::DrawBitmap(const Rect& dest, Image image) {
  if (image.IsEmpty() || dest.IsEmpty()) return;
  target_.DrawImage(dest, image);
}

// BITBLT and STRETCHBLT: bounds 8, dest x, y, cx, cy at 24, rop 40, source
// x, y at 44, source transform 52, background 76, usage 80, info offset and
// size 84, bits offset and size 92; STRETCHBLT adds the source size at 100.
void Player::BitBlt(const Record& r) {
  r.Need(100);
  const Rect dest = DestRect(r.I32(24), r.I32(28), r.I32(32), r.I32(36));
  const std::uint32_t rop = r.U32(40);
  const std::uint32_t infoSize = r.U32(88);
  if (infoSize == 0 || !UsesSource(rop)) {
    FillForRop(dest, rop);
    return;
  }
  if (!DrawsSourceOver(rop)) return;
  const std::int32_t xSrc = r.I32(44), ySrc = r.I32(48);
  std::int32_t cxSrc = r.I32(32), cySrc = r.I32(36);
  if (r.Type() == EmrStretchBlt) cxSrc = r.I32(100), cySrc = r.I32(104);
  const Rect source = SourceRect(xSrc, ySrc, cxSrc, cySrc);
  DrawBitmap(dest,
             SourceImage(r, r.U32(84), infoSize, r.U32(92), r.U32(96), r.U32(80), source, false));
}

// STRETCHDIBITS: bounds 8, dest x, y 24, source x, y, cx, cy 32, info offset
// and size 48, bits offset and size 56, usage 64, rop 68, dest cx, cy 72.
void Player::StretchDiBits(const Record& r) {
  r.Need(80);
  const Rect dest = DestRect(r.I32(24), r.I32(28), r.I32(72), r.I32(76));
  const std::uint32_t rop = r.U32(68);
  const std::uint32_t infoSize = r.U32(52);
  if (infoSize == 0 || !UsesSource(rop)) {
    FillForRop(dest, rop);
    return;
  }
  if (!DrawsSourceOver(rop)) return;
  const Rect source = SourceRect(r.I32(32), r.I32(36), r.I32(40), r.I32(44));
  DrawBitmap(dest,
             SourceImage(r, r.U32(48), infoSize, r.U32(56), r.U32(60), r.U32(64), source, true));
}

// SETDIBITSTODEVICE: bounds 8, dest x, y 24, source x, y, cx, cy 32, info
// offset and size 48, bits offset and size 56, usage 64, first scan line 68
// and scan line count 72. Drawn at the source's size in logical units.
void Player::SetDiBitsToDevice(const Record& r) {
  r.Need(76);
  const std::int32_t cx = r.I32(40), cy = r.I32(44);
  const Rect dest = DestRect(r.I32(24), r.I32(28), cx, cy);
  const std::uint32_t infoSize = r.U32(52);
  if (infoSize == 0) return;
  const Rect source = SourceRect(r.I32(32), r.I32(36), cx, cy);
  DrawBitmap(dest,
             SourceImage(r, r.U32(48), infoSize, r.U32(56), r.U32(60), r.U32(64), source, true));
}

}  // namespace kelvane::emf_play
