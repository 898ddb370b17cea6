// SPDX-License-Identifier: MIT
#pragma once

// Heads on a horizontal round tank of diameter D (inches). The tank's axis is
// horizontal, D / 2 above its bottom; s is the distance along the axis beyond a
// tangent line (where the straight shell ends and a head begins), from 0 at the
// tangent line to the head's length at its tip. A head is a solid of revolution
// about the axis; at s its slice square to the axis is a circle of radius
// HeadRadius(s), centred on the axis. Both ends carry the same head. Volumes
// are in US gallons unless a name says otherwise.
#include <vector>

namespace kelvane {

enum class HeadKind {
  Flat,           // no head
  Hemispherical,  // half a sphere, D / 2 long
  Ellipsoidal,    // 2:1 semi-ellipsoid, D / 4 long
  Torispherical,  // flanged and dished: crown radius D, knuckle radius 0.06 D
  Conical,        // a cone of a given length
  Dished,         // a spherical cap of a given depth, at most D / 2
};

// How far one head reaches beyond its tangent line: `given` for a cone or a
// dished head (ignored otherwise); the torispherical head's D (1 − √0.69)
// follows from its two radii. A given length out of range is an
// InvalidOpError.
double HeadLength(HeadKind kind, double diameter, double given);

// Gallons both heads together hold when the tank lies level with liquid
// `depth` inches deep, 0 <= depth <= diameter. headLength is the length of one
// head (HeadLength; the torispherical head's own follows from the diameter, and
// a hemispherical or ellipsoidal head of another length is a semi-ellipsoid of
// that length).
double LevelHeadsGallons(HeadKind kind, double headLength, double diameter, double depth);

// Gallons both heads hold when full.
double FullHeadsGallons(HeadKind kind, double headLength, double diameter);

// The radius of the head's slice at s, 0 <= s <= headLength.
double HeadRadius(HeadKind kind, double headLength, double diameter, double s);

// One head's profile with the constants of its geometry worked out once, for
// code that evaluates it many times. Lengths in inches, volumes in cubic
// inches.
class HeadProfile {
 public:
  HeadProfile(HeadKind kind, double headLength, double diameter);

  HeadKind Kind() const { return kind_; }
  double Length() const { return length_; }
  double Radius() const { return radius_; }  // of the shell, D / 2

  // The slice's radius at s, and how far its lowest point stands above the
  // tank's bottom (D / 2 − radius, computed without the cancellation).
  double RadiusAt(double s) const;
  double SagAt(double s) const;

  // Where the slices' radius has a jump in its curvature (the torispherical
  // head's knuckle meeting its crown), 0 for a smooth profile.
  double Junction() const { return junction_; }

  // The s at which the sag reaches `sag`, 0 <= sag <= D / 2 (the sag rises
  // with s).
  double ReachOfSag(double sag) const;

  // Cubic inches one head holds full, and level with liquid `depth` deep.
  double FullVolume() const;
  double LevelVolume(double depth) const;

 private:
  double LowerLevelVolume(double depth) const;

  HeadKind kind_;
  double radius_;
  double length_;
  // Dished: the sphere's centre lies offset_ + length_ behind the tip, i.e.
  // offset_ inside the shell from the tangent line. Torispherical: the
  // knuckle's radius, the crown's radius and the crown centre's distance
  // behind the tangent line.
  double offset_ = 0;
  double knuckle_ = 0;
  double crown_ = 0;
  double junction_ = 0;
};

// Gallons both heads of one level tank hold, at many depths: a chart's rows.
// Torispherical heads, whose every depth takes an integral, are read from
// Chebyshev interpolants of the exact volume, made once from 48 of its values
// and within 1e-10 of it relatively at every depth: below the depth at which
// the liquid reaches the knuckle's joint the volume over the depth squared, in
// the depth; above it the volume, in the square root of the depth past the
// joint; above the centre the full heads less the empty part. Other heads
// are worked out exactly at each depth.
class LevelHeads {
 public:
  LevelHeads(HeadKind kind, double headLength, double diameter);

  double Gallons(double depth) const;

 private:
  double LowerVolume(double depth) const;

  HeadProfile profile_;
  double joint_ = 0;  // the depth at which the liquid reaches the knuckle's joint
  std::vector<double> below_;
  std::vector<double> above_;
};

}  // namespace kelvane
