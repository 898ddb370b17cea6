// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <vector>

#include "gfx/geometry.h"

// Rectangle arithmetic for clipping kept as lists of disjoint rectangles.
namespace kelvane {

// The part two rectangles share; empty (IsEmpty) when they do not overlap.
inline Rect Intersection(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Appends the parts of r outside cut to out: up to four disjoint rectangles,
// the bands above and below the overlap first, then its left and right sides.
inline void Subtract(const Rect& r, const Rect& cut, std::vector<Rect>& out) {
  const Rect overlap = Intersection(r, cut);
  if (overlap.IsEmpty()) {
    out.push_back(r);
    return;
  }
  if (r.top < overlap.top) out.push_back({r.left, r.top, r.right, overlap.top});
  if (overlap.bottom < r.bottom) out.push_back({r.left, overlap.bottom, r.right, r.bottom});
  if (r.left < overlap.left) out.push_back({r.left, overlap.top, overlap.left, overlap.bottom});
  if (overlap.right < r.right) out.push_back({overlap.right, overlap.top, r.right, overlap.bottom});
}

}  // namespace kelvane
