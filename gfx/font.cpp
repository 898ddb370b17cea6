// SPDX-License-Identifier: MIT
#include "gfx/font.h"

#include <cstdint>

namespace kelvane {

namespace {
// a × b / c rounded half away from zero, in 64 bits; 0 for c == 0.
int MulDiv(int a, int b, int c) {
  if (c == 0) return 0;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  // Half the divisor is added to the magnitude and the sign restored last, so both signs round
  // alike: 10 × 96 / 72 becomes (960 + 36) / 72 = 13.
  const std::int64_t half = (c < 0 ? -c : c) / 2;
  const bool negative = (product < 0) != (c < 0);
  const std::int64_t magnitude = (product < 0 ? -product : product) + half;
  const std::int64_t quotient = magnitude / (c < 0 ? -c : c);
  return static_cast<int>(negative ? -quotient : quotient);
}
}  // namespace

int Font::Size() const { return -MulDiv(height_, 72, pixelsPerInch_); }

void Font::SetSize(int points) { height_ = -MulDiv(points, pixelsPerInch_, 72); }

void Font::Assign(const Font& other) {
  Name = other.Name;
  Style = other.Style;
  color = other.color;
  Charset = other.Charset;
  // Going through points could change the height: at 96 dpi, 14 pixels give size 11, which gives
  // 15.
  if (other.pixelsPerInch_ == pixelsPerInch_) {
    height_ = other.height_;
  } else {
    SetSize(other.Size());
  }
}

}  // namespace kelvane
