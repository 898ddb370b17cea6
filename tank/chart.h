// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "grid/string_grid.h"
#include "tank/description.h"
#include "tank/gauge.h"

namespace kelvane {

// What the capacity chart reads and writes of the main window: the two column
// check boxes, the column state, the description label and the chart grid.
struct ChartModel {
  ChartModel();

  bool ActualBox = true;  // "Show actual gallons for given dimensions"
  bool ScaledBox = true;  // "Show gallons scaled to nominal total capacity"
  // Grid column (1 or 2) of each gallon figure, or -1 when it is not shown.
  int ActualCol = -1;
  int NominalCol = -1;
  std::string TankLbl = "TankLbl";
  StringGrid TankGrid;
};

// The chart grid as the main window designs it, in design pixels (120 per
// inch): 3 columns of 100 pixels, rows of 24, one fixed column and two fixed
// rows, Arial with a character height of 17.
StringGrid NewTankGrid();

// Writes the depth column's two heading cells; done once at start-up.
void WriteDepthHeadings(StringGrid& grid);

// Lays out the gallon columns from the two check boxes: sets ActualCol,
// NominalCol, the column count and the gallon headings. Writes no figures and
// clears no cells.
void CapacityBoxClick(ChartModel& chart);

// Writes the gallon figures of a whole-inch chart into the grid: one row per
// depth, in the columns the layout chose, rounded half to even.
void WriteChartRows(ChartModel& chart, const TankChart& numbers);

// Writes the label, lays out the columns and fills one row per whole inch of
// height. A tank under one inch high throws ZeroDivideError after the label
// and the layout have changed, with the rows untouched; so does a tank too
// high to chart (MaxChartDepth), with Error.
void BuildChart(ChartModel& chart, int nominal, const TankValues& tank);

// The same for a tank given by its parenthesised text and dimensions; the
// shape and the options are read from the text and checked as DecodeTank does.
void BuildChart(ChartModel& chart, int nominal, std::string_view parenText, double height,
                double width, double length);

// The tank-selection step without its picture: decodes the description, reads
// its nominal capacity and builds the chart when a gallon column is shown.
// Returns the decoded tank when a chart was built, and nothing, changing
// nothing, when neither column is shown. Decoding errors propagate before
// anything changes.
std::optional<TankValues> ChartTank(ChartModel& chart, std::string_view description);

// A whole-inch chart as the main window's grid shows it with these columns:
// the view the tool prints and lays out on pages.
ChartModel ChartView(const TankChart& numbers, bool actual, bool nominal);

}  // namespace kelvane
