// SPDX-License-Identifier: MIT
#pragma once

#include "tank/heads.h"

namespace kelvane {

enum class SectionKind { Oval, Rectangle };

struct LyingBody {
  SectionKind section = SectionKind::Oval;
  double height = 0, width = 0, length = 0;
  HeadKind heads = HeadKind::Flat;
  double headLength = 0;
};

double PitchedGallons(const LyingBody& body, double slope, double stick, double reading);
double FullBodyGallons(const LyingBody& body);

}  // namespace kelvane
