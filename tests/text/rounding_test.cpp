// SPDX-License-Identifier: MIT
#include "text/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text/error.h"

namespace kelvane {
namespace {

// Checks the two conversions from floating point to a 64-bit integer: rounding with halves to the
// even neighbour, and cutting toward zero. Both throw InvalidOpError for NaN.
TEST(RoundHalfEven, SendsHalvesToTheEvenNeighbour) {
  // 136.5 goes down to 136 and 137.5 up to 138, as both results are even.
  const struct {
    long double value;
    std::int64_t rounded;
  } cases[] = {{0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2},
               {2.4999L, 2}, {2.5001L, 3}, {137.5L, 138}, {136.5L, 136}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(RoundHalfEven(c.value), c.rounded);
  }
}

TEST(RoundHalfEven, RefusesWhatNoIntegerHolds) {
  EXPECT_THROW(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), InvalidOpError);
  EXPECT_THROW(RoundHalfEven(std::numeric_limits<double>::infinity()), InvalidOpError);
  // The largest 64-bit integer is about 9.22e18. The lowest, on the next line, still fits exactly.
  EXPECT_THROW(RoundHalfEven(1e19L), InvalidOpError);
  EXPECT_EQ(RoundHalfEven(-9223372036854775808.0L), std::numeric_limits<std::int64_t>::min());
}

TEST(Truncate, CutsTowardZero) {
  EXPECT_EQ(Truncate(2.9L), 2);
  EXPECT_EQ(Truncate(-2.9L), -2);
  EXPECT_EQ(Truncate(0.5L), 0);
  EXPECT_THROW(Truncate(std::numeric_limits<double>::quiet_NaN()), InvalidOpError);
}

}  // namespace
}  // namespace kelvane
