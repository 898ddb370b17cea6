// SPDX-License-Identifier: MIT
#include "gfx/image.h"

#include "text/error.h"

namespace kelvane {

Image::Image(int width, int height, Color fill) {
  // Checked before the casts below, which would turn a negative size into a huge count. Zero is
  // accepted.
  if (width < 0 || height < 0) throw Error("Invalid image size");
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), ToArgb(fill));
}

// The caller keeps x and y inside the image.
Color Image::Pixel(int x, int y) const { return FromArgb(Row(y)[x]); }

void Image::SetPixel(int x, int y, Color c) { Row(y)[x] = ToArgb(c); }

}  // namespace kelvane
