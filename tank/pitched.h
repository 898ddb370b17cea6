// SPDX-License-Identifier: MIT
#pragma once

#include "tank/heads.h"

// A tank lying along its length with its axis at a slope. x runs along the
// axis from the low end of the straight part (x = 0, the end the length is
// measured from) to x = length; a cross-section's own vertical is square to
// the axis and its depths are measured from the section's bottom. Heads reach
// beyond the straight part over x in [−headLength, 0] and
// [length, length + headLength]. Lengths in inches, volumes in US gallons.
namespace kelvane {

// Oval: the cross-section of GallonsAtDepth, chosen by height against width.
// Rectangle: a box `height` high and `width` wide.
enum class SectionKind { Oval, Rectangle };

struct LyingBody {
  SectionKind section = SectionKind::Oval;
  double height = 0, width = 0, length = 0;  // length: the straight part
  HeadKind heads = HeadKind::Flat;           // only on an Oval whose height == width
  double headLength = 0;                     // of one head, as HeadLength gives it
};

// The gallons the body holds when its axis rises `slope` (rise over run,
// slope > 0) from x = 0 toward x = length and a stick standing at x = stick
// (0 <= stick <= length) reads `reading` inches (0 <= reading <= height)
// square to the axis. The liquid surface is horizontal, so at x the depth
// square to the axis is z(x) = reading + (stick − x) slope, and each slice,
// heads included, holds its cross-section's area below that depth. Never
// negative, never more than FullBodyGallons. Arguments out of range, or heads
// on a body that is not round, are an InvalidOpError.
double PitchedGallons(const LyingBody& body, double slope, double stick, double reading);

// Gallons in the straight part and both heads when full.
double FullBodyGallons(const LyingBody& body);

// Gallons in the body lying level with liquid `depth` inches deep
// (0 <= depth <= height): the straight part as GallonsAtDepth gives it, and the
// heads.
double LevelBodyGallons(const LyingBody& body, double depth);

// PitchedGallons for one body, slope and stick at many readings, with what
// does not depend on the reading worked out once.
class PitchedVolume {
 public:
  PitchedVolume(const LyingBody& body, double slope, double stick);

  double Gallons(double reading) const;

 private:
  double StraightVolume(double reading) const;
  double StraightVolumeAlongAxis(double low, double high) const;
  double HeadVolume(double reading, bool lowEnd) const;

  LyingBody body_;
  double slope_;
  double stick_;
  HeadProfile head_;
  double fullGallons_;
};

}  // namespace kelvane
