// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cmath>

namespace kelvane::test {

// The gallons a vertical oval H high, W wide and L long holds at a depth, as
// the tests work it out on their own: half circles of radius W/2 at the
// bottom and the top, straight sides between; Simpson's rule over the width
// of the level surface in `steps` (even) steps.
inline double OvalGallons(double H, double W, double L, double depth, int steps = 20000) {
  const double R = W / 2;
  const auto width = [&](double y) {
    const double below = std::min(y, H - y);  // distance from the nearer end
    if (below >= R) return W;
    const double off = R - below;
    return 2 * std::sqrt(std::max(0.0, R * R - off * off));
  };
  const double h = depth / steps;
  double sum = width(0) + width(depth);
  for (int i = 1; i < steps; ++i) sum += width(i * h) * (i % 2 ? 4 : 2);
  return sum * h / 3 * L / 231;
}

}  // namespace kelvane::test
