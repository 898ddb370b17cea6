// SPDX-License-Identifier: MIT
#pragma once

#include "gfx/color.h"

namespace kelvane {

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear };

// Width in device pixels; a width of 0 or 1 is the thinnest line.
struct Pen {
  Color color = Black;
  int Width = 1;
  PenStyle Style = PenStyle::Solid;
  friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle { Solid, Clear };

struct Brush {
  Color color = White;
  BrushStyle Style = BrushStyle::Solid;
  friend bool operator==(const Brush&, const Brush&) = default;
};

}  // namespace kelvane
