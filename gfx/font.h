// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "gfx/color.h"

namespace kelvane {

enum FontStyle : unsigned {
  FontBold = 1,
  FontItalic = 2,
  FontUnderline = 4,
  FontStrikeOut = 8,
};

inline constexpr int DefaultCharset = 1;

// A font as the windows and pages use it: a height in pixels at a resolution
// (PixelsPerInch), and a size in points derived from them. A negative height is
// a character (em) height, a positive one a cell height.
class Font {
 public:
  std::string Name = "Arial";
  unsigned Style = 0;  // FontStyle bits
  Color color = Black;
  int Charset = DefaultCharset;

  int PixelsPerInch() const { return pixelsPerInch_; }
  // Changes the resolution only; the height in pixels stays.
  void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi; }

  int Height() const { return height_; }
  void SetHeight(int height) { height_ = height; }

  // Points: -Height × 72 / PixelsPerInch, rounded half away from zero.
  int Size() const;
  // Height = -(points × PixelsPerInch / 72), rounded half away from zero: size 10
  // at 600 dpi is a character height of 83 dots.
  void SetSize(int points);

  // Copies name, style, colour and character set, and keeps the other font's
  // size in points, recomputing the height for this font's resolution.
  void Assign(const Font& other);

  friend bool operator==(const Font&, const Font&) = default;

 private:
  int pixelsPerInch_ = 96;
  int height_ = -13;  // 10 points at 96 dpi
};

}  // namespace kelvane
