// SPDX-License-Identifier: MIT
#pragma once

namespace kelvane {

// Cubic inches in one US gallon.
inline constexpr double CubicInchesPerGallon = 231.0;

// Gallons held by a circle of the given radius filled to the given depth, over
// the given length (inches). A depth below 0 gives 0. Outside 0 <= depth <=
// 2 × radius with radius > 0 the arithmetic fails: InvalidOpError (the root of
// a negative number, 0 / 0) or ZeroDivideError.
double SegmentGallons(double radius, double depth, double length);

// Gallons held by the straight (rectangular) part of a tank of the given
// height, width and length when filled x inches high: the part is width − height
// wide for a flat oval (height < width), width wide otherwise.
double StraightGallons(double x, double height, double width, double length);

// Gallons held by the whole tank at a depth of whole inches. The cross-section
// is chosen by comparing height with width alone: flat oval below, vertical
// oval above, round when equal. radius is half the smaller of the two.
double GallonsAtDepth(int depth, double radius, double height, double width, double length);

// The same at any depth in inches, fractional allowed; a whole depth gives the
// same bits as the whole-inch form. Between whole depths the segments of the
// circle stay accurate however thin, so that a hair from the bottom or the top
// the volume still rises with the depth and stays within the full tank; what
// rounding leaves is a few parts in 10^15 of the full volume. Outside
// 0 <= depth <= height the arithmetic fails as SegmentGallons does.
double GallonsAtDepth(double depth, double radius, double height, double width, double length);

// Half the smaller of width and height, as the chart build computes it.
double TankRadius(double height, double width);

}  // namespace kelvane
