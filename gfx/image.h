// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/color.h"

namespace kelvane {

// A picture of pixels, top row first, each 0xFFRRGGBB (the layout of an RGB32
// QImage, so the Qt side can wrap it without copying).
class Image {
 public:
  Image() = default;
  Image(int width, int height, Color fill = White);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }

  std::uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint32_t* Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
  }
  Color Pixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);

  friend bool operator==(const Image&, const Image&) = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

constexpr std::uint32_t ToArgb(Color c) {
  return 0xFF000000u | (static_cast<std::uint32_t>(c.r) << 16) |
         (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}
constexpr Color FromArgb(std::uint32_t argb) {
  return {static_cast<std::uint8_t>((argb >> 16) & 0xFF),
          static_cast<std::uint8_t>((argb >> 8) & 0xFF), static_cast<std::uint8_t>(argb & 0xFF)};
}

}  // namespace kelvane
