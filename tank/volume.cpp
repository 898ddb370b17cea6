#include "tank/volume.h"

#include <cmath>

#include "text/error.h"

namespace kelvane {

namespace {

// The floating-point operations that would trap on a processor with its
// exceptions unmasked; C++ gives NaN or infinity instead, so they check.
double CheckedDivide(double dividend, double divisor) {
  if (divisor == 0) {
    if (dividend == 0 || std::isnan(dividend)) throw InvalidOpError();
    throw ZeroDivideError();
  }
  return dividend / divisor;
}

double CheckedSqrt(double value) {
  if (value < 0 || std::isnan(value)) throw InvalidOpError();
  return std::sqrt(value);
}

}  // namespace

double SegmentGallons(double radius, double depth, double length) {
  if (!(depth >= 0)) return 0;
  const double c = radius - depth;  // centre above the surface
  const double x = CheckedDivide(c, radius);
  const double theta = std::atan2(CheckedSqrt(1 - x * x), x);
  const double area = radius * radius * theta - c * CheckedSqrt(radius * radius - c * c);
  return area * length / CubicInchesPerGallon;
}

double StraightGallons(double x, double height, double width, double length) {
  const double straightWidth = width > height ? width - height : width;
  return straightWidth * x * length / CubicInchesPerGallon;
}

double GallonsAtDepth(int depth, double radius, double height, double width, double length) {
  const double d = depth;
  if (height < width) {
    return SegmentGallons(radius, d, length) + StraightGallons(d, height, width, length);
  }
  if (d <= radius) return SegmentGallons(radius, d, length);
  if (d < height - radius) {
    return SegmentGallons(radius, radius, length) +
           StraightGallons(d - radius, height, width, length);
  }
  const double full = 2 * SegmentGallons(radius, radius, length) +
                      StraightGallons(height - width, height, width, length);
  return full - SegmentGallons(radius, height - d, length);
}

double TankRadius(double height, double width) { return width <= height ? width / 2 : height / 2; }

}  // namespace kelvane
