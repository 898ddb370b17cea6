// SPDX-License-Identifier: MIT
// The chart as "Chart options" chooses it: its columns, headings, depths,
// figures and column widths, checked against the tank's geometry worked out
// here; and the default choice, which is the whole-inch chart of old.
#include "tank/chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "gfx/font_metrics.h"
#include "tank/description.h"
#include "tank/presets.h"
#include "tests/support/number_settings_guard.h"
#include "tests/tank/reference_volume.h"
#include "text/error.h"

namespace kelvane {
namespace {

using Texts = std::vector<std::string>;

// The shape every view is checked on: an upright oval, 44 x 27 x 60 inches.
const char* const Tank = "44x27x60 (275 gal Vertical)";
// The same measures, in inches, as the text in Tank above. They are kept here as numbers so the
// reference figures don't depend on the decoder under test; change both together, along with the
// row counts in ViewCases and the expected label.
constexpr long double Height = 44, Width = 27, Length = 60;
constexpr int Nominal = 275;
constexpr long double LitresPerGallon = 3.785411784L;
constexpr long double CmPerInch = 2.54L;

// A depth past the top counts as a full tank, because the depth is clamped to Height before the
// reference formula sees it.
long double RefGallons(long double inches) {
  return reference::Gallons(Height, Width, Length, std::min(inches, Height));
}

// "%4d " of the nearest whole number; empty where exact arithmetic puts the
// figure so near a half that the last bits decide.
std::string VolumeText(long double v) {
  // Measures how far the fraction lies from one half: 12.5000004 gives 4e-7 and so an empty
  // string, which the caller takes as "don't compare"; 12.51 is well clear and is compared.
  if (std::fabs(v - std::floor(v) - 0.5L) < 1e-6L) return "";
  char text[32];
  // Four places and a trailing blank are part of the cell's text, so 7 must read as three blanks,
  // the digit and one more blank.
  std::snprintf(text, sizeof text, "%4lld ", static_cast<long long>(std::llround(v)));
  return text;
}

// One decimal is shown, so the near-half test works on tenths: 33.35 becomes 333.5 and is left
// out, while 33.34 gives "33.3%". The text is written with a point, which is why the tests using
// it set the separator to '.' first.
std::string PercentText(long double p) {
  if (std::fabs(p * 10 - std::floor(p * 10) - 0.5L) < 1e-6L) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.1Lf%%", p);
  return text;
}

// Builds a chart by the window's route. Boxes and choices go into the model before the heading,
// layout and tank calls, which get no other word of them. A tank that fails to chart is reported
// but doesn't stop the test, so the model comes back either way.
ChartModel ChosenView(const ChartChoices& choices, bool actual, bool nominal) {
  ChartModel chart;
  chart.ActualBox = actual;
  chart.ScaledBox = nominal;
  chart.Choices = choices;
  WriteDepthHeadings(chart.TankGrid, choices.metric);
  CapacityBoxClick(chart);
  EXPECT_TRUE(ChartTank(chart, Tank).has_value());
  return chart;
}

Texts Row(const StringGrid& grid, int row) {
  Texts texts;
  for (int col = 0; col < grid.ColCount(); ++col) texts.push_back(grid.Cell(col, row));
  return texts;
}

// One combination of choices and boxes, with the grid it must give. The two heading rows are
// listed apart and not counted in rows.
struct ViewCase {
  const char* name;
  ChartChoices choices;
  bool actual, nominal;
  Texts heading, unit;
  // Whole steps that fit in the height: 44 inches at 0.125 give 352. In centimetres the height is
  // 44 * 2.54 = 111.76, so a step of 1 gives 111 rows, 0.5 gives 223 and 0.2 gives 558; the
  // remainder gets no row.
  int rows;
  std::vector<std::pair<int, const char*>> depths;  // step number, depth cell
};

// The braces fill ChartChoices by position: step, metric, percent, room, fractions. Reordering its
// fields would silently change what these cases ask for. Fractions are expected in lowest terms,
// with whole inches split off: step 6 of a sixteenth is 3/8, and step 199 is 199/16 = 12 7/16.
const ViewCase ViewCases[] = {
    {"default", {}, true, true,
     {"Depth", "\"Actual\"", "\"Nominal\""}, {"in inches", "Gallons", "Gallons"}, 44,
     {{1, "1\""}, {44, "44\""}}},
    {"half inch in decimals", {0.5}, true, true,
     {"Depth", "\"Actual\"", "\"Nominal\""}, {"in inches", "Gallons", "Gallons"}, 88,
     {{1, "0.5\""}, {3, "1.5\""}, {88, "44\""}}},
    {"eighths as fractions", {0.125, false, false, false, true}, true, true,
     {"Depth", "\"Actual\"", "\"Nominal\""}, {"in inches", "Gallons", "Gallons"}, 352,
     {{1, "1/8\""}, {4, "1/2\""}, {8, "1\""}, {11, "1 3/8\""}, {352, "44\""}}},
    {"sixteenths as fractions", {0.0625, false, false, false, true}, false, true,
     {"Depth", "\"Nominal\""}, {"in inches", "Gallons"}, 704,
     {{1, "1/16\""}, {6, "3/8\""}, {199, "12 7/16\""}, {704, "44\""}}},
    {"whole inches as fractions", {1, false, false, false, true}, true, true,
     {"Depth", "\"Actual\"", "\"Nominal\""}, {"in inches", "Gallons", "Gallons"}, 44,
     {{12, "12\""}}},
    {"quarters with percent", {0.25, false, true}, true, true,
     {"Depth", "\"Actual\"", "\"Nominal\"", "Percent"}, {"in inches", "Gallons", "Gallons", "full"},
     176, {{1, "0.25\""}}},
    {"room for both", {1, false, false, true}, true, true,
     {"Depth", "\"Actual\"", "\"Nominal\"", "Room \"Actual\"", "Room \"Nominal\""},
     {"in inches", "Gallons", "Gallons", "Gallons", "Gallons"}, 44, {{1, "1\""}}},
    {"everything, actual only", {0.125, false, true, true, true}, true, false,
     {"Depth", "\"Actual\"", "Percent", "Room \"Actual\""},
     {"in inches", "Gallons", "full", "Gallons"}, 352, {{3, "3/8\""}}},
    {"nominal only with room", {1, false, false, true}, false, true,
     {"Depth", "\"Nominal\"", "Room \"Nominal\""}, {"in inches", "Gallons", "Gallons"}, 44, {}},
    {"centimetres", {1, true}, true, true,
     {"Depth", "\"Actual\"", "\"Nominal\""}, {"in cm", "Litres", "Litres"}, 111,
     {{1, "1 cm"}, {111, "111 cm"}}},
    {"fifths of a cm, all columns, fractions left to inches", {0.2, true, true, true, true}, true,
     true, {"Depth", "\"Actual\"", "\"Nominal\"", "Percent", "Room \"Actual\"", "Room \"Nominal\""},
     {"in cm", "Litres", "Litres", "full", "Litres", "Litres"}, 558,
     {{3, "0.6 cm"}, {558, "111.6 cm"}}},
    {"half centimetres", {0.5, true}, true, false,
     {"Depth", "\"Actual\""}, {"in cm", "Litres"}, 223, {{1, "0.5 cm"}, {223, "111.5 cm"}}},
};

TEST(ChartChoices, EachViewHasItsColumnsHeadingsAndDepths) {
  DecimalSeparatorGuard point('.');
  for (const ViewCase& c : ViewCases) {
    SCOPED_TRACE(c.name);
    const ChartModel chart = ChosenView(c.choices, c.actual, c.nominal);
    const StringGrid& grid = chart.TankGrid;
    EXPECT_EQ(Row(grid, 0), c.heading);
    EXPECT_EQ(Row(grid, 1), c.unit);
    EXPECT_EQ(grid.RowCount(), c.rows + 2);
    for (const auto& [step, text] : c.depths) {
      EXPECT_EQ(grid.Cell(0, step + 1), text) << step;
    }
    // In centimetres the label gives them, each with its unit: 44 in =
    // 111.76 cm, 27 in = 68.58 cm, 60 in = 152.4 cm.
    EXPECT_EQ(chart.TankLbl, c.choices.metric
                                 ? "275 gal Vertical (H:111.8 cm W:68.6 cm L:152.4 cm)"
                                 : "275 gal Vertical (H:44.0 W:27.0 L:60.0)");
  }
}

// Every figure column at a few depths, from the geometry in inches and the
// unit's own factors.
TEST(ChartChoices, FiguresAgreeWithTheGeometry) {
  DecimalSeparatorGuard point('.');
  const long double full = RefGallons(Height);
  // The factor that makes the volume at the last whole inch equal the nominal 275 gallons. The
  // height here is a whole number, so this is also the full volume.
  const long double scale = Nominal / RefGallons(std::trunc(Height));
  for (const ViewCase& c : ViewCases) {
    SCOPED_TRACE(c.name);
    const ChartModel chart = ChosenView(c.choices, c.actual, c.nominal);
    const StringGrid& grid = chart.TankGrid;
    const long double perInch = c.choices.metric ? CmPerInch : 1;
    const long double perGallon = c.choices.metric ? LitresPerGallon : 1;
    // The first step, a third of the way, just past the middle and the last: for 44 rows these are
    // 1, 14, 23 and 44.
    for (const int k : {1, c.rows / 3, c.rows / 2 + 1, c.rows}) {
      SCOPED_TRACE(k);
      // Steps are in the chart's unit but the reference wants inches: step 223 of half a
      // centimetre is 111.5 cm, or about 43.9 inches.
      const long double gallons = RefGallons(k * static_cast<long double>(c.choices.step) / perInch);
      // Volumes are converted to the chart's unit last, after any nominal scaling. Percent is a
      // ratio and needs neither factor.
      std::vector<std::pair<int, std::string>> expected = {
          {chart.ActualCol, VolumeText(gallons * perGallon)},
          {chart.NominalCol, VolumeText(gallons * scale * perGallon)},
          {chart.PercentCol, PercentText(100 * gallons / full)},
          {chart.RoomActualCol, VolumeText((full - gallons) * perGallon)},
          {chart.RoomNominalCol, VolumeText((full - gallons) * scale * perGallon)},
      };
      for (const auto& [col, text] : expected) {
        // A column that isn't shown has the number -1, and column 0 holds the depths, so only
        // positive numbers name a figure column. Empty texts are the ones too near a half to call.
        if (col > 0 && !text.empty()) {
          EXPECT_EQ(grid.Cell(col, k + 1), text) << "column " << col;
        }
      }
    }
  }
}

TEST(ChartChoices, ColumnsAreAsWideAsTheirWidestText) {
  DecimalSeparatorGuard point('.');
  for (const ViewCase& c : ViewCases) {
    SCOPED_TRACE(c.name);
    // The reference binds to a member of the returned model, which keeps the whole temporary alive
    // for the reference's scope. It would dangle if a function handed out the grid by reference.
    const StringGrid& grid = ChosenView(c.choices, c.actual, c.nominal).TankGrid;
    for (int col = 0; col < grid.ColCount(); ++col) {
      int widest = 0;
      for (int row = 0; row < grid.RowCount(); ++row) {
        widest = std::max(widest, TextWidth(grid.font, grid.Cell(col, row)));
      }
      // The text starts 2 pixels in, and as much is left on its right.
      EXPECT_GE(grid.ColWidth(col), widest + 4) << "column " << col;
      EXPECT_GE(grid.ColWidth(col), 100) << "never narrower than designed";
      if (widest + 4 > 100) {
        // Beyond the designed width the fit must be exact: a widest text of 97 pixels gives 101.
        // Below it only the minimum of 100 is asked for.
        EXPECT_EQ(grid.ColWidth(col), widest + 4) << "column " << col;
      }
    }
  }
  // The room headings do not fit the designed width.
  const StringGrid& room = ChosenView({1, false, false, true}, true, true).TankGrid;
  EXPECT_GT(room.ColWidth(4), 100);
}

// A figure wider than the designed column widens it, with the default choices
// too, so that neither the grid nor the pages cut it off; the columns that fit
// keep the designed width.
TEST(ChartChoices, AFigureWiderThanItsColumnWidensIt) {
  DecimalSeparatorGuard point('.');
  const TankValues tank = DecodeTank("100000x100000x100000 (9999999 gal Round)");
  const ChartModel chart = ChartView(InchChart(tank, 9999999), true, true);
  const StringGrid& grid = chart.TankGrid;
  // Full, a cylinder of radius 50000 in and length 100000 in: 13 digits.
  const double full = std::acos(-1.0) * 50000.0 * 50000.0 * 100000.0 / 231;
  const std::string last = grid.Cell(1, grid.RowCount() - 1);
  EXPECT_EQ(last, std::to_string(std::llround(full)) + " ");
  ASSERT_EQ(last.size(), 14u);
  // Liberation Sans at 17 pixels an em, each advance a whole pixel: a digit
  // 1139/2048 em, a blank 569/2048; then 2 pixels each side.
  const double digit = std::round(1139 * 17.0 / 2048), blank = std::round(569 * 17.0 / 2048);
  EXPECT_EQ(grid.ColWidth(1), 13 * digit + blank + 4);
  EXPECT_EQ(grid.ColWidth(0), 100);
  EXPECT_EQ(grid.ColWidth(2), 100);
}

// The default choice builds the grid the tool prints and pages record, cell
// for cell and width for width, also after other choices were shown.
TEST(ChartChoices, DefaultIsTheWholeInchChart) {
  DecimalSeparatorGuard point('.');
  for (const char* description : PresetTanks) {
    SCOPED_TRACE(description);
    for (const auto& [actual, nominal] : {std::pair{true, true}, {true, false}, {false, true}}) {
      const TankValues tank = DecodeTank(description);
      // The expected grid is put together straight from the inch figures, without the layout and
      // tank calls that the other chart goes through.
      const ChartModel expected =
          ChartView(InchChart(tank, NominalCapacity(tank.paren)), actual, nominal);

      // First a chart whose second column is a wide room column.
      ChartModel chart;
      chart.ActualBox = false;
      chart.Choices = {0.2, true, false, true, true};
      WriteDepthHeadings(chart.TankGrid, true);
      CapacityBoxClick(chart);
      ASSERT_TRUE(ChartTank(chart, description));
      // Makes sure column 2 really was widened; otherwise the width check below couldn't show that
      // the default view resets it.
      ASSERT_GT(chart.TankGrid.ColWidth(2), 100);
      chart.ActualBox = actual;
      chart.ScaledBox = nominal;
      chart.Choices = {};
      WriteDepthHeadings(chart.TankGrid);
      CapacityBoxClick(chart);
      ASSERT_TRUE(ChartTank(chart, description));

      const StringGrid& a = chart.TankGrid;
      const StringGrid& b = expected.TankGrid;
      ASSERT_EQ(a.ColCount(), b.ColCount());
      ASSERT_EQ(a.RowCount(), b.RowCount());
      for (int col = 0; col < a.ColCount(); ++col) {
        // The fixed 100 is checked as well as the other grid's width, since two equally wrong
        // grids would agree with each other.
        EXPECT_EQ(a.ColWidth(col), 100);
        EXPECT_EQ(a.ColWidth(col), b.ColWidth(col));
        for (int row = 0; row < a.RowCount(); ++row) {
          ASSERT_EQ(a.Cell(col, row), b.Cell(col, row)) << col << "," << row;
        }
      }
      EXPECT_EQ(chart.TankLbl, expected.TankLbl);
      EXPECT_EQ(chart.PercentCol, -1);
      EXPECT_EQ(chart.RoomActualCol, -1);
      EXPECT_EQ(chart.RoomNominalCol, -1);
    }
  }
}

TEST(ChartChoices, ViewOfTheChosenNumbersIsTheWindowsGrid) {
  DecimalSeparatorGuard point('.');
  // Every optional column and fractions are on, so the comparison covers all the columns.
  const ChartChoices choices{0.125, false, true, true, true};
  const ChartModel built = ChosenView(choices, true, true);
  const TankValues tank = DecodeTank(Tank);
  const ChartModel view = ChartView(ChosenChart(tank, Nominal, choices), true, true, choices);
  ASSERT_EQ(view.TankGrid.RowCount(), built.TankGrid.RowCount());
  for (int row = 0; row < view.TankGrid.RowCount(); ++row) {
    ASSERT_EQ(Row(view.TankGrid, row), Row(built.TankGrid, row)) << row;
  }
}

TEST(ChartChoices, DepthsAndPercentUseTheUserSeparator) {
  DecimalSeparatorGuard comma(',');
  const ChartModel chart = ChosenView({0.5, true, true}, true, false);
  // Row 2 is the first step, half a centimetre.
  EXPECT_EQ(chart.TankGrid.Cell(0, 2), "0,5 cm");
  EXPECT_NE(chart.TankGrid.Cell(chart.PercentCol, 2).find(','), std::string::npos);
  EXPECT_EQ(StepCaption(0.2, true), "0,2 cm");
  // Inch captions are fractions, so the comma has nothing to change in them.
  EXPECT_EQ(StepCaption(0.0625, false), "1/16\"");
}

// A fine step on a high tank is refused before a volume is worked out: the
// label and the layout change as for any failing build, the rows stay.
TEST(ChartChoices, RefusesAChartOfTooManyRows) {
  ChartModel chart = ChosenView({}, true, true);
  chart.Choices = {0.0625, false, false, false, true};
  TankValues highest = DecodeTank("6250x27x60 (275 gal Vertical)");
  // 6250 inches at 16 steps an inch are exactly 100000 rows, the most allowed. One sixteenth more,
  // which a double holds exactly, makes the first count that is refused.
  EXPECT_EQ(ChartRowCount(highest, chart.Choices), MaxChartRows);
  highest.height = 6250.0625;
  EXPECT_EQ(ChartRowCount(highest, chart.Choices), MaxChartRows + 1);
  // Caught by hand rather than with EXPECT_THROW, because the wording is checked too.
  try {
    BuildChart(chart, 275, highest);
    ADD_FAILURE() << "built";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(),
                 "Chart too long to show: 100001 rows at a step of 1/16\", at most 100000. "
                 "Choose a larger step in Chart options");
  }
  // 44 steps and two heading rows, so the last depth is in row 45.
  EXPECT_EQ(chart.TankGrid.RowCount(), 46) << "rows of the previous chart";
  EXPECT_EQ(chart.TankGrid.Cell(0, 45), "44\"");
  // The highest tank charted at all still is, at a step that keeps it short.
  highest.height = MaxChartDepth + 0.5;
  EXPECT_EQ(ChartRowCount(highest, {}), MaxChartRows);
  // Counting alone doesn't refuse a long chart: 100000.5 inches in halves are 200001 rows,
  // returned without an error. The row limit is applied when the chart is built, whereas a height
  // beyond the depth limit already throws here.
  EXPECT_EQ(ChartRowCount(highest, {0.5}), 2 * MaxChartRows + 1);
  highest.height = MaxChartDepth + 1;
  EXPECT_THROW(ChartRowCount(highest, {0.5}), Error) << "too high to chart at any step";
}

TEST(ChartChoices, StepsOfEachUnit) {
  Texts inches, cm;
  for (const ChartStep& s : ChartSteps(false)) inches.push_back(s.key);
  for (const ChartStep& s : ChartSteps(true)) cm.push_back(s.key);
  EXPECT_EQ(inches, (Texts{"1", "1/2", "1/4", "1/8", "1/16"}));
  EXPECT_EQ(cm, (Texts{"1", "0.5", "0.2"}));
  for (const ChartStep& s : ChartSteps(false)) {
    // Works the step out of its own key: "1/8" has a slash at index 1, so the text from index 2
    // gives 8 and 1.0 / 8 = 0.125; "1" is read whole. The inch steps are powers of two, so exact
    // equality holds.
    EXPECT_EQ(s.step, 1.0 / std::stoi(std::string(s.key).substr(s.key[1] == '/' ? 2 : 0)));
  }
}

}  // namespace
}  // namespace kelvane
