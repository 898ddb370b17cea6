// SPDX-License-Identifier: MIT
#include "tank/volume.h"

#include <cmath>
#include <numbers>

#include "tank/segment.h"
#include "text/error.h"

namespace kelvane {

namespace {

// The floating-point operations that would trap on a processor with its
// exceptions unmasked; C++ gives NaN or infinity instead, so they check.
double CheckedDivide(double dividend, double divisor) {
  if (divisor == 0) {
    if (dividend == 0 || std::isnan(dividend)) throw InvalidOpError();
    throw ZeroDivideError();
  }
  return dividend / divisor;
}

double CheckedSqrt(double value) {
  if (value < 0 || std::isnan(value)) throw InvalidOpError();
  return std::sqrt(value);
}

// Area of a circle of radius r below a chord at height h, 0 <= h <= r, as
// r² (α − sin α) / 2 with the central angle α = 4 asin(√(h / 2r)): both
// stay accurate for a sliver, where the arc cosine of 1 − h / r loses them.
double LowerSegmentArea(double r, double h) {
  const double alpha = 4 * std::asin(std::sqrt(h / (2 * r)));
  return r * r * AngleLessSine(alpha) / 2;
}

// SegmentGallons with the same failures, accurate also within a hair of the
// bottom or top of the circle; above the centre it is the circle less the
// empty sliver.
double SliverSegmentGallons(double radius, double depth, double length) {
  if (!(depth >= 0)) return 0;
  const double share = CheckedDivide(depth, 2 * radius);  // of the diameter
  if (!(share <= 1) || radius < 0) throw InvalidOpError();
  // The whole circle in SegmentGallons' order of operations, so that both give
  // the same bits for a full circle.
  const double area = share <= 0.5 ? LowerSegmentArea(radius, depth)
                                   : radius * radius * std::numbers::pi -
                                         LowerSegmentArea(radius, 2 * radius - depth);
  return area * length / CubicInchesPerGallon;
}

// The cross-sections' rules, with the segment of a circle filled to a depth
// computed by `segment`; the full half circles always by SegmentGallons, so
// both forms share them.
template <class Segment>
double TankGallons(double d, double radius, double height, double width, double length,
                   Segment segment) {
  if (height < width) {
    return segment(radius, d, length) + StraightGallons(d, height, width, length);
  }
  if (d <= radius) return segment(radius, d, length);
  if (d < height - radius) {
    return SegmentGallons(radius, radius, length) +
           StraightGallons(d - radius, height, width, length);
  }
  const double full = 2 * SegmentGallons(radius, radius, length) +
                      StraightGallons(height - width, height, width, length);
  return full - segment(radius, height - d, length);
}

}  // namespace

double SegmentGallons(double radius, double depth, double length) {
  if (!(depth >= 0)) return 0;
  const double c = radius - depth;  // centre above the surface
  const double x = CheckedDivide(c, radius);
  const double theta = std::atan2(CheckedSqrt(1 - x * x), x);
  const double area = radius * radius * theta - c * CheckedSqrt(radius * radius - c * c);
  return area * length / CubicInchesPerGallon;
}

double StraightGallons(double x, double height, double width, double length) {
  const double straightWidth = width > height ? width - height : width;
  return straightWidth * x * length / CubicInchesPerGallon;
}

double GallonsAtDepth(int depth, double radius, double height, double width, double length) {
  return TankGallons(depth, radius, height, width, length, SegmentGallons);
}

double GallonsAtDepth(double depth, double radius, double height, double width, double length) {
  // Whole depths keep the chart's formula bit for bit; between them the
  // segments are computed so that a sliver near the bottom or top of a circle
  // keeps its accuracy (and the volume its order).
  if (depth == std::trunc(depth)) {
    return TankGallons(depth, radius, height, width, length, SegmentGallons);
  }
  return TankGallons(depth, radius, height, width, length, SliverSegmentGallons);
}

double TankRadius(double height, double width) { return width <= height ? width / 2 : height / 2; }

}  // namespace kelvane
