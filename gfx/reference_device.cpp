// SPDX-License-Identifier: MIT
#include "gfx/reference_device.h"

#include <cmath>

namespace kelvane {

namespace {
// A resolution of zero or less gives 0 instead of a division by it. At 96 dpi, 100 pixels come to
// 26.46 mm, rounded to 26.
int Scaled(int pixels, double unitsPerInch, int dpi) {
  if (dpi <= 0) return 0;
  return static_cast<int>(std::lround(pixels * unitsPerInch / dpi));
}
}  // namespace

ReferenceDevice ReferenceDevice::FromPixels(int dpiX, int dpiY, Size pixels) {
  ReferenceDevice device;
  device.dpiX = dpiX;
  device.dpiY = dpiY;
  device.pixels = pixels;
  device.millimeters = {Scaled(pixels.cx, 25.4, dpiX), Scaled(pixels.cy, 25.4, dpiY)};
  // Scaled from the pixels, not from the rounded millimetres: 100 pixels at 96 dpi stay 26458, not
  // 26000.
  device.micrometers = {Scaled(pixels.cx, 25400.0, dpiX), Scaled(pixels.cy, 25400.0, dpiY)};
  return device;
}

}  // namespace kelvane
