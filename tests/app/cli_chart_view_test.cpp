// SPDX-License-Identifier: MIT
// The main window's chart with the choices of "Chart options" shows what the
// tool's chart prints with the same options: headings, depths and figures.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tank/chart.h"
#include "tank/description.h"
#include "tests/app/cli_run.h"
#include "tests/support/number_settings_guard.h"

namespace kelvane {
namespace {

using test::Cli;
using test::CliRun;
using test::Lines;

// The label, then every grid row with its cells joined by tabs.
std::vector<std::string> GridLines(const ChartModel& chart) {
  // The label comes first because the tool's output is expected to start with it.
  std::vector<std::string> lines = {chart.TankLbl};
  const StringGrid& grid = chart.TankGrid;
  for (int row = 0; row < grid.RowCount(); ++row) {
    std::string line;
    // The tab precedes each cell but the first, so empty cells keep their place in the line.
    for (int col = 0; col < grid.ColCount(); ++col) line += (col ? "\t" : "") + grid.Cell(col, row);
    lines.push_back(line);
  }
  return lines;
}

// options and choices state the same request twice, once as tool arguments and once for the view,
// so they must be changed together: "--step 1/8" goes with 0.125, and "--columns actual" with
// nominal set to false.
struct ViewCase {
  const char* name;
  const char* description;
  std::vector<std::string> options;
  ChartChoices choices;
  bool actual, nominal;
};

// The step is in the chart's own unit: 0.5 beside "--metric" means half a centimetre, not half an
// inch.
const ViewCase ViewCases[] = {
    {"eighths, percent and room", "42.5x26.5x65 (275 gal Vertical)",
     {"--step", "1/8", "--percent", "--ullage"}, {0.125, false, true, true}, true, true},
    {"half centimetres, actual only", "48x48x130 (1000 gal Round)",
     {"--metric", "--step", "0.5", "--percent", "--ullage", "--columns", "actual"},
     {0.5, true, true, true}, true, false},
    {"fifths of a centimetre, nominal", "27x44x60 (275 gal Flat)",
     {"--metric", "--step", "0.2", "--ullage", "--columns", "nominal"}, {0.2, true, false, true},
     false, true},
    {"sixteenths of a pitched tank", "48x48x130 (1000 gal Round, pitch 1/4, stick 20)",
     {"--step", "1/16", "--percent"}, {0.0625, false, true}, true, true},
};

TEST(ChartView, ShowsWhatTheToolPrints) {
  // The tool's run and the view are both made under the same separator, so a point on one side and
  // a comma on the other would fail.
  for (const char separator : {'.', ','}) {
    DecimalSeparatorGuard locale(separator);
    for (const ViewCase& c : ViewCases) {
      SCOPED_TRACE(std::string(c.name) + " with '" + separator + "'");
      std::vector<std::string> args = {"chart", c.description};
      args.insert(args.end(), c.options.begin(), c.options.end());
      const CliRun run = Cli(args);
      // A failed run ends the test with the tool's message instead of comparing its output.
      ASSERT_EQ(run.status, 0) << run.err;
      const TankValues tank = DecodeTank(c.description);
      const ChartModel view = ChartView(ChosenChart(tank, NominalCapacity(tank.paren), c.choices),
                                        c.actual, c.nominal, c.choices);
      // Whole vectors are compared, so a missing or extra row fails as well as a differing figure.
      EXPECT_EQ(GridLines(view), Lines(run.out));
    }
  }
}

}  // namespace
}  // namespace kelvane
