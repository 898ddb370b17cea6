// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include "gfx/geometry.h"
#include "gfx/pen_brush.h"

// The bounds that the recorder's records declare: inclusive device pixels, as
// GDI writes them, with {0, 0, -1, -1} for nothing.
namespace kelvane::emf {

// How far a line of this pen reaches beyond its centre line.
int PenReach(const Pen& pen);

// Inclusive bounds of a set of points; empty input gives GDI's empty bounds.
Rect BoundsOf(std::span<const Point> points, int reach);

// Inclusive bounds of an exclusive rectangle.
Rect Inclusive(const Rect& r);

// The smallest bounds holding both; an empty one adds nothing.
Rect Union(const Rect& a, const Rect& b);

// What both bounds hold; empty bounds when that is nothing.
Rect Intersect(const Rect& a, const Rect& b);

// Inclusive bounds of a text cell of the given size with its top-left corner
// at origin, turned anticlockwise by escapement tenths of a degree about it.
Rect CellBounds(Point origin, int width, int height, int escapement);

}  // namespace kelvane::emf
