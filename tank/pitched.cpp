// SPDX-License-Identifier: MIT
// Placeholder: a coarse midpoint rule until the exact integration lands.
#include "tank/pitched.h"

#include <algorithm>

#include "tank/volume.h"

namespace kelvane {

namespace {

double SliceGallons(const LyingBody& body, double z, double dx) {
  const double h = std::clamp(z, 0.0, body.height);
  if (body.section == SectionKind::Rectangle) return body.width * h * dx / 231.0;
  return GallonsAtDepth(h, TankRadius(body.height, body.width), body.height, body.width, dx);
}

}  // namespace

double PitchedGallons(const LyingBody& body, double slope, double stick, double reading) {
  constexpr int Slices = 2000;
  double sum = 0;
  const double dx = body.length / Slices;
  for (int i = 0; i < Slices; ++i) {
    const double x = (i + 0.5) * dx;
    sum += SliceGallons(body, reading + (stick - x) * slope, dx);
  }
  if (body.heads != HeadKind::Flat) {
    const double r = body.height / 2;
    const double ds = body.headLength / 200;
    for (int i = 0; i < 200; ++i) {
      const double s = (i + 0.5) * ds;
      const double rs = HeadRadius(body.heads, body.headLength, body.height, s);
      for (const double x : {-s, body.length + s}) {
        const double z = reading + (stick - x) * slope;
        sum += SegmentGallons(rs, std::clamp(z - (r - rs), 0.0, 2 * rs), ds);
      }
    }
  }
  return sum;
}

double FullBodyGallons(const LyingBody& body) {
  const double straight = body.section == SectionKind::Rectangle
                              ? body.height * body.width * body.length / 231.0
                              : GallonsAtDepth(body.height, TankRadius(body.height, body.width),
                                               body.height, body.width, body.length);
  return straight + FullHeadsGallons(body.heads, body.headLength, body.height);
}

}  // namespace kelvane
