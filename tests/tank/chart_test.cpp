// SPDX-License-Identifier: MIT
#include "tank/chart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tank/description.h"
#include "tank/presets.h"
#include "tank/volume.h"
#include "tests/support/number_settings_guard.h"
#include "tests/tank/reference_volume.h"
#include "text/error.h"

namespace kelvane {
namespace {

// A chart as the main window starts it: headings written, both boxes checked.
ChartModel StartedChart(bool actual = true, bool nominal = true) {
  ChartModel chart;
  // The boxes are set before CapacityBoxClick runs, because the click derives the column numbers
  // and the column headings from them.
  chart.ActualBox = actual;
  chart.ScaledBox = nominal;
  WriteDepthHeadings(chart.TankGrid);
  CapacityBoxClick(chart);
  return chart;
}

// Builds a chart for one description and checks that a result came back. With both boxes off
// ChartTank returns nothing, so this helper needs at least one of them on. The check doesn't stop
// the test, and the chart is returned either way.
ChartModel ChartOf(const char* description, bool actual = true, bool nominal = true) {
  ChartModel chart = StartedChart(actual, nominal);
  EXPECT_TRUE(ChartTank(chart, description).has_value());
  return chart;
}

// One expected row at a whole-inch depth. A null actual text skips that column, while the nominal
// text is compared in every row and must be given.
struct RowCase {
  int depth;
  const char* actual;
  const char* nominal;
};

struct ChartCase {
  const char* description;
  int rowCount;
  const char* label;  // nullptr: not checked
  std::vector<RowCase> rows;
};

// The nominal column is scaled so that its last whole-inch row equals the capacity in the label.
// In the first tank 268 actual gallons become 275, so depth 13 goes from 71 to about 71 x 275 /
// 268 = 72.9, shown as 73. The 44.25 tank checks only the label, where a half rounds up to 44.3.
// The last tank shows that a five-digit figure widens the cell instead of being cut.
const ChartCase ChartCases[] = {
    {"44x27x60 (275 gal Vertical)", 46, "275 gal Vertical (H:44.0 W:27.0 L:60.0)",
     {{1, "   2 ", "   2 "}, {13, "  71 ", "  73 "}, {43, " 266 ", " 273 "}, {44, " 268 ", " 275 "}}},
    {"27x44x60 (275 gal Flat)", 29, "275 gal Flat (H:27.0 W:44.0 L:60.0)",
     {{1, "   6 ", "   6 "}, {13, " 128 ", " 132 "}, {26, " 262 ", " 269 "}, {27, " 268 ", " 275 "}}},
    {"48x48x130 (1000 gal Round)", 50, "1000 gal Round (H:48.0 W:48.0 L:130.0)",
     {{2, "  15 ", "  14 "}, {24, " 509 ", " 500 "}, {47, "1013 ", " 995 "}, {48, "1018 ", "1000 "}}},
    {"42.5x26.5x65 (275 gal Vertical)", 44, "275 gal Vertical (H:42.5 W:26.5 L:65.0)",
     {{41, " 271 ", " 272 "}, {42, " 274 ", " 275 "}}},
    {"44x27x72 (330 gal Vertical)", 46, nullptr, {{44, " 322 ", " 330 "}}},
    {"44.25x27x60 (275 gal Vertical)", 46, "275 gal Vertical (H:44.3 W:27.0 L:60.0)", {}},
    {"12.5x20x30 (12000 gal Flat)", 14, "12000 gal Flat (H:12.5 W:20.0 L:30.0)",
     {{12, nullptr, "12000 "}}},
};

TEST(BuildChart, FillsTheWorkedCharts) {
  for (const auto& c : ChartCases) {
    SCOPED_TRACE(c.description);
    const ChartModel chart = ChartOf(c.description);
    const StringGrid& grid = chart.TankGrid;
    EXPECT_EQ(grid.RowCount(), c.rowCount);
    EXPECT_EQ(grid.ColCount(), 3);
    if (c.label) {
      EXPECT_EQ(chart.TankLbl, c.label);
    }
    for (const auto& row : c.rows) {
      SCOPED_TRACE(row.depth);
      // Rows 0 and 1 hold the headings, so depth d stands in row d + 1.
      EXPECT_EQ(grid.Cell(0, row.depth + 1), std::to_string(row.depth) + "\"");
      if (row.actual) {
        EXPECT_EQ(grid.Cell(1, row.depth + 1), row.actual);
      }
      EXPECT_EQ(grid.Cell(2, row.depth + 1), row.nominal);
    }
  }
}

TEST(BuildChart, WritesTheHeadingsAndDepthColumn) {
  const ChartModel chart = ChartOf(PresetTanks[2]);
  const StringGrid& grid = chart.TankGrid;
  EXPECT_EQ(grid.Cell(0, 0), "Depth");
  EXPECT_EQ(grid.Cell(0, 1), "in inches");
  EXPECT_EQ(grid.Cell(1, 0), "\"Actual\"");
  EXPECT_EQ(grid.Cell(2, 0), "\"Nominal\"");
  EXPECT_EQ(grid.Cell(1, 1), "Gallons");
  EXPECT_EQ(grid.Cell(2, 1), "Gallons");
  EXPECT_EQ(grid.Cell(0, 2), "1\"");
  EXPECT_EQ(grid.Cell(0, 45), "44\"");
}

// Every preset, every row: the cells are the independent geometry rounded half
// to even, and the nominal figures that geometry scaled to the label capacity.
TEST(BuildChart, EveryPresetRowMatchesTheGeometry) {
  for (const char* preset : PresetTanks) {
    SCOPED_TRACE(preset);
    const TankValues tank = DecodeTank(preset);
    const ChartModel chart = ChartOf(preset);
    // The cast drops the fraction, as the chart does: a 42.5 inch tank has rows 1 to 42.
    const int rows = static_cast<int>(tank.height);
    const long double full = reference::Gallons(tank.height, tank.width, tank.length, rows);
    // The divisor is the volume at the last whole inch, not at the full height. That makes the
    // last nominal cell equal the capacity even when the height has a fraction.
    const long double scale = NominalCapacity(tank.paren) / full;
    for (int depth = 1; depth <= rows; ++depth) {
      const long double gallons = reference::Gallons(tank.height, tank.width, tank.length, depth);
      const long double nominal = gallons * scale;
      // Under the default rounding mode nearbyint takes halves to the even neighbour, so 2.5
      // becomes 2. The number is padded to four characters and followed by one blank: 71 gives "
      // 71 " and 1018 gives "1018 ".
      auto cell = [](long double v) {
        std::string s = std::to_string(static_cast<long long>(std::nearbyint(v)));
        return std::string(s.size() < 4 ? 4 - s.size() : 0, ' ') + s + " ";
      };
      // The half-integers of exact arithmetic may go either way.
      if (std::fabs(nominal - std::floor(nominal) - 0.5L) > 1e-9L) {
        EXPECT_EQ(chart.TankGrid.Cell(2, depth + 1), cell(nominal)) << "depth " << depth;
      }
      EXPECT_EQ(chart.TankGrid.Cell(1, depth + 1), cell(gallons)) << "depth " << depth;
    }
  }
}

// A column number of -1 marks a column that isn't shown. The nominal figures take column 1 when
// they stand alone and column 2 when the actual ones are there too.
TEST(CapacityBoxClick, LaysOutTheChosenColumns) {
  ChartModel chart = StartedChart(true, false);
  EXPECT_EQ(chart.ActualCol, 1);
  EXPECT_EQ(chart.NominalCol, -1);
  EXPECT_EQ(chart.TankGrid.ColCount(), 2);
  EXPECT_EQ(chart.TankGrid.Cell(1, 0), "\"Actual\"");

  chart = StartedChart(false, true);
  EXPECT_EQ(chart.ActualCol, -1);
  EXPECT_EQ(chart.NominalCol, 1);
  EXPECT_EQ(chart.TankGrid.ColCount(), 2);
  EXPECT_EQ(chart.TankGrid.Cell(1, 0), "\"Nominal\"");
  EXPECT_EQ(chart.TankGrid.Cell(1, 1), "Gallons");

  chart = StartedChart(true, true);
  EXPECT_EQ(chart.NominalCol, 2);
  EXPECT_EQ(chart.TankGrid.ColCount(), 3);
}

// Turning off the last box clears both column numbers but leaves the grid's two columns and their
// texts in place. ChartTank then returns nothing, and the label still names the flat tank charted
// first, not the preset passed last.
TEST(CapacityBoxClick, WithNoBoxKeepsTwoColumnsAndTheirTexts) {
  ChartModel chart = ChartOf(PresetTanks[3], false, true);
  const std::string nominalAtDepth1 = chart.TankGrid.Cell(1, 2);
  chart.ScaledBox = false;
  CapacityBoxClick(chart);
  EXPECT_EQ(chart.ActualCol, -1);
  EXPECT_EQ(chart.NominalCol, -1);
  EXPECT_EQ(chart.TankGrid.ColCount(), 2);
  EXPECT_EQ(chart.TankGrid.Cell(1, 0), "\"Nominal\"");
  EXPECT_EQ(chart.TankGrid.Cell(1, 2), nominalAtDepth1);
  EXPECT_FALSE(ChartTank(chart, PresetTanks[0]).has_value());
  EXPECT_EQ(chart.TankLbl, "275 gal Flat (H:27.0 W:44.0 L:60.0)") << "nothing was rebuilt";
}

// Row 14 is depth 13, so the expected 71 and 73 are the actual and nominal figures of the same row
// in the two-column chart.
TEST(BuildChart, SingleColumnHoldsTheChosenFigures) {
  const ChartModel actual = ChartOf("44x27x60 (275 gal Vertical)", true, false);
  EXPECT_EQ(actual.TankGrid.ColCount(), 2);
  EXPECT_EQ(actual.TankGrid.Cell(1, 14), "  71 ");

  // Unchecking the actual box while both are shown: the nominal figures move
  // into column 1.
  ChartModel chart = ChartOf("44x27x60 (275 gal Vertical)");
  chart.ActualBox = false;
  CapacityBoxClick(chart);
  // The second build refills column 1, which until now held actual gallons.
  ASSERT_TRUE(ChartTank(chart, "44x27x60 (275 gal Vertical)"));
  EXPECT_EQ(chart.TankGrid.ColCount(), 2);
  EXPECT_EQ(chart.TankGrid.Cell(1, 0), "\"Nominal\"");
  EXPECT_EQ(chart.TankGrid.Cell(1, 14), "  73 ");
  EXPECT_EQ(chart.TankGrid.Cell(1, 46 - 1), " 275 ");
}

// Half an inch cuts to zero whole inches, so the full volume is 0 and scaling 275 by it divides by
// zero. By then the label and the column layout are already written, while the rows are not. The
// grid therefore keeps the 48 + 2 rows of the round tank before it, including 1018 gallons at
// depth 48.
TEST(BuildChart, ATankUnderOneInchStopsAfterTheLabelAndLayout) {
  ChartModel chart = ChartOf(PresetTanks[8]);
  chart.ScaledBox = false;  // the layout that the failing build will apply
  try {
    ChartTank(chart, "0.5x26x65 (275 gal Vertical)");
    ADD_FAILURE() << "built";
  } catch (const ZeroDivideError& error) {
    EXPECT_STREQ(error.what(), "Floating point division by zero");
  }
  EXPECT_EQ(chart.TankLbl, "275 gal Vertical (H:0.5 W:26.0 L:65.0)");
  EXPECT_EQ(chart.TankGrid.ColCount(), 2);
  EXPECT_EQ(chart.NominalCol, -1);
  EXPECT_EQ(chart.TankGrid.RowCount(), 50) << "rows of the previous chart";
  EXPECT_EQ(chart.TankGrid.Cell(1, 49), "1018 ");
}

TEST(BuildChart, ArithmeticErrorsOfTheVolumeEndTheBuild) {
  ChartModel chart = StartedChart();
  EXPECT_THROW(BuildChart(chart, 275, "275 gal Vertical", 44, 0, 60), InvalidOpError);
  EXPECT_THROW(BuildChart(chart, 275, "275 gal Flat", 0, 44, 60), InvalidOpError);
  // A zero capacity over a zero volume is an invalid operation, unlike 275 over zero, which raises
  // ZeroDivideError in the test above.
  EXPECT_THROW(BuildChart(chart, 0, "0 gal Flat", 0.5, 44, 60), InvalidOpError) << "0 / 0";
  EXPECT_THROW(BuildChart(chart, 275, "275 gal Flat", 50, 1e300, 1e300), InvalidOpError)
      << "gallons beyond any integer";
}

// The limit applies to whole inches: MaxChartDepth + 0.5 cuts back to MaxChartDepth and is
// charted, with two heading rows on top.
TEST(BuildChart, RefusesATankTooHighToChart) {
  ChartModel chart = StartedChart();
  EXPECT_THROW(BuildChart(chart, 275, "275 gal Vertical", MaxChartDepth + 1, 27, 60), Error);
  BuildChart(chart, 275, "275 gal Vertical", MaxChartDepth + 0.5, 27, 60);
  EXPECT_EQ(chart.TankGrid.RowCount(), MaxChartDepth + 2);
}

// The description and its capacity are converted before the label is touched, so the label of the
// first preset survives each failure. Conversion also comes before the check for a shown column,
// which is why the last call throws instead of returning nothing.
TEST(ChartTank, DecodingErrorsChangeNothing) {
  ChartModel chart = ChartOf(PresetTanks[0]);
  EXPECT_THROW(ChartTank(chart, "44x23x72 (50gal Flat)"), ConvertError);
  EXPECT_THROW(ChartTank(chart, "44X23x72 (275 gal Flat)"), ConvertError);
  chart.ActualBox = chart.ScaledBox = false;
  CapacityBoxClick(chart);
  EXPECT_THROW(ChartTank(chart, "44x23x72 (275 gal Flat"), ConvertError)
      << "a bad description is reported even with no column shown";
  EXPECT_EQ(chart.TankLbl, "275 gal Vertical (H:42.5 W:26.5 L:65.0)");
}

TEST(ChartTank, ChartsSmallCapacitiesThatTheDialogAccepts) {
  const ChartModel chart = ChartOf("20x10x30 (50 gal Vertical)");
  // Row 21 is depth 20, the last one, where the nominal figure equals the capacity.
  EXPECT_EQ(chart.TankGrid.Cell(2, 21), "  50 ");
}

TEST(BuildChart, WritesTheLabelWithTheUserSeparator) {
  // The separator has to be in force while the chart is built, since the label text is made then.
  // The preset itself is written with points and still decodes.
  DecimalSeparatorGuard comma(',');
  const ChartModel chart = ChartOf(PresetTanks[0]);
  EXPECT_EQ(chart.TankLbl, "275 gal Vertical (H:42,5 W:26,5 L:65,0)");
}

}  // namespace
}  // namespace kelvane
