// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>

// An independent statement of the tank geometry, for checking the volume code:
// the cross-section's area below a level, built from the antiderivative of a
// circle's half-chord, asin-based where the code under test is atan2-based.
namespace kelvane::reference {

// Area of a circle of radius r below the level y, measured from its bottom.
inline long double CircleAreaBelow(long double r, long double y) {
  if (y <= 0) return 0;
  if (y >= 2 * r) return std::acos(-1.0L) * r * r;
  const long double u = y - r;  // level relative to the centre
  const auto primitive = [r](long double v) {
    return v * std::sqrt(r * r - v * v) + r * r * std::asin(v / r);
  };
  return primitive(u) - primitive(-r);
}

// Cubic inches per gallon.
inline constexpr long double Gallon = 231.0L;

// Gallons in a tank of height h, width w and length l, liquid y inches deep.
inline long double Gallons(long double h, long double w, long double l, long double y) {
  if (h < w) {  // lying flat: two half circles of diameter h and a box between
    const long double r = h / 2;
    return (CircleAreaBelow(r, y) + (w - h) * y) * l / Gallon;
  }
  // standing, or round: a circle of diameter w cut across, a box w wide between
  const long double r = w / 2;
  const long double straight = h - w;
  long double area = CircleAreaBelow(r, std::min(y, r));
  if (y > r) area += w * std::min(y - r, straight);
  if (y > r + straight) area += CircleAreaBelow(r, y - straight) - CircleAreaBelow(r, r);
  return area * l / Gallon;
}

}  // namespace kelvane::reference
