// SPDX-License-Identifier: MIT
#include "tank/pitched.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tank/quadrature.h"
#include "tank/segment.h"
#include "tank/volume.h"
#include "text/error.h"

namespace kelvane {

namespace {

constexpr double QuadratureTolerance = 1e-12;

// Below this rise over the straight part, as a share of the height, the
// difference of the antiderivative at both ends would lose more than about
// 1e-13 to the rounding of the ends themselves: the slices are integrated
// along the axis instead.
constexpr double ShortRise = 1e-3;

// The pieces a cross-section is made of: a circle of radius `radius` cut
// across at its centre by a box `wide` wide and `high` high (a vertical oval,
// or a round section with high == 0), cut upright by a box `wide` wide and as
// high as the circle (a flat oval), or only a box (a rectangle, radius 0).
struct Section {
  double height;
  double radius = 0;
  double wide = 0;  // the box's width
  double high = 0;  // the box's height inserted between the half circles
  bool upright = false;  // the box runs the whole height (flat oval, rectangle)
};

Section SectionOf(const LyingBody& body) {
  const double h = body.height;
  const double w = body.width;
  if (body.section == SectionKind::Rectangle) return {h, 0, w, 0, true};
  if (h < w) return {h, h / 2, w - h, 0, true};
  return {h, w / 2, w, h - w, false};
}

// ∫ clamp(t − lo, 0, hi − lo) dt over a..b: a ramp that levels off.
double RampIntegral(double a, double b, double lo, double hi) {
  const double p = std::max(a, lo);
  const double q = std::min(b, hi);
  const double rising = q > p ? (q - p) * ((p - lo) + (q - lo)) / 2 : 0;
  return rising + (hi - lo) * std::max(0.0, b - std::max(a, hi));
}

// The section's area below the depth z, any z.
double SectionArea(const Section& c, double z) {
  if (c.upright) return CircleSegmentArea(c.radius, z) + c.wide * std::clamp(z, 0.0, c.height);
  const double r = c.radius;
  const double circleDepth = z <= r + c.high ? std::min(z, r) : z - c.high;
  return CircleSegmentArea(r, circleDepth) + c.wide * std::clamp(z - r, 0.0, c.high);
}

// ∫ of a circle's segment area below the depth z − lo, the circle full above,
// over z from a to b.
double CircleColumnIntegral(double r, double a, double b, double lo) {
  if (r <= 0) return 0;
  return CircleSegmentAreaIntegral(r, a - lo, b - lo) +
         std::numbers::pi * r * r * std::max(0.0, b - std::max(a, lo + 2 * r));
}

// ∫ SectionArea(z) dz over a..b, a <= b.
double SectionAreaIntegral(const Section& c, double a, double b) {
  if (c.upright) return CircleColumnIntegral(c.radius, a, b, 0) + c.wide * RampIntegral(a, b, 0, c.height);
  const double r = c.radius;
  const double half = std::numbers::pi * r * r / 2;
  const double seam = r + c.high;  // where the upper half circle begins
  double sum = c.wide * RampIntegral(a, b, r, seam);
  // The lower half circle, and the half circle's area held beside the box.
  const double q = std::min(b, seam);
  if (q > a) {
    sum += CircleSegmentAreaIntegral(r, a, std::min(q, r)) + half * std::max(0.0, q - std::max(a, r));
  }
  // The upper half circle, and the full circle above it.
  const double p = std::max(a, seam);
  if (b > p) sum += CircleColumnIntegral(r, p, b, c.high);
  return sum;
}

double SectionFullArea(const Section& c) {
  return std::numbers::pi * c.radius * c.radius + c.wide * (c.upright ? c.height : c.high);
}

// The points of [lo, hi] where f, concave (or convex) there, changes sign: at
// most two, on either side of its extreme, which golden section finds.
template <class F>
void AddSignChanges(const F& f, double lo, double hi, bool concave, std::vector<double>& points) {
  const auto value = [&](double s) { return concave ? f(s) : -f(s); };
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  double a = lo;
  double b = hi;
  for (int i = 0; i < 100 && b - a > 0; ++i) {
    const double left = b - ratio * (b - a);
    const double right = a + ratio * (b - a);
    if (value(left) < value(right)) {
      a = left;
    } else {
      b = right;
    }
  }
  const double top = (a + b) / 2;
  if (!(value(top) > 0)) return;
  for (const double end : {lo, hi}) {
    if (!(value(end) < 0)) continue;
    double inside = top;
    double outside = end;
    for (int i = 0; i < 200; ++i) {
      const double middle = (inside + outside) / 2;
      if (middle == inside || middle == outside) break;
      (value(middle) > 0 ? inside : outside) = middle;
    }
    points.push_back(inside);
  }
}

void CheckBody(const LyingBody& body) {
  const auto positive = [](double v) { return v > 0 && std::isfinite(v); };
  if (!positive(body.height) || !positive(body.width) || !positive(body.length)) {
    throw InvalidOpError();
  }
  if (body.heads != HeadKind::Flat &&
      (body.section != SectionKind::Oval || body.height != body.width)) {
    throw InvalidOpError();
  }
}

}  // namespace

PitchedVolume::PitchedVolume(const LyingBody& body, double slope, double stick)
    : body_(body),
      slope_(slope),
      stick_(stick),
      head_((CheckBody(body), body.heads), body.headLength, body.height),
      fullGallons_(FullBodyGallons(body)) {
  if (!(slope > 0) || !std::isfinite(slope)) throw InvalidOpError();
  if (!(stick >= 0 && stick <= body.length)) throw InvalidOpError();
}

double PitchedVolume::Gallons(double reading) const {
  if (!(reading >= 0 && reading <= body_.height)) throw InvalidOpError();
  double volume = StraightVolume(reading);
  if (head_.Kind() != HeadKind::Flat) volume += HeadVolume(reading, true) + HeadVolume(reading, false);
  return std::clamp(volume / CubicInchesPerGallon, 0.0, fullGallons_);
}

// V = ∫ A(z(x)) dx over the straight part = (1/slope) ∫ A(z) dz over the
// depths from the high end's to the low end's.
double PitchedVolume::StraightVolume(double reading) const {
  const Section c = SectionOf(body_);
  const double low = reading - (body_.length - stick_) * slope_;   // at x = length
  const double high = reading + stick_ * slope_;                   // at x = 0
  if (body_.length * slope_ < ShortRise * body_.height) return StraightVolumeAlongAxis(low, high);
  return SectionAreaIntegral(c, low, high) / slope_;
}

// The straight part as ∫ A(z(x)) dx, split where z(x) passes a depth at which
// the area has a kink (or the root behaviour of the bottom and top).
double PitchedVolume::StraightVolumeAlongAxis(double low, double high) const {
  const Section c = SectionOf(body_);
  std::vector<double> points = {0, body_.length};
  for (const double level : {0.0, c.radius, c.height - c.radius, c.height}) {
    if (level > low && level < high) points.push_back((high - level) / slope_);
  }
  std::sort(points.begin(), points.end());
  const auto area = [&](double x) { return SectionArea(c, high - x * slope_); };
  double sum = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    sum += quadrature::IntegratePiece(area, points[i], points[i + 1], QuadratureTolerance);
  }
  return sum;
}

// One head's liquid: at s beyond its tangent line the slice is a circle of
// radius r(s) whose bottom stands Sag(s) above the tank's, holding the
// segment below the local depth z. The pieces split where the surface is
// tangent to a slice from below (z − Sag(s) = 0: concave in s, as the sag is
// convex) or from above (z − Sag(s) = 2 r(s), i.e. z − D/2 − r(s) = 0: convex),
// and at the knuckle's junction.
double PitchedVolume::HeadVolume(double reading, bool lowEnd) const {
  const double reach = head_.Length();
  const double r = head_.Radius();
  const double base = lowEnd ? reading + stick_ * slope_ : reading + (stick_ - body_.length) * slope_;
  const double rise = lowEnd ? slope_ : -slope_;
  const auto depthAt = [&](double s) { return base + s * rise; };
  const auto wetDepth = [&](double s) { return depthAt(s) - head_.SagAt(s); };
  const auto belowTop = [&](double s) { return depthAt(s) - r - head_.RadiusAt(s); };
  std::vector<double> points = {0, reach};
  AddSignChanges(wetDepth, 0, reach, true, points);
  AddSignChanges(belowTop, 0, reach, false, points);
  if (head_.Junction() > 0) points.push_back(head_.Junction());
  std::sort(points.begin(), points.end());
  const auto area = [&](double s) { return CircleSegmentArea(head_.RadiusAt(s), wetDepth(s)); };
  double sum = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    sum += quadrature::IntegratePiece(area, points[i], points[i + 1], QuadratureTolerance);
  }
  return sum;
}

double PitchedGallons(const LyingBody& body, double slope, double stick, double reading) {
  return PitchedVolume(body, slope, stick).Gallons(reading);
}

double FullBodyGallons(const LyingBody& body) {
  CheckBody(body);
  const HeadProfile head(body.heads, body.headLength, body.height);
  const double straight = SectionFullArea(SectionOf(body)) * body.length;
  return (straight + 2 * head.FullVolume()) / CubicInchesPerGallon;
}

double LevelBodyGallons(const LyingBody& body, double depth) {
  CheckBody(body);
  if (!(depth >= 0 && depth <= body.height)) throw InvalidOpError();
  const double h = body.height;
  const double w = body.width;
  const double straight = body.section == SectionKind::Rectangle
                              ? w * depth * body.length / CubicInchesPerGallon
                              : GallonsAtDepth(depth, TankRadius(h, w), h, w, body.length);
  if (body.heads == HeadKind::Flat) return straight;
  return straight + LevelHeadsGallons(body.heads, body.headLength, h, depth);
}

}  // namespace kelvane
