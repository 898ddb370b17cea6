// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "tank/tank_values.h"

namespace kelvane {

// The dimensions a described tank may have, in inches: from a thousandth of an
// inch to about 16 miles. Beyond them the volumes mean nothing long before
// the arithmetic gives out.
inline constexpr double MinTankInches = 0.001;
inline constexpr double MaxTankInches = 1e6;

// A tank read from its description with its nominal capacity.
struct DescribedTank {
  TankValues values;
  int nominal = 0;
};

// Reads a description as the tool and the gauge, delivery check and fit
// windows take it: as DecodeTank does, and then refused, by Error naming the
// description and what is wrong, for text after the ')' other than blanks, a
// parenthesised text with no shape letter that names two shape words
// ("Upright Box"), a dimension outside MinTankInches..MaxTankInches, or a
// nominal capacity below 1 gallon. DecodeTank's own errors propagate.
DescribedTank CheckedDescription(std::string_view description);

}  // namespace kelvane
