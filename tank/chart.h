// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "grid/string_grid.h"
#include "tank/description.h"
#include "tank/gauge.h"

namespace kelvane {

// How the chart is shown, as "Chart options" chooses it. The default is the
// whole-inch chart in gallons with no further column.
struct ChartChoices {
  double step = 1;         // inches, or centimetres when metric: one of ChartSteps(metric)
  bool metric = false;     // depths in centimetres, volumes in litres
  bool percent = false;    // a column of how full the tank is
  bool room = false;       // for each volume column, what the tank takes to be full
  bool fractions = false;  // inch depths as fractions (12 3/8"); centimetres stay decimal

  bool operator==(const ChartChoices&) const = default;
};

// A step the chart offers: its length in its unit and the key it is kept
// under in the settings ("1/8", "0.5").
struct ChartStep {
  double step;
  const char* key;
};

// The steps offered in a unit, the coarsest first: 1, 1/2, 1/4, 1/8 and 1/16
// inch; 1, 0.5 and 0.2 cm.
std::span<const ChartStep> ChartSteps(bool metric);

// A step as a person reads it: 1/8" or 0.5 cm (the user's separator).
std::string StepCaption(double step, bool metric);

// The most rows the window's chart is built with: as many as the whole-inch
// chart of the highest tank it charts. A finer step on a high tank would
// otherwise keep the window busy for minutes and hold gigabytes of cells.
inline constexpr std::int64_t MaxChartRows = MaxChartDepth;

// The rows of a stepped chart of a tank `heightInches` high: one every `step`
// (inches, or centimetres when metric) up to the height, as SteppedChart
// builds them.
std::int64_t StepRowCount(double heightInches, double step, bool metric);

// What a chart of too many rows is told, the window and the tool alike:
// "Chart too long to show: 1600000 rows at a step of 1/16\", at most 100000".
// Each says after it how to choose otherwise.
std::string ChartTooLongText(std::int64_t rows, double step, bool metric, std::int64_t limit);

// The rows the chosen chart of a tank has; a tank too high to chart throws
// Error as BuildChart does.
std::int64_t ChartRowCount(const TankValues& tank, const ChartChoices& choices);

// The chart's numbers as chosen: the whole-inch chart for a step of one inch,
// the stepped chart (MakeChart) otherwise. A chart of more than MaxChartRows
// rows throws Error saying so before any volume is worked out.
TankChart ChosenChart(const TankValues& tank, int nominal, const ChartChoices& choices);

// What the capacity chart reads and writes of the main window: the two column
// check boxes, the chart choices, the column state, the description label and
// the chart grid.
struct ChartModel {
  ChartModel();

  bool ActualBox = true;  // "Show actual gallons for given dimensions"
  bool ScaledBox = true;  // "Show gallons scaled to nominal total capacity"
  ChartChoices Choices;
  // Grid column (1 or 2) of each gallon figure, or -1 when it is not shown.
  int ActualCol = -1;
  int NominalCol = -1;
  // Grid columns of the chosen extra figures, after the gallon columns, or -1.
  int PercentCol = -1;
  int RoomActualCol = -1;
  int RoomNominalCol = -1;
  std::string TankLbl = "TankLbl";
  StringGrid TankGrid;
};

// The chart grid as the main window designs it, in design pixels (120 per
// inch): 3 columns of 100 pixels, rows of 24, one fixed column and two fixed
// rows, Arial with a character height of 17.
StringGrid NewTankGrid();

// Writes the depth column's two heading cells ("Depth", "in inches" or, in
// centimetres, "in cm"); done at start-up and when the unit changes.
void WriteDepthHeadings(StringGrid& grid, bool metric = false);

// Lays out the gallon columns from the two check boxes: sets ActualCol,
// NominalCol, the column count and the gallon headings. With a gallon column
// shown, the chosen percent and room columns follow them, and litres are
// headed "Litres". Writes no figures and clears no cells. Each column is as
// wide as its widest text needs, and never narrower than the design width (the
// designed tanks' charts keep the design width throughout).
void CapacityBoxClick(ChartModel& chart);

// Writes the figures of a chart into the grid: one row per depth, in the
// columns the layout chose, volumes rounded half to even, depths in the
// chosen form.
void WriteChartRows(ChartModel& chart, const TankChart& numbers);

// The chart's label for these choices: ChartLabel in inches; in centimetres
// the dimensions in centimetres, each followed by " cm".
std::string ChosenChartLabel(const TankValues& tank, const ChartChoices& choices);

// Writes the label, lays out the columns and fills one row per step of
// height (per whole inch by default). A tank under one inch high throws
// ZeroDivideError after the label and the layout have changed, with the rows
// untouched; so do a tank too high to chart (MaxChartDepth) and a chart of
// too many rows (MaxChartRows), with Error.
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

// A chart as the main window's grid shows it with these columns and choices;
// the numbers are ChosenChart's for the same choices.
ChartModel ChartView(const TankChart& numbers, bool actual, bool nominal,
                     const ChartChoices& choices);

}  // namespace kelvane
