// SPDX-License-Identifier: MIT
#include "tank/chart.h"

#include "tank/gauge.h"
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

void WriteChartRows(ChartModel& chart, const TankChart& numbers) {
  StringGrid& grid = chart.TankGrid;
  grid.SetRowCount(static_cast<int>(numbers.rows.size()) + FirstDepthRow);
  int row = FirstDepthRow;
  for (const GaugeRow& figures : numbers.rows) {
    grid.SetCell(0, row, FormatDepthCell(static_cast<int>(figures.depth)));
    if (chart.ActualCol > 0) {
      grid.SetCell(chart.ActualCol, row, FormatGallonCell(RoundHalfEven(figures.actual)));
    }
    if (chart.NominalCol > 0) {
      grid.SetCell(chart.NominalCol, row, FormatGallonCell(RoundHalfEven(figures.nominal)));
    }
    ++row;
  }
}

void BuildChart(ChartModel& chart, int nominal, const TankValues& tank) {
  chart.TankLbl = ChartLabel(tank.paren, tank.height, tank.width, tank.length);
  CapacityBoxClick(chart);
  WriteChartRows(chart, InchChart(tank, nominal));
}

void BuildChart(ChartModel& chart, int nominal, std::string_view parenText, double height,
                double width, double length) {
  TankValues tank{height, width, length, std::string(parenText), ShapeOf(parenText),
                  ParseTankOptions(parenText)};
  CheckTank(tank);
  BuildChart(chart, nominal, tank);
}

std::optional<TankValues> ChartTank(ChartModel& chart, std::string_view description) {
  TankValues tank = DecodeTank(description);
  const int nominal = NominalCapacity(tank.paren);
  if (chart.ActualCol <= 0 && chart.NominalCol <= 0) return std::nullopt;
  BuildChart(chart, nominal, tank);
  return tank;
}

ChartModel ChartView(const TankChart& numbers, bool actual, bool nominal) {
  ChartModel chart;
  chart.ActualBox = actual;
  chart.ScaledBox = nominal;
  WriteDepthHeadings(chart.TankGrid);
  chart.TankLbl = numbers.label;
  CapacityBoxClick(chart);
  WriteChartRows(chart, numbers);
  return chart;
}

}  // namespace kelvane
