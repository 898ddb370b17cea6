// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cmath>

#include "text/error.h"

// Adaptive Gauss–Kronrod integration for the tank volumes that have no closed
// form. Each piece between two kinks is first mapped by the smoothstep
// s = a + (b − a) u² (3 − 2u): its derivative vanishes at both ends, so an
// integrand that behaves as (s − a)^(3/2) or (b − s)^(3/2) there (a slice of a
// head whose liquid surface just touches it) becomes smooth in u, and a smooth
// one stays smooth.
namespace kelvane::quadrature {

namespace detail {

// The 15-point Kronrod rule on [−1, 1] and the 7-point Gauss rule on its
// odd-indexed nodes.
inline constexpr double KronrodNodes[8] = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
    0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
    0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.0};
inline constexpr double KronrodWeights[8] = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
    0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
    0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
inline constexpr double GaussWeights[4] = {
    0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
    0.381830050505118944950369775488975, 0.417959183673469387755102040816327};

struct Estimate {
  double value;
  double error;
};

// One Gauss–Kronrod pass over [a, b], with QUADPACK's error estimate (the
// Kronrod–Gauss difference scaled to the smoothness it shows, and never below
// rounding).
template <class F>
Estimate Kronrod(const F& f, double a, double b) {
  const double centre = (a + b) / 2;
  const double half = (b - a) / 2;
  double values[15];
  values[7] = f(centre);
  for (int i = 0; i < 7; ++i) {
    values[i] = f(centre - half * KronrodNodes[i]);
    values[14 - i] = f(centre + half * KronrodNodes[i]);
  }
  double kronrod = KronrodWeights[7] * values[7];
  double gauss = GaussWeights[3] * values[7];
  double absolute = std::abs(kronrod);
  for (int i = 0; i < 7; ++i) {
    const double pair = values[i] + values[14 - i];
    kronrod += KronrodWeights[i] * pair;
    absolute += KronrodWeights[i] * (std::abs(values[i]) + std::abs(values[14 - i]));
    if (i % 2 == 1) gauss += GaussWeights[i / 2] * pair;
  }
  const double mean = kronrod / 2;
  double spread = KronrodWeights[7] * std::abs(values[7] - mean);
  for (int i = 0; i < 7; ++i) {
    spread += KronrodWeights[i] * (std::abs(values[i] - mean) + std::abs(values[14 - i] - mean));
  }
  double error = std::abs((kronrod - gauss) * half);
  spread *= std::abs(half);
  if (spread != 0 && error != 0) error = spread * std::min(1.0, std::pow(200 * error / spread, 1.5));
  error = std::max(error, 50 * 2.22e-16 * absolute * std::abs(half));
  return {kronrod * half, error};
}

// Splits a piece until its error estimate meets the tolerance. `passes` is
// what is left of the Kronrod passes one integral may take: a piece whose
// estimate no split improves (a tolerance below the rounding of its values)
// stops there instead of splitting on to the depth limit everywhere.
template <class F>
double Refine(const F& f, double a, double b, Estimate whole, double tolerance, int depth,
              int& passes) {
  if (!std::isfinite(whole.value)) throw InvalidOpError();
  if (whole.error <= tolerance || depth == 0 || passes < 2) return whole.value;
  passes -= 2;
  const double middle = (a + b) / 2;
  const Estimate left = Kronrod(f, a, middle);
  const Estimate right = Kronrod(f, middle, b);
  // Both halves agree with the whole to rounding: splitting further gains nothing.
  if (std::abs(left.value + right.value - whole.value) <= 4 * 2.22e-16 * std::abs(whole.value) &&
      left.error + right.error >= whole.error) {
    return left.value + right.value;
  }
  return Refine(f, a, middle, left, tolerance / 2, depth - 1, passes) +
         Refine(f, middle, b, right, tolerance / 2, depth - 1, passes);
}

// The most Kronrod passes one integral takes.
inline constexpr int MaxPasses = 2000;

}  // namespace detail

// ∫ f(s) ds over [a, b], a <= b, to `relative` of the result (f must not
// change sign, as no area does), through the smoothstep map.
template <class F>
double IntegratePiece(const F& f, double a, double b, double relative) {
  if (!(a < b)) return 0;
  const double width = b - a;
  const auto mapped = [&](double u) {
    const double v = 1 - u;
    // Each end measured from its own side, so that the point nearest an end
    // keeps its digits.
    const double s = u <= 0.5 ? a + width * u * u * (3 - 2 * u) : b - width * v * v * (3 - 2 * v);
    return f(s) * width * 6 * u * v;
  };
  const detail::Estimate whole = detail::Kronrod(mapped, 0.0, 1.0);
  int passes = detail::MaxPasses;
  return detail::Refine(mapped, 0.0, 1.0, whole, relative * std::abs(whole.value), 40, passes);
}

}  // namespace kelvane::quadrature
