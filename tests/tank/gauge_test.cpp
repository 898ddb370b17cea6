// SPDX-License-Identifier: MIT
#include "tank/gauge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tank/chart.h"
#include "tank/description.h"
#include "tank/presets.h"
#include "tank/table_tank.h"
#include "tank/volume.h"
#include "tests/support/number_settings_guard.h"
#include "tests/tank/reference_body.h"
#include "tests/tank/reference_volume.h"
#include "text/error.h"
#include "text/number_format.h"
#include "text/rounding.h"

namespace kelvane {
namespace {

// Tanks beyond the presets: other lengths for each cross-section, fractional
// heights in a flat and a round tank, the smallest chartable one and a tall one.
const char* const OddTanks[] = {
    "48x48x100 (750 gal Round)",  "27x44x50 (230 gal Flat)",        "44x27x50 (230 gal Vertical)",
    "42.5x60x40 (400 gal Flat)",  "30.75x30.75x40 (120 gal Round)", "1.5x1x2 (1 gal Vertical)",
    "200x40x30 (1000 gal Vertical)",
};

// One tank under test: its description, the values DecodeTank reads from it, and the nominal
// capacity taken from the bracketed part of those values. The description is kept because
// ChartTank takes the text itself and because it labels failures.
struct GaugeTank {
  const char* description;
  TankValues values;
  int nominal;
};

// Decodes the presets and the odd tanks afresh on each call, so a test can't change another's
// list. A line added to either array reaches the tests that loop over this list without further
// edits.
std::vector<GaugeTank> Tanks() {
  std::vector<GaugeTank> tanks;
  const auto add = [&tanks](const char* description) {
    const TankValues values = DecodeTank(description);
    tanks.push_back({description, values, NominalCapacity(values.paren)});
  };
  for (const char* d : PresetTanks) add(d);
  for (const char* d : OddTanks) add(d);
  return tanks;
}

// Passes height before width, the order TankRadius takes. The result locates the joins: the lower
// arc ends at this depth and the upper one begins this far below the top.
double Radius(const TankValues& t) { return TankRadius(t.height, t.width); }

// Depths where the cross-section's formulas meet (the top of the lower half
// circle, the bottom of the upper one, the top), and just either side of them,
// in increasing order.
std::vector<double> JoinDepths(const TankValues& t) {
  std::vector<double> depths;
  // With height 44 and radius 13.5 the joins are 13.5, 30.5 and 44. When the radius is half the
  // height the first two coincide, so their depths appear twice.
  for (const double join : {Radius(t), t.height - Radius(t), t.height}) {
    // The offsets shrink to 1e-12 in to show a tiny mismatch between two formulas, yet at these
    // heights they are still large enough to give distinct doubles.
    for (const double offset : {-1e-6, -1e-9, -1e-12, 0.0, 1e-12, 1e-9, 1e-6}) {
      const double d = join + offset;
      // GallonsAtDepthInches refuses a depth above the height, so the three positive offsets at
      // the top are dropped here instead of failing the caller.
      if (d >= 0 && d <= t.height) depths.push_back(d);
    }
  }
  // The caller compares neighbours, so the order matters. Duplicates may stay, since its check
  // accepts equal volumes.
  std::sort(depths.begin(), depths.end());
  return depths;
}

// Depths spread over the tank, the joins among them, both ends included.
std::vector<double> ProbeDepths(const TankValues& t) {
  std::vector<double> depths = {0, Radius(t), t.height - Radius(t), t.height};
  // The fractions crowd toward the bottom and top, where a round tank is narrow and a small error
  // in volume turns into a large one in depth. In a 48 in tank they reach from 0.024 to 47.9976
  // in. The list is unsorted, as its users take each depth by itself.
  for (const double f : {0.0005, 0.013, 0.25, 0.5, 0.77, 0.999, 0.99995}) {
    depths.push_back(f * t.height);
  }
  return depths;
}

// Holds the stepped rows against two sources at whole inches: the volume function, to the last
// bit, and the text in the whole-inch chart's grid, after the same rounding and formatting.
TEST(SteppedChart, AgreesWithTheWholeInchChartAtEveryInch) {
  for (const auto& tank : Tanks()) {
    SCOPED_TRACE(tank.description);
    const TankValues& t = tank.values;
    ChartModel chart;
    CapacityBoxClick(chart);
    // An assertion, because the grid read below needs a finished chart. A failure here ends the
    // whole test, so the remaining tanks are not tried.
    ASSERT_TRUE(ChartTank(chart, tank.description).has_value());
    // Truncates a fractional height: 42.5 in has 42 whole inches to compare.
    const int inches = static_cast<int>(t.height);

    // Steps of 1, 1/4 and 1/16 are exact in binary, so a row's depth can be compared with the
    // whole inch by plain equality.
    for (const int perInch : {1, 4, 16}) {
      SCOPED_TRACE(perInch);
      const double step = 1.0 / perInch;
      const auto rows = SteppedChart(t, tank.nominal, step, false);
      // A height of 42.5 gives 42, 170 and 680 rows for the three steps. The size is asserted
      // because the rows are indexed without a bounds check below.
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(std::floor(t.height * perInch)));
      for (int d = 1; d <= inches; ++d) {
        SCOPED_TRACE(d);
        // The first row lies one step above the bottom, not at 0, hence the minus 1: at 16 rows an
        // inch, inch 1 is at index 15.
        const GaugeRow& row = rows[d * perInch - 1];
        EXPECT_EQ(row.depth, d);
        EXPECT_EQ(row.actual, GallonsAtDepth(d, Radius(t), t.height, t.width, t.length));
        // The grid holds inch d in row d + 1, with actual gallons in column 1 and nominal ones in
        // column 2. Its cells are rounded text, so the row's full-precision figures are rounded
        // half to even and formatted before comparing.
        EXPECT_EQ(chart.TankGrid.Cell(1, d + 1), FormatGallonCell(RoundHalfEven(row.actual)));
        EXPECT_EQ(chart.TankGrid.Cell(2, d + 1), FormatGallonCell(RoundHalfEven(row.nominal)));
      }
    }
  }
}

// Covers the depths the whole-inch chart can't vouch for, using an independent long double
// reference. It also checks that the columns move the right way from row to row and that both ends
// of the tank are exact.
TEST(SteppedChart, FollowsTheGeometryBetweenInches) {
  for (const auto& tank : Tanks()) {
    SCOPED_TRACE(tank.description);
    const TankValues& t = tank.values;
    const auto rows = SteppedChart(t, tank.nominal, 1.0 / 16, false);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const GaugeRow& row = rows[i];
      SCOPED_TRACE(row.depth);
      EXPECT_EQ(row.depth, (i + 1) / 16.0);
      const long double expected = reference::Gallons(t.height, t.width, t.length, row.depth);
      // The tolerance is relative above one gallon and absolute below it: 3e-7 at 300 gal, but
      // 1e-9 at 0.01 gal, so a nearly empty tank isn't held to a vanishing margin.
      EXPECT_NEAR(row.actual, static_cast<double>(expected), 1e-9 * std::max(1.0L, expected));
      if (i > 0) {
        EXPECT_GE(row.actual, rows[i - 1].actual);
        EXPECT_GE(row.nominal, rows[i - 1].nominal);
        EXPECT_GE(row.percentFull, rows[i - 1].percentFull);
        // Ullage is the empty room, so it falls while the other columns rise. Equal neighbours
        // pass in both directions.
        EXPECT_LE(row.ullageActual, rows[i - 1].ullageActual);
      }
    }
    // Where the formulas meet, and a hair below the top, the volume must not step back.
    const std::vector<double> joins = JoinDepths(t);
    for (std::size_t i = 1; i < joins.size(); ++i) {
      EXPECT_GE(GallonsAtDepthInches(t, joins[i]), GallonsAtDepthInches(t, joins[i - 1]))
          << "depth " << joins[i];
    }

    // Exact equality is meant: a last-bit difference from FullGallons would leave a full tank
    // slightly under 100 percent or with a trace of ullage.
    const GaugeRow top = RowAtDepth(t, tank.nominal, t.height, false);
    EXPECT_EQ(top.actual, FullGallons(t));
    EXPECT_EQ(top.percentFull, 100);
    EXPECT_EQ(top.ullageActual, 0);
    EXPECT_EQ(top.ullageNominal, 0);
    // Depth 0 is a valid reading here although SteppedChart has no row for it.
    const GaugeRow empty = RowAtDepth(t, tank.nominal, 0, false);
    EXPECT_EQ(empty.actual, 0);
    EXPECT_EQ(empty.ullageActual, FullGallons(t));
  }
}

// Goes from depth to volume and back, through both the actual and the nominal column and in both
// units.
TEST(DepthForVolume, InvertsTheVolumeAtDepth) {
  for (const auto& tank : Tanks()) {
    SCOPED_TRACE(tank.description);
    const TankValues& t = tank.values;
    for (const bool metric : {false, true}) {
      // Depths are probed in inches and scaled to the unit under test; dividing the answers by the
      // same factor keeps the 1e-6 tolerance in inches for both units.
      const double perInch = metric ? CentimetresPerInch : 1;
      for (const double d : ProbeDepths(t)) {
        SCOPED_TRACE(testing::Message() << (metric ? "metric" : "imperial") << ", depth " << d);
        const GaugeRow row = RowAtDepth(t, tank.nominal, d * perInch, metric);
        // The fourth argument names the scale the volume is on: false for actual, true for
        // nominal. It has to match the column the volume came from.
        const double fromActual = DepthForVolume(t, tank.nominal, row.actual, false, metric);
        const double fromNominal = DepthForVolume(t, tank.nominal, row.nominal, true, metric);
        EXPECT_NEAR(fromActual / perInch, d, 1e-6);
        EXPECT_NEAR(fromNominal / perInch, d, 1e-6);
        // Comparing doubles with == is sound here because ProbeDepths puts 0 and the height itself
        // in the list, not computed values near them.
        if (d == 0 || d == t.height) {  // the ends come back exactly
          EXPECT_EQ(fromActual, d * perInch);
          EXPECT_EQ(fromNominal, d * perInch);
        }
      }
    }
  }
}

// The metric row holds the imperial one converted. Ullage near the top is a
// small difference of two volumes, so it is held to a share of the full volume.
void ExpectConverted(const GaugeRow& metric, const GaugeRow& imperial, double fullGallons) {
  // The margin scales with the expected figure, so an expected 0 demands exactly 0, as for the
  // volumes at depth 0.
  const auto expectRelative = [](double got, double expected) {
    EXPECT_NEAR(got, expected, 1e-12 * std::abs(expected));
  };
  expectRelative(metric.depth, imperial.depth * CentimetresPerInch);
  expectRelative(metric.actual, imperial.actual * LitresPerGallon);
  expectRelative(metric.nominal, imperial.nominal * LitresPerGallon);
  // A percentage has no unit, so no conversion factor applies.
  expectRelative(metric.percentFull, imperial.percentFull);
  const double fullLitres = fullGallons * LitresPerGallon;
  EXPECT_NEAR(metric.ullageActual, imperial.ullageActual * LitresPerGallon, 1e-12 * fullLitres);
  EXPECT_NEAR(metric.ullageNominal, imperial.ullageNominal * LitresPerGallon, 1e-12 * fullLitres);
}

TEST(Gauge, MetricFiguresAreTheImperialOnesConverted) {
  for (const auto& tank : Tanks()) {
    SCOPED_TRACE(tank.description);
    const TankValues& t = tank.values;
    const double full = FullGallons(t);
    for (const double d : ProbeDepths(t)) {
      SCOPED_TRACE(d);
      ExpectConverted(RowAtDepth(t, tank.nominal, d * CentimetresPerInch, true),
                      RowAtDepth(t, tank.nominal, d, false), full);
    }
    // Runs from the smallest permitted step to the largest. For the 1.5 in tank a 12 in step gives
    // no rows in either unit, and the loop below then has nothing to compare.
    for (const double step : {1.0 / 16, 0.25, 1.0, 12.0}) {
      SCOPED_TRACE(step);
      const auto imperial = SteppedChart(t, tank.nominal, step, false);
      const auto metric = SteppedChart(t, tank.nominal, step * CentimetresPerInch, true);
      ASSERT_EQ(metric.size(), imperial.size());
      for (std::size_t i = 0; i < metric.size(); ++i) ExpectConverted(metric[i], imperial[i], full);
    }
  }
}

// The height is in inches throughout; step and lastDepth are in centimetres when metric is set.
// With 0 rows lastDepth is not looked at.
struct LastRowCase {
  const char* name;
  double height;
  double step;
  bool metric;
  std::size_t rows;
  double lastDepth;
};

// k × step for the last k lands a rounding step above a height that is a
// whole multiple (508 × 0.2 cm past 40 inches, 192 × 0.2 in past 38.4 in).
const LastRowCase LastRowCases[] = {
    {"centimetre steps reach a height of whole steps", 40, 0.2, true, 508, 101.6},
    {"inch steps reach a height of whole steps", 38.4, 0.2, false, 192, 38.4},
    {"a part step is left out", 42.5, 0.2, true, 539, 107.8},
    {"inch steps stop at the whole part", 42.5, 1, false, 42, 42},
    {"a step wider than the tank gives no rows", 1.5, 12, false, 0, 0},
    {"the widest step", 24, 12, false, 2, 24},
};

TEST(SteppedChart, EndsAtTheLastWholeStep) {
  for (const auto& c : LastRowCases) {
    SCOPED_TRACE(c.name);
    const TankValues t{c.height, c.height, 60, "100 gal Round", RoundTank, {}};
    const auto rows = SteppedChart(t, 100, c.step, c.metric);
    ASSERT_EQ(rows.size(), c.rows);
    // back() on an empty vector is undefined, so a case without rows ends here.
    if (rows.empty()) continue;
    EXPECT_NEAR(rows.back().depth, c.lastDepth, 1e-12 * c.lastDepth);
    // The near check above would accept a depth a rounding step over the height; this one does
    // not, so the last depth has to be held to the top.
    EXPECT_LE(rows.back().depth, c.height * (c.metric ? CentimetresPerInch : 1));
    EXPECT_LE(rows.back().percentFull, 100);
  }
}

struct ErrorCase {
  const char* name;
  std::function<void()> call;
  bool usageError;  // a RangeError; else a math error as the whole-inch chart gives
  const char* message;
};

// 42.5 high, 274.50 gal when full, 275 gal nominal.
TankValues FirstPreset() { return DecodeTank(PresetTanks[0]); }

// Contains no whole inch. The last two error cases expect a division by zero with 5 nominal
// gallons and an invalid operation with 0, the outcomes floating point gives 5/0 and 0/0.
const TankValues HalfInchTank{0.5, 10, 10, "5 gal Flat", FlatOval, {}};

const ErrorCase ErrorCases[] = {
    {"step 0", [] { SteppedChart(FirstPreset(), 275, 0, false); }, true,
     "step 0 in is out of range: it must be from 0.0625 to 12 in"},
    {"step 1/32", [] { SteppedChart(FirstPreset(), 275, 1.0 / 32, false); }, true,
     "step 0.03125 in is out of range: it must be from 0.0625 to 12 in"},
    {"step 13", [] { SteppedChart(FirstPreset(), 275, 13, false); }, true,
     "step 13 in is out of range: it must be from 0.0625 to 12 in"},
    {"step 0.1 cm", [] { SteppedChart(FirstPreset(), 275, 0.1, true); }, true,
     "step 0.1 cm is out of range: it must be from 0.15875 to 30.48 cm"},
    {"step 31 cm", [] { SteppedChart(FirstPreset(), 275, 31, true); }, true,
     "step 31 cm is out of range: it must be from 0.15875 to 30.48 cm"},
    {"depth -1", [] { RowAtDepth(FirstPreset(), 275, -1, false); }, true,
     "depth -1 in is out of range: it must be from 0 to 42.5 in"},
    {"depth above the height", [] { RowAtDepth(FirstPreset(), 275, 42.75, false); }, true,
     "depth 42.75 in is out of range: it must be from 0 to 42.5 in"},
    {"depth above the height in cm", [] { RowAtDepth(FirstPreset(), 275, 108, true); },
     true, "depth 108 cm is out of range: it must be from 0 to 107.95 cm"},
    {"gallons above the height", [] { GallonsAtDepthInches(FirstPreset(), 43); }, true,
     "depth 43 in is out of range: it must be from 0 to 42.5 in"},
    {"volume above full", [] { DepthForVolume(FirstPreset(), 275, 275, false, false); },
     true, "volume 275 gal is out of range: the tank holds 274.50 gal when full"},
    {"volume below 0", [] { DepthForVolume(FirstPreset(), 275, -0.5, false, false); },
     true, "volume -0.5 gal is out of range: the tank holds 274.50 gal when full"},
    {"nominal volume above full",
     [] { DepthForVolume(FirstPreset(), 275, 276, true, false); }, true,
     "nominal volume 276 gal is out of range: the tank holds 275.68 gal nominal when full"},
    {"litres above full", [] { DepthForVolume(FirstPreset(), 275, 1040, false, true); },
     true, "volume 1040 L is out of range: the tank holds 1039.11 L when full"},
    {"the whole-inch chart of a tank under one inch",
     [] { InchChart(HalfInchTank, 5); }, false, "Floating point division by zero"},
    {"the whole-inch chart of a tank under one inch with no capacity",
     [] { InchChart(HalfInchTank, 0); }, false, "Invalid floating point operation"},
};

TEST(Gauge, RefusesValuesOutsideTheTank) {
  // Messages write their numbers with a point whatever the user's separator.
  DecimalSeparatorGuard comma(',');
  for (const auto& c : ErrorCases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      // Reached only when the call returned normally; without it a missing error would pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      // Checks the kind both ways: a math error where a RangeError is due fails, and so does the
      // reverse.
      EXPECT_EQ(dynamic_cast<const RangeError*>(&e) != nullptr, c.usageError);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // The limits themselves are allowed.
  EXPECT_NO_THROW(SteppedChart(FirstPreset(), 275, 1.0 / 16, false));
  EXPECT_NO_THROW(SteppedChart(FirstPreset(), 275, 12, false));
  // 0.15875 is 2.54 / 16 and 30.48 is 12 × 2.54. Both are typed as decimals, so the range check
  // must accept them even if the converted limit differs in its last bit.
  EXPECT_NO_THROW(SteppedChart(FirstPreset(), 275, 0.15875, true));
  EXPECT_NO_THROW(SteppedChart(FirstPreset(), 275, 30.48, true));
}

// Where the last whole inch holds next to nothing (under 1% of full) the
// nominal figures are scaled to the full volume (elsewhere to the last whole
// inch, as the whole-inch chart always was). Full volumes by the formula.
TEST(NominalScale, ComesFromTheFullVolumeWhereTheLastWholeInchHoldsNextToNothing) {
  const double pi = std::acos(-1.0);
  // The half-inch flat oval: two quarter-inch half circles and a box 9.5 wide.
  const double halfInchFull = (pi * 0.25 * 0.25 + 9.5 * 0.5) * 10 / 231;
  // A 0.5 in round tank 0.5 long, pitched 1 in/ft with its stick 0.2 in from
  // the low end: at a reading of 0 it holds well under 1% of its full volume.
  const TankValues tinyPitched =
      DecodeTank("0.5x0.5x0.5 (1 gal Round, pitch 1 in/ft, stick 0.2)");
  const double tinyFull = pi * 0.25 * 0.25 * 0.5 / 231;
  const struct {
    const char* name;
    TankValues tank;
    int nominal;
    double scale;
  } cases[] = {
      {"a level tank under an inch high", HalfInchTank, 5, 5 / halfInchFull},
      {"no capacity: a scale of 0", HalfInchTank, 0, 0},
      {"a pitched tank under an inch high", tinyPitched, 1, 1 / tinyFull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(NominalScale(c.tank, c.nominal), c.scale, 1e-12 * c.scale);
    const GaugeRow full = RowAtDepth(c.tank, c.nominal, c.tank.height, false);
    EXPECT_NEAR(full.nominal, full.actual * c.scale, 1e-12 * c.nominal);
  }
  // The stepped chart of the half-inch tank ends at its nominal capacity.
  const std::vector<GaugeRow> rows = SteppedChart(HalfInchTank, 5, 0.25, false);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[0].nominal, 2.5, 1e-12);
  EXPECT_NEAR(rows[1].nominal, 5, 1e-12);
}

// Readings a hair inside either end of the stick never hold more than the
// height does nor less than 0 does, and what they hold can be asked back.
// Tanks whose integrals rounded the other way a hair below the top.
TEST(GallonsAtReading, StaysWithinWhatTheEndsOfTheStickHold) {
  const char* const tanks[] = {
      "16.521238177403806x16.521238177403806x87.249183089455656 (100 gal Round, "
      "pitch 1.7615226043554211 in/ft, stick 86.549815383438258)",
      "41.101635254154083x40.928384586630266x177.66548027230306 (100 gal Flat, "
      "pitch 0.0015356567498711858 in/ft, stick 168.194866150168)",
      "41.751602949677782x41.751602949677782x29.099045958214898 (100 gal Round, "
      "pitch 0.39383766801216835 in/ft, stick 27.488672092253843, dish heads 5)",
      "15.065271218221657x12.47347556913663x193.55190093083209 (100 gal Vertical, "
      "pitch 0.0057740337106728535 in/ft, stick 62.637862300796435)",
      "58.25062456448812x58.25062456448812x39.153540014382941 (100 gal Round, "
      "pitch 0.0019016010531520942 in/ft, stick 29.138496084161751, f&d heads)",
  };
  for (const char* description : tanks) {
    SCOPED_TRACE(description);
    const TankModel model = ModelOf(DecodeTank(description));
    const double h = model.height;
    const double top = model.gallons(h);
    const double bottom = model.gallons(0);
    for (const double hair : {1e-12, 1e-10, 1e-9, 1e-6}) {
      SCOPED_TRACE(hair);
      const double below = model.gallons(h - hair);
      EXPECT_LE(below, top);
      EXPECT_GE(model.gallons(hair), bottom);
      // The stick can read what the tank holds a hair below the top, and
      // finds a reading that holds it.
      const double depth = DepthForVolume(model, 100, below, false, false);
      EXPECT_LE(depth, h);
      EXPECT_NEAR(model.gallons(depth), below, 1e-12 * top);
    }
  }
}

// A table whose cubic flattens into a row that the next row repeats: the
// depth at which it holds a volume is the lowest that does, to 1e-9 in, also
// where the volume lies within rounding of the row's. Between 10 and 20 in
// both slopes are 0, so the table is 50 (3t² − 2t³), t = (d − 10) / 10: the
// depths below come from that cubic, by bisection in long double.
TEST(DepthForVolume, FindsATablesDepthToTheLastBitBesideAFlatStretch) {
  const TableTank table = TableTank::FromCsv(
      "depth,volume\n0,0\n10,0\n20,50\n30,50\n40,100\n", "flat.csv", false);
  const TankModel model =
      TableModel(table, DecodeTank("40x40x40 (100 gal Round)"), "flat.csv");
  const auto cubicDepth = [](long double volume) {
    long double lo = 0, hi = 1;
    for (int i = 0; i < 200; ++i) {
      const long double t = (lo + hi) / 2;
      (50 * t * t * (3 - 2 * t) < volume ? lo : hi) = t;
    }
    return static_cast<double>(10 + 10 * (lo + hi) / 2);
  };
  const struct {
    const char* name;
    double volume;
    double depth;
  } cases[] = {
      {"the flat row's own volume: where the flat stretch begins", 50, 20},
      {"a hair below the flat row", 50 - 1e-13, cubicDepth(50 - 1e-13)},
      {"within rounding of the flat row", std::nextafter(50.0, 0.0),
       cubicDepth(std::nextafter(50.0, 0.0))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(DepthForVolume(model, 100, c.volume, false, false), c.depth, 1e-9);
  }
}

}  // namespace
}  // namespace kelvane
