// SPDX-License-Identifier: MIT
#pragma once

namespace kelvane {

// A circle of radius r (inches) filled to a depth h measured up from its
// lowest point, 0 <= h <= 2r. Both functions stay accurate to a few units in
// the last place a hair from the bottom or the top, where the textbook forms
// cancel almost every digit.

// α − sin α for an angle α >= 0 in radians. Near 0 the difference cancels
// almost every digit, so below 1 it is summed from its series
// α³/3! − α⁵/5! + …; at 1 the term after α²¹/21! is below the last bit.
double AngleLessSine(double alpha);

// The area below the chord at depth h (square inches).
double CircleSegmentArea(double r, double h);

// ∫ CircleSegmentArea(r, t) dt over t from a to b, 0 <= a <= b <= 2r
// (cubic inches per inch of the variable: multiplied by a length along the
// axis over the rise of the depth it becomes a volume).
double CircleSegmentAreaIntegral(double r, double a, double b);

}  // namespace kelvane
