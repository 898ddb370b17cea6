// SPDX-License-Identifier: MIT
// Placeholder: a coarse midpoint rule until the exact integration lands.
#include "tank/heads.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tank/volume.h"

namespace kelvane {

double HeadLength(HeadKind kind, double diameter, double given) {
  switch (kind) {
    case HeadKind::Flat: return 0;
    case HeadKind::Hemispherical: return diameter / 2;
    case HeadKind::Ellipsoidal: return diameter / 4;
    case HeadKind::Torispherical: return diameter * (1 - std::sqrt(0.69));
    default: return given;
  }
}

double HeadRadius(HeadKind kind, double headLength, double diameter, double s) {
  const double r = diameter / 2;
  const double u = std::clamp(s / headLength, 0.0, 1.0);
  switch (kind) {
    case HeadKind::Flat: return 0;
    case HeadKind::Hemispherical:
    case HeadKind::Ellipsoidal: return r * std::sqrt(1 - u * u);
    case HeadKind::Conical: return r * (1 - u);
    default: {
      const double rs = (r * r + headLength * headLength) / (2 * headLength);
      const double x = s + (rs - headLength);
      return std::sqrt(std::max(0.0, rs * rs - x * x));
    }
  }
}

double LevelHeadsGallons(HeadKind kind, double headLength, double diameter, double depth) {
  if (kind == HeadKind::Flat) return 0;
  const double r = diameter / 2;
  constexpr int Slices = 400;
  double sum = 0;
  for (int i = 0; i < Slices; ++i) {
    const double s = (i + 0.5) * headLength / Slices;
    const double rs = HeadRadius(kind, headLength, diameter, s);
    if (rs <= 0) continue;
    const double h = std::clamp(depth - (r - rs), 0.0, 2 * rs);
    sum += SegmentGallons(rs, h, headLength / Slices);
  }
  return 2 * sum;
}

double FullHeadsGallons(HeadKind kind, double headLength, double diameter) {
  return LevelHeadsGallons(kind, headLength, diameter, diameter);
}

}  // namespace kelvane
