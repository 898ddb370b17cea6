// SPDX-License-Identifier: MIT
#include "tank/table_tank.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tank/description.h"
#include "text/chars.h"
#include "tests/support/oval_reference.h"

namespace kelvane {
namespace {

struct Row {
  double depth;
  double volume;
};

// The CSV text of rows, each number in its shortest exact form.
std::string Csv(const std::vector<Row>& rows, const char* header = "depth,volume") {
  std::string text = std::string(header) + "\n";
  for (const Row& r : rows) text += ToChars(r.depth) + "," + ToChars(r.volume) + "\n";
  return text;
}

// Monotone tables the interpolant must follow without overshooting: flat
// stretches, sharp steps beside gentle slopes, rows unevenly spaced.
const struct {
  const char* name;
  std::vector<Row> rows;
} MonotoneTables[] = {
    {"two rows", {{0, 0}, {10, 40}}},
    {"flat at the bottom and the top", {{0, 0}, {1, 0}, {2, 0}, {3, 10}, {4, 20}, {5, 20}, {6, 20}}},
    {"a sharp step between gentle slopes", {{0, 0}, {1, 1}, {2, 2}, {3, 100}, {4, 101}, {5, 102}}},
    {"a flat stretch in the middle", {{0, 0}, {5, 30}, {6, 60}, {7, 60}, {8, 60}, {9, 90}, {14, 95}}},
    {"uneven spacing", {{0, 0}, {0.25, 0.1}, {0.5, 3}, {7, 4}, {7.5, 80}, {30, 81}, {30.0625, 200}}},
    {"oil held at depth 0", {{0, 12}, {2, 12}, {3, 40}, {40, 41}, {44, 275}}},
};

TEST(TableTank, NeverOvershootsAndNeverFalls) {
  for (const auto& t : MonotoneTables) {
    SCOPED_TRACE(t.name);
    const TableTank table = TableTank::FromCsv(Csv(t.rows), "t.csv", false);
    double previous = t.rows.front().volume;
    for (std::size_t k = 0; k + 1 < t.rows.size(); ++k) {
      const Row& a = t.rows[k];
      const Row& b = t.rows[k + 1];
      constexpr int Steps = 400;
      for (int i = 0; i <= Steps; ++i) {
        const double depth = a.depth + (b.depth - a.depth) * i / Steps;
        const double v = table.Gallons(depth);
        ASSERT_GE(v, a.volume) << "at " << depth;
        ASSERT_LE(v, b.volume) << "at " << depth;
        ASSERT_GE(v, previous) << "falls at " << depth;
        previous = v;
      }
    }
  }
}

TEST(TableTank, PassesThroughEveryRow) {
  for (const auto& t : MonotoneTables) {
    SCOPED_TRACE(t.name);
    const TableTank table = TableTank::FromCsv(Csv(t.rows), "t.csv", false);
    for (const Row& r : t.rows) EXPECT_EQ(table.Gallons(r.depth), r.volume) << "at " << r.depth;
    EXPECT_EQ(table.Height(), t.rows.back().depth);
    EXPECT_EQ(table.FullGallons(), t.rows.back().volume);
  }
}

// A vertical oval 44 high, 27 wide and 60 long, in fine steps.
double OvalGallons(double depth) { return test::OvalGallons(44, 27, 60, depth, 200000); }

TEST(TableTank, ReadsASmoothTankBetweenItsWholeInches) {
  std::vector<Row> rows;
  for (int inch = 0; inch <= 44; ++inch) rows.push_back({double(inch), OvalGallons(inch)});
  const TableTank table = TableTank::FromCsv(Csv(rows), "oval.csv", false);
  // Halfway between the rows, away from the first and last inch, where the
  // oval's width falls to nothing as a square root does and no cubic follows.
  double worst = 0, worstLinear = 0;
  for (int inch = 1; inch < 43; ++inch) {
    const double exact = OvalGallons(inch + 0.5);
    worst = std::max(worst, std::abs(table.Gallons(inch + 0.5) - exact));
    const double linear = (rows[inch].volume + rows[inch + 1].volume) / 2;
    worstLinear = std::max(worstLinear, std::abs(linear - exact));
  }
  // Far closer than straight lines between the rows.
  EXPECT_LT(worst, 0.02);
  EXPECT_GT(worstLinear, 0.05);
}

TEST(TableTank, MetricTableIsReadInCentimetresAndLitres) {
  const TableTank table =
      TableTank::FromCsv("depth_cm,volume_l\n0,0\n2.54,3.785411784\n5.08,7.570823568\n", "m.csv", true);
  EXPECT_NEAR(table.Height(), 2, 1e-12);
  EXPECT_NEAR(table.Gallons(1), 1, 1e-12);
  EXPECT_NEAR(table.FullGallons(), 2, 1e-12);
}

TEST(TableTank, RefusesADepthOutsideTheTable) {
  const TableTank table = TableTank::FromCsv("depth,volume\n0,0\n40,275\n", "t.csv", false);
  for (const double depth : {-0.5, 40.25}) {
    try {
      table.Gallons(depth);
      ADD_FAILURE() << depth;
    } catch (const RangeError& error) {
      EXPECT_NE(std::string(error.what()).find("from 0 to 40 in"), std::string::npos) << error.what();
    }
  }
}

// The description labels the chart and scales its nominal column at the
// table's last whole inch; it must be at least as high as the table.
TEST(TableModel, TakesLabelAndNominalFromTheDescription) {
  const TableTank table =
      TableTank::FromCsv("depth,volume\n0,0\n10,50\n20,150\n30,220\n40.5,260\n", "t.csv", false);
  const TankValues tank = DecodeTank("42.5x26.5x65 (275 gal Vertical)");
  const TankModel model = TableModel(table, tank, "t.csv");
  const TankChart chart = InchChart(model, 275);
  EXPECT_EQ(chart.label, "275 gal Vertical (H:42.5 W:26.5 L:65.0)");
  ASSERT_EQ(chart.rows.size(), 40u);
  const double scale = 275 / table.Gallons(40);
  for (const GaugeRow& row : chart.rows) {
    SCOPED_TRACE(row.depth);
    EXPECT_EQ(row.actual, table.Gallons(row.depth));
    EXPECT_DOUBLE_EQ(row.nominal, row.actual * scale);
    EXPECT_DOUBLE_EQ(row.percentFull, 100 * row.actual / 260);
  }
  EXPECT_DOUBLE_EQ(chart.rows[39].nominal, 275);
  EXPECT_NEAR(DepthForVolume(model, 275, 150, false, false), 20, 1e-9);
  // Between rows: the depth at which the table itself holds 100 gal, by a
  // bisection of the test's own.
  double lo = 10, hi = 20;
  for (int i = 0; i < 100; ++i) (table.Gallons((lo + hi) / 2) < 100 ? lo : hi) = (lo + hi) / 2;
  EXPECT_NEAR(DepthForVolume(model, 275, 100, false, false), lo, 1e-9);

  try {
    TableModel(table, DecodeTank("40x26.5x65 (275 gal Vertical)"), "t.csv");
    ADD_FAILURE() << "a table deeper than the tank";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "t.csv: the table runs to 40.5 in, deeper than the tank's height of 40 in");
  }
}

}  // namespace
}  // namespace kelvane
