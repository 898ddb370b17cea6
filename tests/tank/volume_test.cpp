// SPDX-License-Identifier: MIT
#include "tank/volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/tank/reference_volume.h"
#include "text/error.h"

namespace kelvane {
namespace {

// Checks the tank volume functions from the parts up: the circle segment and the straight section
// alone, then gallons at single depths against worked figures, then each whole inch of many tanks
// against a reference calculation. TankRadius supplies the radius that GallonsAtDepth takes, so
// those two are tested together. The tolerance is half a unit of the sixth decimal, the last digit
// the worked figures carry.
constexpr double SixDecimals = 5e-7;

// Depth 13.5 is half the circle and 27 is all of it, twice the gallons. Zero, negative and NaN
// depths must give exactly 0 rather than fail.
TEST(SegmentGallons, MatchesTheWorkedFigures) {
  EXPECT_NEAR(SegmentGallons(13.5, 13.5, 60), 74.357826, SixDecimals);
  EXPECT_NEAR(SegmentGallons(13.5, 27, 60), 148.715652, SixDecimals);
  EXPECT_NEAR(SegmentGallons(13.5, 1, 60), 1.779404, SixDecimals);
  EXPECT_EQ(SegmentGallons(13.5, 0, 60), 0);
  EXPECT_EQ(SegmentGallons(13.5, -1, 60), 0);
  EXPECT_EQ(SegmentGallons(13.5, std::numeric_limits<double>::quiet_NaN(), 60), 0);
}

TEST(SegmentGallons, FailsOutsideTheCircle) {
  EXPECT_THROW(SegmentGallons(13.5, 28, 60), InvalidOpError) << "root of a negative number";
  EXPECT_THROW(SegmentGallons(0, 0, 60), InvalidOpError) << "0 / 0";
  // At radius 0 the depth decides the error: 0 is an invalid operation, 1 a division by zero.
  EXPECT_THROW(SegmentGallons(0, 1, 60), ZeroDivideError);
  EXPECT_THROW(SegmentGallons(-2, 1, 60), InvalidOpError);
}

// Taller than wide, one inch holds W * L / 231 = 27 * 60 / 231 = 7.012987; wider than tall, the
// width is W - H = 17, giving 4.415584.
TEST(StraightGallons, UsesTheStraightWidthOfEachCrossSection) {
  EXPECT_NEAR(StraightGallons(1, 44, 27, 60), 7.012987, SixDecimals);
  EXPECT_NEAR(StraightGallons(1, 27, 44, 60), 4.415584, SixDecimals);
  EXPECT_NEAR(StraightGallons(1, 48, 48, 60), 48 * 60 / 231.0, SixDecimals);
}

struct DepthCase {
  const char* name;
  double h, w, l;
  int depth;
  double gallons;
};

// At 44 by 27 the radius is 13.5, so the straight part runs from 13.5 to 30.5 and the rows sit on
// either side of both changes. Depth 14 is 74.357826 + 0.5 * 7.012987 = 77.864320.
const DepthCase DepthCases[] = {
    {"vertical, lower circle", 44, 27, 60, 1, 1.779404},
    {"vertical, lower circle top", 44, 27, 60, 13, 70.852134},
    {"vertical, straight part", 44, 27, 60, 14, 77.864320},
    {"vertical, straight part top", 44, 27, 60, 30, 190.072112},
    {"vertical, upper circle", 44, 27, 60, 31, 197.084297},
    {"vertical, full", 44, 27, 60, 44, 267.936431},
    {"flat, first inch", 27, 44, 60, 1, 6.194989},
    {"flat, middle", 27, 44, 60, 13, 128.254732},
    {"flat, full equals vertical full", 27, 44, 60, 27, 267.936431},
    {"round, half", 48, 48, 65, 24, 254.591405},
    {"round, full", 48, 48, 65, 48, 509.182809},
    {"fractional height, straight", 42.5, 26.5, 65, 29, 195.041625},
    {"fractional height, upper", 42.5, 26.5, 65, 30, 202.495347},
    {"fractional height, last row", 42.5, 26.5, 65, 42, 273.825286},
};

TEST(GallonsAtDepth, MatchesTheWorkedFigures) {
  for (const auto& c : DepthCases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(GallonsAtDepth(c.depth, TankRadius(c.h, c.w), c.h, c.w, c.l), c.gallons,
                SixDecimals);
  }
}

TEST(GallonsAtDepth, FailsForATankOfNoWidth) {
  EXPECT_THROW(GallonsAtDepth(1, TankRadius(10, 0), 10, 0, 10), InvalidOpError);
}

struct Tank {
  double h, w, l;
};

// Whole-inch tanks whose depths land exactly on R and H - R, where the
// formulas meet, and random tanks never seen before (every tenth one round).
std::vector<Tank> TanksToCheck() {
  std::vector<Tank> tanks = {{40, 20, 50}, {44, 24, 60}, {20, 40, 50}, {48, 48, 65}, {2, 2, 1}};
  // The fixed seed repeats the same tanks on each run, so a failure can be reproduced.
  std::mt19937 random(20261222);
  std::uniform_real_distribution<double> size(1.0, 150.0);
  for (int i = 0; i < 300; ++i) {
    Tank t{size(random), size(random), size(random)};
    if (i % 10 == 0) t.w = t.h;
    tanks.push_back(t);
  }
  return tanks;
}

TEST(GallonsAtDepth, AgreesWithTheGeometryAtEveryInch) {
  for (const auto [h, w, l] : TanksToCheck()) {
    const double r = TankRadius(h, w);
    for (int depth = 0; depth <= static_cast<int>(h); ++depth) {
      const long double expected = reference::Gallons(h, w, l, depth);
      const double got = GallonsAtDepth(depth, r, h, w, l);
      // Relative above one gallon, absolute below it, so depth 0 with 0 gallons expected still has
      // some tolerance.
      ASSERT_NEAR(got, static_cast<double>(expected), 1e-9 * std::max(1.0L, expected))
          << "H " << h << " W " << w << " L " << l << " depth " << depth;
    }
  }
}

}  // namespace
}  // namespace kelvane
