// SPDX-License-Identifier: MIT
#include "tank/segment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvane {

namespace {

// Half the central angle of the segment of depth h <= r: the chord's half
// width is r sin β and it lies r cos β below the centre; 2 asin(√(h / 2r))
// keeps its digits for a sliver, where acos(1 − h / r) loses them.
double HalfAngle(double r, double h) { return 2 * std::asin(std::sqrt(h / (2 * r))); }

double LowerArea(double r, double h) { return r * r * AngleLessSine(2 * HalfAngle(r, h)) / 2; }

// sin β − β cos β − sin³β / 3, the volume-like integral of the segment area
// over r³. Written as ¾ sin β + sin 3β / 12 − β cos β its series has the
// terms (−1)ⁿ β²ⁿ⁺¹ (¾ + 3²ⁿ⁺¹/12 − (2n + 1)) / (2n + 1)!, the first two
// zero; below 1 it is summed from them (at 1 the term of β³¹ is below the last
// bit), above it the closed form loses at most a digit.
double LowerIntegralShape(double beta) {
  if (beta >= 1) {
    const double sine = std::sin(beta);
    return sine - beta * std::cos(beta) - sine * sine * sine / 3;
  }
  double power = beta;      // β²ⁿ⁺¹
  double factorial = 1;     // (2n + 1)!
  double threePower = 3;    // 3²ⁿ⁺¹
  double sum = 0;
  for (int n = 0; n <= 15; ++n) {
    const int odd = 2 * n + 1;
    if (n > 0) {
      power *= beta * beta;
      factorial *= (odd - 1) * odd;
      threePower *= 9;
    }
    const double term = power * (0.75 + threePower / 12 - odd) / factorial;
    sum += n % 2 == 0 ? term : -term;
  }
  return sum;
}

// ∫ of the area over depths 0..h, h <= r.
double LowerIntegral(double r, double h) { return r * r * r * LowerIntegralShape(HalfAngle(r, h)); }

// ∫ of the area over a..b within the lower half. A short interval high above
// the bottom would lose its digits as the difference of two nearly equal
// integrals: there a Gauss–Legendre rule is exact to rounding, the nearest
// singularity of the area (the bottom) being far away against the interval.
double LowerBetween(double r, double a, double b) {
  if (a <= 0) return LowerIntegral(r, b);
  if (b - a > 1e-3 * b) return LowerIntegral(r, b) - LowerIntegral(r, a);
  static constexpr double Nodes[] = {0.0, 0.5384693101056831, 0.9061798459386640};
  static constexpr double Weights[] = {0.5688888888888889, 0.4786286704993665,
                                       0.2369268850561891};
  const double mid = (a + b) / 2;
  const double half = (b - a) / 2;
  double sum = Weights[0] * LowerArea(r, mid);
  for (int i = 1; i < 3; ++i) {
    sum += Weights[i] * (LowerArea(r, mid - half * Nodes[i]) + LowerArea(r, mid + half * Nodes[i]));
  }
  return sum * half;
}

}  // namespace

double AngleLessSine(double alpha) {
  if (alpha >= 1) return alpha - std::sin(alpha);
  double term = alpha * alpha * alpha / 6;
  double sum = term;
  for (int n = 4; n <= 20; n += 2) {
    term *= -alpha * alpha / (n * (n + 1));
    sum += term;
  }
  return sum;
}


double CircleSegmentArea(double r, double h) {
  if (!(r > 0)) return 0;  // the tip of a head
  h = std::clamp(h, 0.0, 2 * r);
  if (h <= r) return LowerArea(r, h);
  return std::numbers::pi * r * r - LowerArea(r, 2 * r - h);
}

double CircleSegmentAreaIntegral(double r, double a, double b) {
  a = std::clamp(a, 0.0, 2 * r);
  b = std::clamp(b, 0.0, 2 * r);
  if (!(a < b)) return 0;
  if (b <= r) return LowerBetween(r, a, b);
  // Above the centre the area is the circle less the empty segment of depth
  // 2r − h, which is integrated in the lower half.
  const double full = std::numbers::pi * r * r;
  if (a >= r) return full * (b - a) - LowerBetween(r, 2 * r - b, 2 * r - a);
  return LowerBetween(r, a, r) + full * (b - r) - LowerBetween(r, 2 * r - b, r);
}

}  // namespace kelvane
