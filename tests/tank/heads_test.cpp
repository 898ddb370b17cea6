// SPDX-License-Identifier: MIT
#include "tank/heads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/tank/reference_body.h"
#include "text/error.h"

namespace kelvane {
namespace {

// A share of the expected volume, not gallons: 1e-9 of 250 gal allows 2.5e-7. Where nothing is
// expected, the level tests take the share of the full heads instead.
constexpr double Tolerance = 1e-9;
constexpr double Pi = 3.14159265358979323846;

// Pairs the kind handed to the tested functions with the shape handed to the reference. The two
// must name the same solid, or the comparison is between different heads.
struct HeadCase {
  const char* name;
  HeadKind kind;
  reference::Head shape;
  double diameter;
  // Left at 0 for the kinds whose length follows from the diameter alone.
  double given;  // the cone's length or the cap's depth
};

// Two diameters, with cones and caps both shallow and long. The cap 24 deep on a diameter of 48 is
// the deepest allowed, where a cap becomes a hemisphere.
const HeadCase HeadCases[] = {
    {"hemispherical 48", HeadKind::Hemispherical, reference::Head::Hemisphere, 48, 0},
    {"ellipsoidal 48", HeadKind::Ellipsoidal, reference::Head::Ellipsoid, 48, 0},
    {"torispherical 48", HeadKind::Torispherical, reference::Head::Torisphere, 48, 0},
    {"conical 48, 10 long", HeadKind::Conical, reference::Head::Cone, 48, 10},
    {"dished 48, 6 deep", HeadKind::Dished, reference::Head::Cap, 48, 6},
    {"dished 48, as deep as a hemisphere", HeadKind::Dished, reference::Head::Cap, 48, 24},
    {"torispherical 27", HeadKind::Torispherical, reference::Head::Torisphere, 27, 0},
    {"conical 27, 30 long", HeadKind::Conical, reference::Head::Cone, 27, 30},
    {"dished 27, 2 deep", HeadKind::Dished, reference::Head::Cap, 27, 2},
    {"ellipsoidal 27", HeadKind::Ellipsoidal, reference::Head::Ellipsoid, 27, 0},
};

// The length comes from HeadLength, so the reference shares that one value with the tested code.
// An error in it would go unseen in the comparisons, which is why the next test checks lengths by
// themselves.
reference::HeadShape ShapeOf(const HeadCase& c) {
  return {c.shape, c.diameter / 2.0L, static_cast<long double>(HeadLength(c.kind, c.diameter, c.given))};
}

// The given 5 must be ignored by the first four kinds and returned by the cone and the cap. On a
// diameter of 48 the torispherical length is about 8.128.
TEST(HeadLength, FollowsEachKind) {
  EXPECT_EQ(HeadLength(HeadKind::Flat, 48, 5), 0);
  EXPECT_EQ(HeadLength(HeadKind::Hemispherical, 48, 5), 24);
  EXPECT_EQ(HeadLength(HeadKind::Ellipsoidal, 48, 5), 12);
  EXPECT_NEAR(HeadLength(HeadKind::Torispherical, 48, 5), 48 * (1 - std::sqrt(0.69)), 1e-12);
  EXPECT_EQ(HeadLength(HeadKind::Conical, 48, 5), 5);
  EXPECT_EQ(HeadLength(HeadKind::Dished, 48, 5), 5);
  // A cap can't be deeper than the radius, here 24, nor have no depth.
  EXPECT_THROW(HeadLength(HeadKind::Dished, 48, 24.5), InvalidOpError);
  EXPECT_THROW(HeadLength(HeadKind::Dished, 48, 0), InvalidOpError);
  EXPECT_THROW(HeadLength(HeadKind::Conical, 48, -1), InvalidOpError);
}

// The profile meets the shell at the tangent line, closes at the tip, and the
// torispherical knuckle and crown meet without a step.
TEST(HeadRadius, MeetsTheShellAndClosesAtTheTip) {
  for (const auto& c : HeadCases) {
    SCOPED_TRACE(c.name);
    const double length = HeadLength(c.kind, c.diameter, c.given);
    // The last argument is the distance from the tangent line: 0 at the shell, the head's length
    // at the tip.
    EXPECT_NEAR(HeadRadius(c.kind, length, c.diameter, 0), c.diameter / 2, 1e-12 * c.diameter);
    // Looser than at the shell because a rounded end closes like a square root: on a radius of 24,
    // an error of 1e-14 in the distance gives a radius near 7e-7.
    EXPECT_NEAR(HeadRadius(c.kind, length, c.diameter, length), 0, 1e-6 * c.diameter);
    const reference::HeadShape shape = ShapeOf(c);
    for (int i = 0; i <= 50; ++i) {
      const double s = length * i / 50;
      EXPECT_NEAR(HeadRadius(c.kind, length, c.diameter, s), static_cast<double>(shape.RadiusAt(s)),
                  1e-6 * c.diameter)
          << "s " << s;
    }
  }
  // Half an inch past the tip of a cone 10 long.
  EXPECT_THROW(HeadRadius(HeadKind::Conical, 10, 48, 10.5), InvalidOpError);
}

// The function returns both heads together, so two hemispheres make a sphere: about 250.67 gal at
// radius 24. Ellipsoids half as deep hold half of that, and two cones 10 long about 52.2 gal.
// Dividing by 231 turns cubic inches into gallons.
TEST(FullHeadsGallons, MatchesTheSolidsOfRevolution) {
  const double r = 24;
  EXPECT_NEAR(FullHeadsGallons(HeadKind::Hemispherical, 24, 48), 4 * Pi * r * r * r / 3 / 231, 1e-10);
  EXPECT_NEAR(FullHeadsGallons(HeadKind::Ellipsoidal, 12, 48), 4 * Pi * r * r * 12 / 3 / 231, 1e-10);
  EXPECT_NEAR(FullHeadsGallons(HeadKind::Conical, 10, 48), 2 * Pi * r * r * 10 / 3 / 231, 1e-10);
  // A cap as deep as the radius is a hemisphere.
  EXPECT_NEAR(FullHeadsGallons(HeadKind::Dished, 24, 48), 4 * Pi * r * r * r / 3 / 231, 1e-10);
  EXPECT_EQ(FullHeadsGallons(HeadKind::Flat, 0, 48), 0);
  for (const auto& c : HeadCases) {
    SCOPED_TRACE(c.name);
    const double length = HeadLength(c.kind, c.diameter, c.given);
    // Filling the reference to a depth equal to the diameter gives its full volume.
    const long double expected = reference::LevelHeads(ShapeOf(c), c.diameter) / 231;
    EXPECT_NEAR(FullHeadsGallons(c.kind, length, c.diameter), static_cast<double>(expected),
                Tolerance * expected);
  }
}

// Each kind at the bottom, a hair above it, an inch, the quarters, a hair
// below the top and the top, against the horizontal cuts.
TEST(LevelHeadsGallons, AgreesWithTheHorizontalCuts) {
  for (const auto& c : HeadCases) {
    const double d = c.diameter;
    const double length = HeadLength(c.kind, d, c.given);
    const double full = FullHeadsGallons(c.kind, length, d);
    // The tiny depths test the smallest volumes, where a formula that subtracts two large terms
    // loses its digits. Hemispheres of 48 hold about 3.3e-13 gal at 1e-6 in.
    const double depths[] = {0, 1e-6, 1e-3, 1, d / 4, d / 2 - 1e-4, d / 2, 3 * d / 4, d - 1e-6, d};
    for (const double depth : depths) {
      SCOPED_TRACE(std::string(c.name) + ", depth " + std::to_string(depth));
      const long double expected = reference::LevelHeads(ShapeOf(c), depth) / 231;
      const double got = LevelHeadsGallons(c.kind, length, d, depth);
      // At depth 0 the expected volume is 0 and a relative margin would vanish, so the full volume
      // sets the margin there.
      EXPECT_NEAR(got, static_cast<double>(expected),
                  Tolerance * (expected > 0 ? expected : full));
    }
  }
}

TEST(LevelHeadsGallons, IsEmptyAtTheBottomFullAtTheTopAndNeverFalls) {
  for (const auto& c : HeadCases) {
    SCOPED_TRACE(c.name);
    const double d = c.diameter;
    const double length = HeadLength(c.kind, d, c.given);
    EXPECT_EQ(LevelHeadsGallons(c.kind, length, d, 0), 0);
    // Compared exactly, so a brim-full reading and the full volume can't disagree in their last
    // digits.
    EXPECT_EQ(LevelHeadsGallons(c.kind, length, d, d), FullHeadsGallons(c.kind, length, d));
    double previous = 0;
    // 1001 depths with both ends included, 0.048 in apart for a diameter of 48. Starting previous
    // at 0 rules out a negative volume too.
    for (int i = 0; i <= 1000; ++i) {
      const double depth = d * i / 1000;
      const double got = LevelHeadsGallons(c.kind, length, d, depth);
      // Asserted rather than expected, so the test stops at the first fall instead of reporting
      // later ones as well.
      ASSERT_GE(got, previous) << "depth " << depth;
      previous = got;
    }
  }
}

// Half full at the centre by symmetry, and the hemispheres' closed form of
// the sphere's segment.
TEST(LevelHeadsGallons, HoldsTheKnownValues) {
  for (const auto& c : HeadCases) {
    SCOPED_TRACE(c.name);
    const double length = HeadLength(c.kind, c.diameter, c.given);
    EXPECT_NEAR(LevelHeadsGallons(c.kind, length, c.diameter, c.diameter / 2),
                FullHeadsGallons(c.kind, length, c.diameter) / 2,
                1e-12 * FullHeadsGallons(c.kind, length, c.diameter));
  }
  const double y = 10;
  // The sphere's segment is πy²(3r − y)/3, with 3r = 72. At y = 10 that is about 28.1 gal.
  EXPECT_NEAR(LevelHeadsGallons(HeadKind::Hemispherical, 24, 48, y), Pi * y * y * (72 - y) / 3 / 231,
              1e-12);
}

TEST(LevelHeadsGallons, FailsOutsideTheTank) {
  EXPECT_THROW(LevelHeadsGallons(HeadKind::Torispherical, 0, 48, 48.5), InvalidOpError);
  EXPECT_THROW(LevelHeadsGallons(HeadKind::Conical, 10, 48, -1), InvalidOpError);
  // Depth 0 lies within the range even for a diameter of 0, so it is the diameter that has to be
  // refused.
  EXPECT_THROW(LevelHeadsGallons(HeadKind::Conical, 10, 0, 0), InvalidOpError);
}

// The chart's reading of the heads, one interpolant made per tank for the
// torispherical ones, against the horizontal cuts over a sweep of depths that
// crowds toward the bottom, the knuckle's joint and the top.
TEST(LevelHeads, AgreesWithTheHorizontalCutsAtEveryDepth) {
  for (const auto& c : HeadCases) {
    SCOPED_TRACE(c.name);
    const double length = HeadLength(c.kind, c.diameter, c.given);
    // Built once and then read at every depth, as a chart would use it.
    const LevelHeads heads(c.kind, length, c.diameter);
    const reference::HeadShape shape = ShapeOf(c);
    std::vector<double> depths = {0, c.diameter / 2, c.diameter};
    // The ends are listed separately above. Step 30 repeats the centre, which does no harm.
    for (int k = 1; k < 60; ++k) depths.push_back(c.diameter * k / 60);
    const HeadProfile profile(c.kind, length, c.diameter);
    // The sag at the junction is the depth at which the surface reaches the joint, so the sweep
    // can be placed just below, on and just above it.
    const double joint = profile.SagAt(profile.Junction());
    for (const double tiny : {1e-6, 1e-3, 0.05, 0.5, joint * 0.999, joint, joint * 1.001}) {
      // Skips a joint depth of 0, which would only repeat the ends. Written as a negation so that
      // a NaN is skipped too.
      if (!(tiny > 0)) continue;
      depths.push_back(tiny);
      // Mirrors the depth from the top, where the same joint is met again.
      depths.push_back(c.diameter - tiny);
    }
    for (const double depth : depths) {
      SCOPED_TRACE(depth);
      const long double expected = reference::LevelHeads(shape, depth) / 231;
      const double full = FullHeadsGallons(c.kind, length, c.diameter);
      EXPECT_NEAR(heads.Gallons(depth), static_cast<double>(expected),
                  Tolerance * (expected > 0 ? expected : full));
    }
  }
}

}  // namespace
}  // namespace kelvane
