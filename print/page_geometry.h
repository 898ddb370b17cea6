// SPDX-License-Identifier: MIT
#pragma once

#include "gfx/geometry.h"

namespace kelvane {

// Where a printer puts ink on its sheet, in its own dots: the whole sheet, the
// printable area inside it, and the offset from the sheet's top-left corner to
// the printable area's (the unprintable margin). The defaults are a US Letter
// sheet at 600 dpi with a 1/6-inch margin on every side.
struct PageGeometry {
  int dpiX = 600;
  int dpiY = 600;
  Size sheet{5100, 6600};
  Point offset{100, 100};
  Size printable{4900, 6400};

  // A sheet with the given unprintable margins, in dots.
  static PageGeometry FromMargins(int dpiX, int dpiY, Size sheet, int left, int top, int right,
                                  int bottom) {
    return {dpiX, dpiY, sheet, {left, top}, {sheet.cx - left - right, sheet.cy - top - bottom}};
  }

  friend bool operator==(const PageGeometry&, const PageGeometry&) = default;
};

}  // namespace kelvane
