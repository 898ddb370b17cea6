// SPDX-License-Identifier: MIT
#include "tank/pitched.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tank/reference_body.h"
#include "text/error.h"

namespace kelvane {
namespace {

constexpr double Tolerance = 1e-9;
constexpr double PerFoot = 1.0 / 12;

struct BodyCase {
  const char* name;
  LyingBody body;
  reference::Head shape;  // for the heads, when the body has any
};

const BodyCase BodyCases[] = {
    {"flat oval 27x44x60", {SectionKind::Oval, 27, 44, 60}, reference::Head::Cone},
    {"vertical oval 44x27x60", {SectionKind::Oval, 44, 27, 60}, reference::Head::Cone},
    {"round 48x48x120", {SectionKind::Oval, 48, 48, 120}, reference::Head::Cone},
    {"box 30x40x72", {SectionKind::Rectangle, 30, 40, 72}, reference::Head::Cone},
    {"round with hemispheres", {SectionKind::Oval, 48, 48, 120, HeadKind::Hemispherical, 24},
     reference::Head::Hemisphere},
    {"round with 2:1 ellipsoids", {SectionKind::Oval, 48, 48, 120, HeadKind::Ellipsoidal, 12},
     reference::Head::Ellipsoid},
    {"round with F&D heads",
     {SectionKind::Oval, 48, 48, 120, HeadKind::Torispherical, 48 * (1 - 0.8306623862918075)},
     reference::Head::Torisphere},
    {"round with cones", {SectionKind::Oval, 48, 48, 120, HeadKind::Conical, 10}, reference::Head::Cone},
    {"round with dished heads", {SectionKind::Oval, 48, 48, 120, HeadKind::Dished, 6},
     reference::Head::Cap},
};

long double Reference(const BodyCase& c, double slope, double stick, double reading) {
  const LyingBody& b = c.body;
  const reference::HeadShape head{c.shape, b.height / 2.0L, b.headLength};
  const reference::PitchedCase p{b.section == SectionKind::Rectangle, b.height, b.width, b.length,
                                 b.heads == HeadKind::Flat ? nullptr : &head, slope, stick, reading};
  return p.Gallons();
}

// Every body at the stick's three places, four readings and three slopes,
// against the horizontal cuts.
TEST(PitchedGallons, AgreesWithTheHorizontalCuts) {
  for (const auto& c : BodyCases) {
    const LyingBody& b = c.body;
    const double full = FullBodyGallons(b);
    for (const double slope : {0.25 * PerFoot, 3 * PerFoot, 0.001 * PerFoot}) {
      for (const double stick : {0.0, b.length / 2, b.length}) {
        for (const double reading : {0.0, 0.3, b.height / 2, b.height}) {
          SCOPED_TRACE(std::string(c.name) + ", slope " + std::to_string(slope) + ", stick " +
                       std::to_string(stick) + ", reading " + std::to_string(reading));
          const long double expected = Reference(c, slope, stick, reading);
          EXPECT_NEAR(PitchedGallons(b, slope, stick, reading), static_cast<double>(expected),
                      Tolerance * (expected > 0 ? expected : full));
        }
      }
    }
  }
}

TEST(PitchedGallons, NeverFallsAsTheReadingRises) {
  for (const auto& c : BodyCases) {
    SCOPED_TRACE(c.name);
    const LyingBody& b = c.body;
    for (const double slope : {0.25 * PerFoot, 0.001 * PerFoot}) {
      const PitchedVolume volume(b, slope, b.length / 3);
      double previous = 0;
      for (int i = 0; i <= 800; ++i) {
        const double reading = b.height * i / 800;
        const double got = volume.Gallons(reading);
        ASSERT_GE(got, previous) << "reading " << reading << " slope " << slope;
        ASSERT_LE(got, FullBodyGallons(b));
        previous = got;
      }
    }
  }
}

// As the slope vanishes the pitched body holds what the level one does at
// the stick's reading (the stick in the middle of a flat-ended body, where
// the first-order change cancels).
TEST(PitchedGallons, ApproachesTheLevelTank) {
  for (const auto& c : BodyCases) {
    SCOPED_TRACE(c.name);
    const LyingBody& b = c.body;
    for (const double reading : {1e-3, 1.0, b.height / 3, b.height - 0.5}) {
      const reference::HeadShape head{c.shape, b.height / 2.0L, b.headLength};
      const long double heads =
          b.heads == HeadKind::Flat ? 0 : reference::LevelHeads(head, reading) / 231;
      const long double expected =
          reference::PitchedCase{b.section == SectionKind::Rectangle, b.height, b.width, b.length,
                                 nullptr, 1e-12, b.length / 2, reading}
              .Straight() / 231 + heads;
      EXPECT_NEAR(PitchedGallons(b, 1e-12, b.length / 2, reading), static_cast<double>(expected),
                  Tolerance * expected)
          << "reading " << reading;
    }
  }
}

// A box holds W L z̄ where the surface stays within it, z̄ the depth at the
// middle of its length; a pitched box that empties part way is a wedge.
TEST(PitchedGallons, HoldsTheBoxesKnownValues) {
  const LyingBody box{SectionKind::Rectangle, 30, 40, 72};
  const double slope = 3 * PerFoot;  // 18 in over the length
  EXPECT_NEAR(PitchedGallons(box, slope, 36, 10), 40 * 72 * 10 / 231.0, 1e-12);
  EXPECT_NEAR(PitchedGallons(box, slope, 0, 20), 40 * 72 * (20 - 9) / 231.0, 1e-12);
  // Reading 6 at the low end: dry beyond x = 24, a wedge 24 long and 6 deep.
  EXPECT_NEAR(PitchedGallons(box, slope, 0, 6), 40 * 24 * 6 / 2 / 231.0, 1e-12);
  // A stick at the high end reading 0: the low end still holds a wedge 18 deep;
  // one at the low end reading the top: the high end still holds that wedge of air.
  EXPECT_NEAR(PitchedGallons(box, slope, 72, 0), 40 * 72 * 18 / 2 / 231.0, 1e-12);
  EXPECT_NEAR(PitchedGallons(box, slope, 0, 30), 40 * 72 * (30 - 9) / 231.0, 1e-12);
  EXPECT_NEAR(PitchedGallons(box, slope, 72, 30), FullBodyGallons(box), 1e-12);
  EXPECT_NEAR(FullBodyGallons(box), 30 * 40 * 72 / 231.0, 1e-12);
}

TEST(FullBodyGallons, IsTheStraightPartAndTheSphereOfTwoHemispheres) {
  const double pi = 3.14159265358979323846;
  const LyingBody round{SectionKind::Oval, 48, 48, 120, HeadKind::Hemispherical, 24};
  EXPECT_NEAR(FullBodyGallons(round), (pi * 24 * 24 * 120 + 4 * pi * 24 * 24 * 24 / 3) / 231, 1e-10);
  const LyingBody oval{SectionKind::Oval, 44, 27, 60};
  EXPECT_NEAR(FullBodyGallons(oval), 267.936431, 5e-7);
}

TEST(PitchedGallons, FailsOutsideItsRange) {
  const LyingBody round{SectionKind::Oval, 48, 48, 120};
  EXPECT_THROW(PitchedGallons(round, 0, 6, 10), InvalidOpError);
  EXPECT_THROW(PitchedGallons(round, 0.01, 121, 10), InvalidOpError);
  EXPECT_THROW(PitchedGallons(round, 0.01, 6, 48.5), InvalidOpError);
  const LyingBody ovalWithHeads{SectionKind::Oval, 44, 27, 60, HeadKind::Conical, 5};
  EXPECT_THROW(PitchedGallons(ovalWithHeads, 0.01, 6, 10), InvalidOpError);
}

}  // namespace
}  // namespace kelvane
