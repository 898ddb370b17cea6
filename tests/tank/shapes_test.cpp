// SPDX-License-Identifier: MIT
// Every shape through its description: what the tank model gives at a depth,
// and in a chart's rows, against the geometry stated again in the tests'
// references (horizontal cuts for heads and pitch, the asin form of a
// circle's area for the rest).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "tank/description.h"
#include "tank/gauge.h"
#include "tests/tank/reference_body.h"
#include "tests/tank/reference_volume.h"

namespace kelvane {
namespace {

// Checks the tank model's volumes against independent geometry, starting from the text that
// describes each tank. ShapeCases pairs a description with a function giving the gallons expected
// at a stick reading. Two tests decode each description and compare single depths and chart rows
// with that function. A third turns a depth into a volume and back through the model alone, and
// the last sets full volumes against closed formulas. Lengths are in inches and volumes in gallons
// of 231 cubic inches.
constexpr double Tolerance = 1e-9;
constexpr long double Pi = 3.141592653589793238462643383279502884L;

struct ShapeCase {
  const char* description;
  // Gallons at a stick reading, computed independently.
  std::function<long double(long double)> expected;
};

// Takes the shell's diameter, as the descriptions state it, and halves it for HeadShape: 48 gives
// radius 24. The length is that of one head, not of the pair.
reference::HeadShape Heads(reference::Head kind, long double diameter, long double length) {
  return {kind, diameter / 2, length};
}

// Passing the diameter as both height and width makes the reference section a plain circle.
// Gallons already divides by 231, while LevelHeads gives cubic inches for both heads together, so
// only the second term is divided here.
long double WithHeads(const reference::HeadShape& heads, long double length, long double y) {
  const long double d = 2 * heads.radius;
  return reference::Gallons(d, d, length, y) + reference::LevelHeads(heads, y) / 231;
}

// perFoot must not be 0, because PitchedCase divides by the slope; level tanks use the other
// references. A null heads pointer means flat ends.
long double Pitched(bool box, long double h, long double w, long double l,
                    const reference::HeadShape* heads, long double perFoot, long double stick,
                    long double y) {
  // Inches per foot become inches per inch: 0.25 / 12 is about 0.0208, so over a length of 60 the
  // liquid's depth differs by 1.25 inches from end to end.
  return reference::PitchedCase{box, h, w, l, heads, perFoot / 12, stick, y}.Gallons();
}

// A hemisphere is as deep as its radius, 48 / 2 = 24.
const reference::HeadShape Hemi = Heads(reference::Head::Hemisphere, 48, 24);
const reference::HeadShape Ellipsoid = Heads(reference::Head::Ellipsoid, 48, 12);
// The 0 is not used as a depth: Reach works out a torisphere's own from the radius. Radius 24
// gives a knuckle of 2.88 and a crown of 48, hence a reach of about 8.13 inches.
const reference::HeadShape Torisphere = Heads(reference::Head::Torisphere, 48, 0);
const reference::HeadShape Cone = Heads(reference::Head::Cone, 48, 12);
const reference::HeadShape Dish = Heads(reference::Head::Cap, 48, 7.5);

// The 40x48 tank is called Round but is lower than wide, so its reference is two half circles of
// radius 20 with a box 8 wide between. The upright tank takes the circle at its full 48 inches, a
// constant area, so its volume grows in proportion to y. Pitch and stick are repeated as numbers
// in the pitched rows and must agree with the text beside them.
const ShapeCase ShapeCases[] = {
    {"44x27x60 (275 gal Vertical)", [](long double y) { return reference::Gallons(44, 27, 60, y); }},
    {"27x44x60 (275 gal Flat)", [](long double y) { return reference::Gallons(27, 44, 60, y); }},
    {"48x48x130 (1000 gal Round)", [](long double y) { return reference::Gallons(48, 48, 130, y); }},
    {"40x48x72 (500 gal Round)", [](long double y) { return reference::Gallons(40, 48, 72, y); }},
    {"60x48x48 (450 gal Upright)",
     [](long double y) { return reference::CircleAreaBelow(24, 48) * y / 231; }},
    {"30x40x72 (375 gal Box)", [](long double y) { return 40 * 72 * y / 231; }},
    {"48x48x120 (1000 gal Round, hemi heads)",
     [](long double y) { return WithHeads(Hemi, 120, y); }},
    {"48x48x120 (1000 gal Round, 2:1 heads)",
     [](long double y) { return WithHeads(Ellipsoid, 120, y); }},
    {"48x48x120 (1000 gal Round, f&d heads)",
     [](long double y) { return WithHeads(Torisphere, 120, y); }},
    {"48x48x120 (1000 gal Round, cone heads 12)",
     [](long double y) { return WithHeads(Cone, 120, y); }},
    {"48x48x120 (1000 gal Round, dish heads 7.5)",
     [](long double y) { return WithHeads(Dish, 120, y); }},
    {"44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick 6)",
     [](long double y) { return Pitched(false, 44, 27, 60, nullptr, 0.25, 6, y); }},
    {"27x44x60 (275 gal Flat, pitch 3 in/ft, stick 60)",
     [](long double y) { return Pitched(false, 27, 44, 60, nullptr, 3, 60, y); }},
    {"30x40x72 (375 gal Box, pitch 0.5 in/ft, stick 36)",
     [](long double y) { return Pitched(true, 30, 40, 72, nullptr, 0.5, 36, y); }},
    {"48x48x120 (1000 gal Round, f&d heads, pitch 1/4 in/ft, stick 0)",
     [](long double y) { return Pitched(false, 48, 48, 120, &Torisphere, 0.25, 0, y); }},
    {"48x48x120 (1000 gal Round, 2:1 heads, pitch 1 in/ft, stick 120)",
     [](long double y) { return Pitched(false, 48, 48, 120, &Ellipsoid, 1, 120, y); }},
};

// Relative to the volume, or to the full tank where the volume is 0.
void ExpectClose(double got, long double expected, double full) {
  // An empty level tank expects 0, where a purely relative bound would demand exact equality, so
  // the full volume sets the scale there. At 275 gallons the bound is 2.75e-7.
  EXPECT_NEAR(got, static_cast<double>(expected), Tolerance * (expected > 0 ? expected : full));
}

TEST(TankShapes, HoldWhatTheirGeometryHoldsAtEveryDepth) {
  for (const auto& c : ShapeCases) {
    SCOPED_TRACE(c.description);
    const TankValues tank = DecodeTank(c.description);
    const double h = tank.height;
    const double full = FullGallons(tank);
    // The depths crowd towards the bottom and the top, where the width of a round section changes
    // fastest, and include both ends exactly.
    for (const double depth : {0.0, 1e-4, 0.3, 1.0, h / 4, h / 2 - 0.05, h / 2, 0.7 * h,
                               h - 1, h - 1e-4, h}) {
      SCOPED_TRACE(depth);
      ExpectClose(GallonsAtDepthInches(tank, depth), c.expected(depth), full);
    }
  }
}

TEST(TankShapes, ChartRowsHoldWhatTheirGeometryHolds) {
  for (const auto& c : ShapeCases) {
    SCOPED_TRACE(c.description);
    const TankValues tank = DecodeTank(c.description);
    const TankChart chart = MakeChart(tank, NominalCapacity(tank.paren), 2.5, false);
    const double full = FullGallons(tank);
    // An empty chart would otherwise pass, since the loop below would compare nothing.
    ASSERT_FALSE(chart.rows.empty());
    for (const GaugeRow& row : chart.rows) {
      SCOPED_TRACE(row.depth);
      ExpectClose(row.actual, c.expected(row.depth), full);
    }
  }
}

// The depth for a volume is the reading at which the tank holds it.
TEST(TankShapes, DepthInvertsTheVolume) {
  for (const auto& c : ShapeCases) {
    SCOPED_TRACE(c.description);
    const TankValues tank = DecodeTank(c.description);
    const int nominal = NominalCapacity(tank.paren);
    for (const double depth : {0.5, tank.height / 3, tank.height - 0.5}) {
      // The volume comes from the model itself, so this shows that the two functions agree, not
      // that the volume is right.
      const double volume = GallonsAtDepthInches(tank, depth);
      EXPECT_NEAR(DepthForVolume(tank, nominal, volume, false, false), depth, 1e-9);
    }
  }
}

TEST(TankShapes, FullVolumesAreTheSolids) {
  const auto gallons = [](const char* description) { return FullGallons(DecodeTank(description)); };
  EXPECT_NEAR(gallons("60x48x48 (450 gal Upright)"), Pi * 24 * 24 * 60 / 231, 1e-9);
  EXPECT_NEAR(gallons("30x40x72 (375 gal Box)"), 30.0 * 40 * 72 / 231, 1e-9);
  // The two hemispheres together make one sphere of radius 24, added to the 120 inch cylinder.
  EXPECT_NEAR(gallons("48x48x120 (1000 gal Round, hemi heads)"),
              (Pi * 24 * 24 * 120 + 4 * Pi * 24 * 24 * 24 / 3) / 231, 1e-9);
  // Each cone holds a third of a cylinder of radius 24 and length 12, and there are two.
  EXPECT_NEAR(gallons("48x48x120 (1000 gal Round, cone heads 12)"),
              (Pi * 24 * 24 * 120 + 2 * Pi * 24 * 24 * 12 / 3) / 231, 1e-9);
  // A pitch moves the oil, not the walls.
  EXPECT_EQ(gallons("44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick 6)"),
            gallons("44x27x60 (275 gal Vertical)"));
}

}  // namespace
}  // namespace kelvane
