// SPDX-License-Identifier: MIT
#include "tank/heads.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tank/quadrature.h"
#include "tank/segment.h"
#include "tank/volume.h"
#include "text/error.h"

namespace kelvane {

namespace {

constexpr double KnuckleShare = 0.06;  // of the diameter
constexpr double CrownShare = 1.0;

// The tolerance asked of the quadrature, well inside the 1e-9 the volumes
// promise.
constexpr double QuadratureTolerance = 1e-12;

// Nodes of each Chebyshev interpolant of the torispherical heads' volume.
constexpr int ChebyshevNodes = 24;

// The coefficients of the interpolant of f on [a, b] at the Chebyshev nodes.
template <class F>
std::vector<double> ChebyshevFit(const F& f, double a, double b) {
  const int n = ChebyshevNodes;
  std::vector<double> values(n);
  for (int k = 0; k < n; ++k) {
    const double x = std::cos(std::numbers::pi * (k + 0.5) / n);
    values[k] = f(a + (b - a) * (x + 1) / 2);
  }
  std::vector<double> coefficients(n);
  for (int j = 0; j < n; ++j) {
    double sum = 0;
    for (int k = 0; k < n; ++k) sum += values[k] * std::cos(std::numbers::pi * j * (k + 0.5) / n);
    coefficients[j] = 2 * sum / n;
  }
  coefficients[0] /= 2;
  return coefficients;
}

// The interpolant at t in [a, b], by Clenshaw's recurrence.
double ChebyshevAt(const std::vector<double>& coefficients, double a, double b, double t) {
  const double x = (2 * t - a - b) / (b - a);
  double next = 0;
  double after = 0;
  for (std::size_t j = coefficients.size() - 1; j >= 1; --j) {
    const double current = 2 * x * next - after + coefficients[j];
    after = next;
    next = current;
  }
  return x * next - after + coefficients[0];
}

}  // namespace

HeadProfile::HeadProfile(HeadKind kind, double headLength, double diameter)
    : kind_(kind), radius_(diameter / 2), length_(headLength) {
  if (!(diameter > 0) || !std::isfinite(diameter)) throw InvalidOpError();
  const double r = radius_;
  switch (kind) {
    case HeadKind::Flat:
      length_ = 0;
      return;
    case HeadKind::Torispherical: {
      knuckle_ = KnuckleShare * diameter;
      crown_ = CrownShare * diameter;
      // The knuckle's centre sits on the tangent line, knuckle_ in from the
      // shell; the crown touches it where the line from the crown's centre
      // through the knuckle's centre leaves the knuckle.
      const double apart = crown_ - knuckle_;
      offset_ = std::sqrt((apart - (r - knuckle_)) * (apart + (r - knuckle_)));
      length_ = crown_ - offset_;
      junction_ = knuckle_ * offset_ / apart;
      return;
    }
    case HeadKind::Dished:
      if (!(headLength > 0 && headLength <= r)) throw InvalidOpError();
      offset_ = (r - headLength) * (r + headLength) / (2 * headLength);
      return;
    case HeadKind::Hemispherical:
    case HeadKind::Ellipsoidal:
    case HeadKind::Conical:
      if (!(headLength > 0) || !std::isfinite(headLength)) throw InvalidOpError();
      return;
  }
  throw InvalidOpError();
}

double HeadProfile::RadiusAt(double s) const {
  const double r = radius_;
  switch (kind_) {
    case HeadKind::Flat:
      return r;
    case HeadKind::Hemispherical:
    case HeadKind::Ellipsoidal: {
      const double t = std::min(s / length_, 1.0);
      return r * std::sqrt((1 - t) * (1 + t));
    }
    case HeadKind::Conical:
      return std::max(r * (1 - s / length_), 0.0);
    case HeadKind::Dished:
      return std::sqrt(std::max((length_ - s) * (2 * offset_ + length_ + s), 0.0));
    case HeadKind::Torispherical:
      if (s <= junction_) return r - SagAt(s);
      return std::sqrt(std::max((crown_ - offset_ - s) * (crown_ + offset_ + s), 0.0));
  }
  return r;
}

double HeadProfile::SagAt(double s) const {
  const double r = radius_;
  switch (kind_) {
    case HeadKind::Flat:
      return 0;
    case HeadKind::Hemispherical:
    case HeadKind::Ellipsoidal: {
      const double t = std::min(s / length_, 1.0);
      return r * t * t / (1 + std::sqrt((1 - t) * (1 + t)));
    }
    case HeadKind::Conical:
      return std::min(r * s / length_, r);
    case HeadKind::Dished:
      // r² − radius² = s (2 offset + s), divided by r + radius.
      return s * (2 * offset_ + s) / (r + RadiusAt(s));
    case HeadKind::Torispherical:
      if (s <= junction_) return s * s / (knuckle_ + std::sqrt((knuckle_ - s) * (knuckle_ + s)));
      return r - RadiusAt(s);
  }
  return 0;
}

double HeadProfile::ReachOfSag(double sag) const {
  const double r = radius_;
  const double across = sag * (2 * r - sag);  // radius² − (radius − sag)²
  switch (kind_) {
    case HeadKind::Flat:
      return 0;
    case HeadKind::Hemispherical:
    case HeadKind::Ellipsoidal:
      return length_ * std::sqrt(across) / r;
    case HeadKind::Conical:
      return length_ * sag / r;
    case HeadKind::Dished:
      // The root of s² + 2 offset s − across = 0 that cancels nothing.
      return across / (offset_ + std::sqrt(offset_ * offset_ + across));
    case HeadKind::Torispherical: {
      if (sag <= SagAt(junction_)) return std::sqrt(sag * (2 * knuckle_ - sag));
      const double q = r - sag;
      return std::min(std::sqrt((crown_ - q) * (crown_ + q)) - offset_, length_);
    }
  }
  return 0;
}

double HeadProfile::FullVolume() const {
  const double r = radius_;
  const double pi = std::numbers::pi;
  switch (kind_) {
    case HeadKind::Flat:
      return 0;
    case HeadKind::Hemispherical:
    case HeadKind::Ellipsoidal:
      return 2 * pi * r * r * length_ / 3;
    case HeadKind::Conical:
      return pi * r * r * length_ / 3;
    case HeadKind::Dished:
      return pi * length_ * (3 * r * r + length_ * length_) / 6;
    case HeadKind::Torispherical: {
      // The knuckle: π ∫ (c + √(k² − s²))² ds over 0..junction, c the
      // knuckle centre's distance from the axis; then the crown's cap.
      const double k = knuckle_;
      const double c = r - k;
      const double j = junction_;
      const double rootArea = (j * std::sqrt((k - j) * (k + j)) + k * k * std::asin(j / k)) / 2;
      const double knuckle = pi * (c * c * j + 2 * c * rootArea + k * k * j - j * j * j / 3);
      const double capHeight = length_ - j;
      const double crown = pi * capHeight * capHeight * (3 * crown_ - capHeight) / 3;
      return knuckle + crown;
    }
  }
  return 0;
}

double HeadProfile::LevelVolume(double depth) const {
  const double r = radius_;
  if (!(depth >= 0 && depth <= 2 * r)) throw InvalidOpError();
  if (kind_ == HeadKind::Flat) return 0;
  // The liquid above the centre is the full head less the empty part, which
  // by symmetry is the volume at the depth measured from the top.
  if (depth > r) return FullVolume() - LowerLevelVolume(2 * r - depth);
  return LowerLevelVolume(depth);
}

// The volume at a depth up to the centre. Each slice is a circle whose lowest
// point stands Sag(s) above the bottom, holding the segment of depth
// depth − Sag(s); past the reach of the sag the slice is dry. At the reach
// the liquid surface is tangent to the slice and the area behaves as
// (reach − s)^(3/2), which the quadrature's map takes care of.
double HeadProfile::LowerLevelVolume(double depth) const {
  const double r = radius_;
  if (kind_ == HeadKind::Hemispherical || kind_ == HeadKind::Ellipsoidal) {
    // A segment of a sphere, stretched along the axis by length / radius;
    // the two heads make one, so one head holds half.
    return std::numbers::pi * depth * depth * (3 * r - depth) / 3 * (length_ / r) / 2;
  }
  if (depth <= 0) return 0;
  const double reach = ReachOfSag(depth);
  const auto area = [&](double s) {
    return CircleSegmentArea(RadiusAt(s), depth - SagAt(s));
  };
  if (junction_ <= 0 || reach <= junction_) {
    return quadrature::IntegratePiece(area, 0.0, reach, QuadratureTolerance);
  }
  return quadrature::IntegratePiece(area, 0.0, junction_, QuadratureTolerance) +
         quadrature::IntegratePiece(area, junction_, reach, QuadratureTolerance);
}

double HeadLength(HeadKind kind, double diameter, double given) {
  switch (kind) {
    case HeadKind::Flat:
      return 0;
    case HeadKind::Hemispherical:
      return diameter / 2;
    case HeadKind::Ellipsoidal:
      return diameter / 4;
    case HeadKind::Torispherical:
      return HeadProfile(kind, 0, diameter).Length();
    case HeadKind::Conical:
    case HeadKind::Dished:
      return HeadProfile(kind, given, diameter).Length();
  }
  throw InvalidOpError();
}

double LevelHeadsGallons(HeadKind kind, double headLength, double diameter, double depth) {
  return 2 * HeadProfile(kind, headLength, diameter).LevelVolume(depth) / CubicInchesPerGallon;
}

double FullHeadsGallons(HeadKind kind, double headLength, double diameter) {
  return 2 * HeadProfile(kind, headLength, diameter).FullVolume() / CubicInchesPerGallon;
}

double HeadRadius(HeadKind kind, double headLength, double diameter, double s) {
  const HeadProfile profile(kind, headLength, diameter);
  if (!(s >= 0 && s <= profile.Length())) throw InvalidOpError();
  return profile.RadiusAt(s);
}

LevelHeads::LevelHeads(HeadKind kind, double headLength, double diameter)
    : profile_(kind, headLength, diameter) {
  if (kind != HeadKind::Torispherical) return;
  const double r = profile_.Radius();
  joint_ = profile_.SagAt(profile_.Junction());
  // Near the bottom the volume grows as the depth squared times a smooth
  // function; past the joint, smoothly in the root of the depth beyond it.
  // The nodes lie inside each range, never at a depth of 0.
  below_ = ChebyshevFit(
      [this](double depth) { return profile_.LevelVolume(depth) / (depth * depth); }, 0, joint_);
  above_ = ChebyshevFit([this](double u) { return profile_.LevelVolume(joint_ + u * u); }, 0,
                        std::sqrt(r - joint_));
}

double LevelHeads::LowerVolume(double depth) const {
  if (depth <= joint_) return depth * depth * ChebyshevAt(below_, 0, joint_, depth);
  const double r = profile_.Radius();
  return ChebyshevAt(above_, 0, std::sqrt(r - joint_), std::sqrt(depth - joint_));
}

double LevelHeads::Gallons(double depth) const {
  if (below_.empty()) return 2 * profile_.LevelVolume(depth) / CubicInchesPerGallon;
  const double r = profile_.Radius();
  if (!(depth >= 0 && depth <= 2 * r)) throw InvalidOpError();
  const double volume =
      depth > r ? profile_.FullVolume() - LowerVolume(2 * r - depth) : LowerVolume(depth);
  return 2 * std::clamp(volume, 0.0, profile_.FullVolume()) / CubicInchesPerGallon;
}

}  // namespace kelvane
