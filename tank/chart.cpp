// SPDX-License-Identifier: MIT
#include "tank/chart.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "gfx/font_metrics.h"
#include "tank/gauge.h"
#include "text/error.h"
#include "text/number_format.h"
#include "text/rounding.h"

namespace kelvane {

namespace {
// Fills a string grid with a tank's depth chart, one row per step of depth, with volume, percent
// and room columns beside it. BuildChart sets the label, has CapacityBoxClick lay out the columns,
// gets the figures from ChosenChart and hands them to WriteChartRows; ChartView takes the same
// route with figures already worked out. The steps share the ChartModel, whose column indexes are
// above 0 only while that column is shown. Columns must therefore be laid out before rows are
// written, and widths fitted after the text is in place.
const char* const DepthHeading = "Depth";
const char* const InchesHeading = "in inches";
const char* const CentimetresHeading = "in cm";
const char* const ActualHeading = "\"Actual\"";
const char* const NominalHeading = "\"Nominal\"";
const char* const GallonsHeading = "Gallons";
const char* const LitresHeading = "Litres";
const char* const PercentHeading = "Percent";
const char* const FullHeading = "full";
const char* const RoomActualHeading = "Room \"Actual\"";
const char* const RoomNominalHeading = "Room \"Nominal\"";
constexpr int FirstDepthRow = 2;  // depth d stands in row d + 1

// The grid view and grid printing draw a cell's text this far inside its left
// edge (grid pixels); a fitted column leaves as much again on its right.
constexpr int TextInset = 2;

// A step count this close below a whole number reaches it, as the stepped
// chart counts its rows.
constexpr double StepTolerance = 1e-9;

// StepCaption finds a step here by exact comparison, which works because these fractions are
// powers of two and exact in binary.
constexpr std::array<ChartStep, 5> InchSteps{{
    {1, "1"}, {0.5, "1/2"}, {0.25, "1/4"}, {0.125, "1/8"}, {0.0625, "1/16"}}};
constexpr std::array<ChartStep, 3> CentimetreSteps{{{1, "1"}, {0.5, "0.5"}, {0.2, "0.2"}}};

bool Default(const ChartChoices& choices) { return choices == ChartChoices{}; }

// Any departure from the default choices, even one that only adds a column, leaves the first
// branch and gives the depth a unit or fraction form. The cast in that branch drops any fraction
// of the depth.
std::string DepthCell(const ChartChoices& choices, double depth) {
  if (Default(choices)) return FormatDepthCell(static_cast<int>(depth));
  if (choices.metric) return FloatToStr(depth) + " cm";
  if (choices.fractions) return FormatInchFraction(depth);
  return FloatToStr(depth) + "\"";
}

std::string VolumeCell(double volume) { return FormatGallonCell(RoundHalfEven(volume)); }

// Text widths in a font, quick for the plain ASCII of the chart's cells: the
// same sums of advances as TextWidth, from one table.
class TextMeasure {
 public:
  // Keeps a reference to the font, so the font must outlive this object. Width looks advances up
  // by c - FirstAscii, so the string has to run in character order: 'A' (65) is entry 65 - 32 =
  // 33.
  explicit TextMeasure(const Font& font) : font_(font) {
    std::string printable;
    for (char c = FirstAscii; c <= LastAscii; ++c) printable += c;
    advances_ = CharAdvances(font, printable);
  }

  int Width(const std::string& text) const {
    long long width = 0;
    for (const char c : text) {
      // One character outside the table sends the whole text to TextWidth and drops the partial
      // sum. Bytes above 127 are caught whether char is signed or not.
      if (c < FirstAscii || c > LastAscii) return TextWidth(font_, text);
      width += advances_[static_cast<std::size_t>(c - FirstAscii)];
    }
    return static_cast<int>(std::min<long long>(width, INT_MAX));
  }

 private:
  static constexpr char FirstAscii = ' ';
  static constexpr char LastAscii = '~';
  const Font& font_;
  std::vector<int> advances_;
};

// Every column as wide as the widest of its texts needs, never narrower than
// the design width. The designed tanks' texts all fit the design width, so
// their columns keep it; a figure of a huge tank widens its column rather
// than be cut off in the grid and on the pages.
void FitColumnWidths(ChartModel& chart) {
  StringGrid& grid = chart.TankGrid;
  const TextMeasure measure(grid.font);
  for (int col = 0; col < grid.ColCount(); ++col) {
    int width = grid.DefaultColWidth;
    for (int row = 0; row < grid.RowCount(); ++row) {
      width = std::max(width, measure.Width(grid.Cell(col, row)) + 2 * TextInset);
    }
    grid.SetColWidth(col, width);
  }
}

// The percent and room columns after the gallon columns, and the volume unit
// of the headings.
void LayOutChosenColumns(ChartModel& chart) {
  StringGrid& grid = chart.TankGrid;
  const ChartChoices& choices = chart.Choices;
  // Cleared before the early return, so indexes from an earlier layout can't survive when no
  // volume column is shown.
  chart.PercentCol = chart.RoomActualCol = chart.RoomNominalCol = -1;
  if (chart.ActualCol <= 0 && chart.NominalCol <= 0) return;
  const char* const unit = choices.metric ? LitresHeading : GallonsHeading;
  for (const int col : {chart.ActualCol, chart.NominalCol}) {
    if (col > 0) grid.SetCell(col, 1, unit);
  }
  int next = grid.ColCount();
  // Takes the index by reference, so each call records its column in the chart and grows the grid
  // before writing to it. With both volume columns, percent and room chosen, the count starts at 3
  // and the new columns become 3, 4 and 5.
  const auto add = [&](int& col, const char* heading, const char* under) {
    col = next++;
    grid.SetColCount(next);
    grid.SetCell(col, 0, heading);
    grid.SetCell(col, 1, under);
  };
  if (choices.percent) add(chart.PercentCol, PercentHeading, FullHeading);
  if (choices.room && chart.ActualCol > 0) add(chart.RoomActualCol, RoomActualHeading, unit);
  if (choices.room && chart.NominalCol > 0) add(chart.RoomNominalCol, RoomNominalHeading, unit);
}

}  // namespace

std::span<const ChartStep> ChartSteps(bool metric) {
  if (metric) return CentimetreSteps;
  return InchSteps;
}

std::string StepCaption(double step, bool metric) {
  if (metric) return FloatToStr(step) + " cm";
  for (const ChartStep& s : InchSteps) {
    if (s.step == step) return std::string(s.key) + "\"";
  }
  return FloatToStr(step) + "\"";
}

std::int64_t StepRowCount(double heightInches, double step, bool metric) {
  const double perInch = metric ? CentimetresPerInch : 1;
  const double steps = std::floor(heightInches * perInch / step + StepTolerance);
  if (!(steps > 0)) return 0;
  return steps < 9e18 ? static_cast<std::int64_t>(steps) : INT64_MAX;
}

std::int64_t ChartRowCount(const TankValues& tank, const ChartChoices& choices) {
  CheckChartableHeight(tank.height);
  if (!choices.metric && choices.step == 1) {
    return static_cast<std::int64_t>(std::max(0.0, std::trunc(tank.height)));
  }
  return StepRowCount(tank.height, choices.step, choices.metric);
}

std::string ChartTooLongText(std::int64_t rows, double step, bool metric, std::int64_t limit) {
  return "Chart too long to show: " + std::to_string(rows) + " rows at a step of " +
         StepCaption(step, metric) + ", at most " + std::to_string(limit);
}

TankChart ChosenChart(const TankValues& tank, int nominal, const ChartChoices& choices) {
  const std::int64_t rows = ChartRowCount(tank, choices);
  if (rows > MaxChartRows) {
    throw Error(ChartTooLongText(rows, choices.step, choices.metric, MaxChartRows) +
                ". Choose a larger step in Chart options");
  }
  if (!choices.metric && choices.step == 1) return InchChart(tank, nominal);
  return MakeChart(tank, nominal, choices.step, choices.metric);
}

ChartModel::ChartModel() : TankGrid(NewTankGrid()) {}

StringGrid NewTankGrid() {
  StringGrid grid(3, 5, 100, 24);
  grid.FixedCols = 1;
  // The two heading rows; must agree with FirstDepthRow.
  grid.FixedRows = 2;
  // Arial with a character height of 17 design pixels (120 per inch).
  grid.font.Name = "Arial";
  grid.font.SetPixelsPerInch(120);
  grid.font.SetHeight(-17);
  return grid;
}

void WriteDepthHeadings(StringGrid& grid, bool metric) {
  grid.SetCell(0, 0, DepthHeading);
  grid.SetCell(0, 1, metric ? CentimetresHeading : InchesHeading);
}

// Rebuilds the columns from the two boxes: actual takes column 1 and nominal column 2, or column 1
// when alone. Depth rows aren't rewritten here, so WriteChartRows has to follow for the figures to
// match the new columns.
void CapacityBoxClick(ChartModel& chart) {
  StringGrid& grid = chart.TankGrid;
  chart.ActualCol = -1;
  chart.NominalCol = -1;
  // Drops columns added by an earlier layout, since LayOutChosenColumns appends after the current
  // count.
  grid.SetColCount(2);
  if (chart.ActualBox) {
    chart.ActualCol = 1;
    grid.SetCell(1, 0, ActualHeading);
    grid.SetCell(1, 1, GallonsHeading);
    if (chart.ScaledBox) {
      chart.NominalCol = 2;
      grid.SetColCount(3);
      grid.SetCell(2, 0, NominalHeading);
      grid.SetCell(2, 1, GallonsHeading);
    }
  } else if (chart.ScaledBox) {
    chart.NominalCol = 1;
    grid.SetCell(1, 0, NominalHeading);
    grid.SetCell(1, 1, GallonsHeading);
  }
  // Also replaces the gallon headings set above with litres when the choices are metric.
  LayOutChosenColumns(chart);
  FitColumnWidths(chart);
}

void WriteChartRows(ChartModel& chart, const TankChart& numbers) {
  StringGrid& grid = chart.TankGrid;
  const ChartChoices& choices = chart.Choices;
  // 48 figures need 48 + 2 = 50 grid rows, the first depth going in row 2.
  grid.SetRowCount(static_cast<int>(numbers.rows.size()) + FirstDepthRow);
  int row = FirstDepthRow;
  for (const GaugeRow& figures : numbers.rows) {
    grid.SetCell(0, row, DepthCell(choices, figures.depth));
    // Column 0 holds the depths, so a shown volume column is at least 1 and the -1 of a hidden one
    // fails the test.
    if (chart.ActualCol > 0) grid.SetCell(chart.ActualCol, row, VolumeCell(figures.actual));
    if (chart.NominalCol > 0) grid.SetCell(chart.NominalCol, row, VolumeCell(figures.nominal));
    if (chart.PercentCol > 0) {
      grid.SetCell(chart.PercentCol, row, FormatOneDecimal(figures.percentFull) + "%");
    }
    if (chart.RoomActualCol > 0) {
      grid.SetCell(chart.RoomActualCol, row, VolumeCell(figures.ullageActual));
    }
    if (chart.RoomNominalCol > 0) {
      grid.SetCell(chart.RoomNominalCol, row, VolumeCell(figures.ullageNominal));
    }
    ++row;
  }
  // CapacityBoxClick fitted the widths before these figures were written, so they are fitted
  // again.
  FitColumnWidths(chart);
}

// The label of a chart in centimetres names its unit: "275 gal Vertical
// (H:108.0 cm W:67.3 cm L:165.1 cm)". In inches it is the label as always.
std::string ChosenChartLabel(const TankValues& tank, const ChartChoices& choices) {
  if (!choices.metric) return ChartLabel(tank.paren, tank.height, tank.width, tank.length);
  const auto cm = [](double inches) { return FormatOneDecimal(inches * CentimetresPerInch) + " cm"; };
  return tank.paren + " (H:" + cm(tank.height) + " W:" + cm(tank.width) + " L:" + cm(tank.length) +
         ")";
}

void BuildChart(ChartModel& chart, int nominal, const TankValues& tank) {
  chart.TankLbl = ChosenChartLabel(tank, chart.Choices);
  CapacityBoxClick(chart);
  WriteChartRows(chart, ChosenChart(tank, nominal, chart.Choices));
}

void BuildChart(ChartModel& chart, int nominal, std::string_view parenText, double height,
                double width, double length) {
  TankValues tank{height, width, length, std::string(parenText), ShapeOf(parenText),
                  ParseTankOptions(parenText)};
  // Runs before the chart is touched, so a tank rejected by an exception leaves it as it was.
  CheckTank(tank);
  BuildChart(chart, nominal, tank);
}

std::optional<TankValues> ChartTank(ChartModel& chart, std::string_view description) {
  TankValues tank = DecodeTank(description);
  const int nominal = NominalCapacity(tank.paren);
  // Goes by the columns of the last layout, not the boxes. The description is decoded first, so an
  // error in it reaches the caller even with no volume column shown; the chart itself stays
  // unchanged.
  if (chart.ActualCol <= 0 && chart.NominalCol <= 0) return std::nullopt;
  BuildChart(chart, nominal, tank);
  return tank;
}

ChartModel ChartView(const TankChart& numbers, bool actual, bool nominal) {
  return ChartView(numbers, actual, nominal, ChartChoices{});
}

ChartModel ChartView(const TankChart& numbers, bool actual, bool nominal,
                     const ChartChoices& choices) {
  // The figures must have been worked out with the same choices, because units and headings come
  // from the choices and nothing is converted here.
  ChartModel chart;
  chart.ActualBox = actual;
  chart.ScaledBox = nominal;
  chart.Choices = choices;
  WriteDepthHeadings(chart.TankGrid, choices.metric);
  chart.TankLbl = numbers.label;
  CapacityBoxClick(chart);
  WriteChartRows(chart, numbers);
  return chart;
}

}  // namespace kelvane
