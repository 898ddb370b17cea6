// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace kelvane {

// The general floating-point form: 15 significant digits, no trailing zeros,
// the user's decimal separator, exponent form ("1E15", "1.5E-6") only for
// magnitudes of 10^15 and above or below 0.00001.
std::string FloatToStr(double value);

// One decimal with the user's separator; a value exactly half-way (in its exact
// binary value) rounds away from zero, so 42.25 gives "42.3".
std::string FormatOneDecimal(double value);

// The chart's depth cell: the depth followed by the inch mark, 12 gives 12".
std::string FormatDepthCell(int depth);

// A depth in inches as a whole number and a fraction of sixteenths, reduced,
// then the inch mark: 12.375 gives 12 3/8", 0.0625 gives 1/16", 12 gives 12".
// The depth goes to the nearest sixteenth, a half-way one to the even
// sixteenth. Not a finite number: as FloatToStr writes it, then the mark.
std::string FormatInchFraction(double inches);

// The chart's gallon cell: at least one digit, right-aligned in four characters,
// then one blank: 2 gives "   2 ", 1000 gives "1000 ".
std::string FormatGallonCell(std::int64_t gallons);

}  // namespace kelvane
