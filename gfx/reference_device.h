// SPDX-License-Identifier: MIT
#pragma once

#include "gfx/geometry.h"

namespace kelvane {

// The device a metafile is recorded against: its resolution and the size of
// its drawing surface (for a printer, the printable area).
struct ReferenceDevice {
  int dpiX = 96;
  int dpiY = 96;
  Size pixels;       // surface size in device pixels
  Size millimeters;  // the same in whole millimetres, rounded
  Size micrometers;  // the same in micrometres, rounded

  // A device of the given resolution and surface size; the sizes in mm and um are
  // derived from them.
  static ReferenceDevice FromPixels(int dpiX, int dpiY, Size pixels);
};

}  // namespace kelvane
