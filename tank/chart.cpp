// SPDX-License-Identifier: MIT
#include "tank/chart.h"

#include "tank/volume.h"
#include "text/error.h"
#include "text/number_format.h"
#include "text/rounding.h"

namespace kelvane {

namespace {
const char* const ActualHeading = "\"Actual\"";
const char* const NominalHeading = "\"Nominal\"";
const char* const GallonsHeading = "Gallons";
constexpr int FirstDepthRow = 2;  // depth d stands in row d + 1
}  // namespace

ChartModel::ChartModel() : TankGrid(NewTankGrid()) {}

StringGrid NewTankGrid() {
  StringGrid grid(3, 5, 100, 24);
  grid.FixedCols = 1;
  grid.FixedRows = 2;
  // Arial with a character height of 17 design pixels (120 per inch).
  grid.font.Name = "Arial";
  grid.font.SetPixelsPerInch(120);
  grid.font.SetHeight(-17);
  return grid;
}

void WriteDepthHeadings(StringGrid& grid) {
  grid.SetCell(0, 0, "Depth");
  grid.SetCell(0, 1, "in inches");
}

void CapacityBoxClick(ChartModel& chart) {
  StringGrid& grid = chart.TankGrid;
  chart.ActualCol = -1;
  chart.NominalCol = -1;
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
}

void CheckChartableHeight(double height) {
  if (height >= MaxChartDepth + 1.0) {
    throw Error("Tank too high to chart: more than " + std::to_string(MaxChartDepth) + " inches");
  }
}

std::string ChartLabel(std::string_view parenText, double height, double width, double length) {
  return std::string(parenText) + " (H:" + FormatOneDecimal(height) + " W:" +
         FormatOneDecimal(width) + " L:" + FormatOneDecimal(length) + ")";
}

void BuildChart(ChartModel& chart, int nominal, std::string_view parenText, double height,
                double width, double length) {
  chart.TankLbl = ChartLabel(parenText, height, width, length);
  CapacityBoxClick(chart);

  const double radius = TankRadius(height, width);
  CheckChartableHeight(height);
  const int rows = static_cast<int>(Truncate(height));
  const double full = GallonsAtDepth(rows, radius, height, width, length);
  if (full == 0) {
    if (nominal == 0) throw InvalidOpError();
    throw ZeroDivideError();
  }
  const double scale = nominal / full;

  StringGrid& grid = chart.TankGrid;
  grid.SetRowCount(rows + FirstDepthRow);
  for (int depth = 1; depth <= rows; ++depth) {
    const double gallons = GallonsAtDepth(depth, radius, height, width, length);
    const int row = depth + 1;
    grid.SetCell(0, row, FormatDepthCell(depth));
    if (chart.ActualCol > 0) grid.SetCell(chart.ActualCol, row, FormatGallonCell(RoundHalfEven(gallons)));
    if (chart.NominalCol > 0) {
      grid.SetCell(chart.NominalCol, row, FormatGallonCell(RoundHalfEven(gallons * scale)));
    }
  }
}

std::optional<TankValues> ChartTank(ChartModel& chart, std::string_view description) {
  TankValues tank = DecodeTank(description);
  const int nominal = NominalCapacity(tank.paren);
  if (chart.ActualCol <= 0 && chart.NominalCol <= 0) return std::nullopt;
  BuildChart(chart, nominal, tank.paren, tank.height, tank.width, tank.length);
  return tank;
}

}  // namespace kelvane
