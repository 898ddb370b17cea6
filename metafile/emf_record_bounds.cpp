// SPDX-License-Identifier: MIT
#include "metafile/emf_record_bounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvane::emf {

// How far a line of this pen reaches beyond its centre line.
int PenReach(const Pen& pen) {
  if (pen.Style == PenStyle::Clear || pen.Width <= 1) return 0;
  return pen.Width / 2;
}

// Inclusive bounds of a set of points; empty input gives GDI's empty bounds.
Rect BoundsOf(std::span<const Point> points, int reach) {
  if (points.empty()) return {0, 0, -1, -1};
  Rect b{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const Point p : points) {
    b.left = std::min(b.left, p.x);
    b.top = std::min(b.top, p.y);
    b.right = std::max(b.right, p.x);
    b.bottom = std::max(b.bottom, p.y);
  }
  return {b.left - reach, b.top - reach, b.right + reach, b.bottom + reach};
}

// Inclusive bounds of an exclusive rectangle.
Rect Inclusive(const Rect& r) { return {r.left, r.top, r.right - 1, r.bottom - 1}; }

Rect Union(const Rect& a, const Rect& b) {
  if (a.right < a.left || a.bottom < a.top) return b;
  if (b.right < b.left || b.bottom < b.top) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

Rect Intersect(const Rect& a, const Rect& b) {
  const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  if (r.right < r.left || r.bottom < r.top) return {0, 0, -1, -1};
  return r;
}

// Inclusive bounds of a text cell of the given size with its top-left corner
// at origin, turned anticlockwise by escapement tenths of a degree about it.
Rect CellBounds(Point origin, int width, int height, int escapement) {
  if (width <= 0 || height <= 0) return {0, 0, -1, -1};
  if (escapement % 3600 == 0) {
    return {origin.x, origin.y, origin.x + width - 1, origin.y + height - 1};
  }
  const double angle = escapement / 10.0 * std::numbers::pi / 180.0;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double corners[4][2] = {{0, 0}, {double(width), 0}, {0, double(height)},
                                {double(width), double(height)}};
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (const auto& corner : corners) {
    // Device y grows downwards, so anticlockwise on the page is x·cos + y·sin.
    const double x = corner[0] * c + corner[1] * s;
    const double y = -corner[0] * s + corner[1] * c;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  return {origin.x + static_cast<int>(std::floor(minX)), origin.y + static_cast<int>(std::floor(minY)),
          origin.x + static_cast<int>(std::ceil(maxX)) - 1,
          origin.y + static_cast<int>(std::ceil(maxY)) - 1};
}

}  // namespace kelvane::emf
