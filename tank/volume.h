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

// Half the smaller of width and height, as the chart build computes it.
double TankRadius(double height, double width);

}  // namespace kelvane
