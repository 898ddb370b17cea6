// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tank/tank_values.h"
#include "tank/pitched.h"
#include "text/error.h"

namespace kelvane {

// The deepest chart that is built: one row per inch of a tank over a mile
// high would only exhaust memory.
inline constexpr int MaxChartDepth = 100000;

// Throws Error when a tank of this height (inches) is too high to chart.
void CheckChartableHeight(double height);

// The chart's label: the parenthesised text, then the three dimensions with
// one decimal, "275 gal Vertical (H:42.5 W:26.5 L:65.0)".
std::string ChartLabel(std::string_view parenText, double height, double width, double length);

inline constexpr double LitresPerGallon = 3.785411784;  // exact, US gallon
inline constexpr double CentimetresPerInch = 2.54;      // exact

// Gallons (US) held at a depth in inches, fractional allowed, by the same
// cross-section rules as the whole-inch chart (GallonsAtDepth): at every whole
// inch it returns exactly GallonsAtDepth(d, ...) (same double bits). Depth
// outside [0, height] throws Error.
double GallonsAtDepthInches(const TankValues& tank, double depthInches);

// The same without the range check: what the tank holds when its stick reads
// that depth (the liquid's depth when the tank lies level).
double GallonsAtReading(const TankValues& tank, double depthInches);

// The full volume, heads included, whatever the stick reads at the top.
double FullGallons(const TankValues& tank);

// A tank that lies along its length as the pitched geometry takes it.
LyingBody BodyOf(const TankValues& tank);

inline constexpr double InchesPerFoot = 12;

// The nominal scale of the whole-inch chart: label capacity / actual gallons at
// the last whole inch (trunc(height)), exactly as BuildChart computes it. Where
// the tank holds there less than 1% of its full volume (under an inch high, a
// steep pitch, a table that reads nothing there) it is label capacity / full
// gallons instead; a tank that holds nothing full (or no finite volume)
// throws Error.
double NominalScale(const TankValues& tank, int nominalCapacity);

struct GaugeRow {
  double depth;           // in the output unit: inches, or cm when metric
  double actual;          // gallons, or litres when metric
  double nominal;         // actual × NominalScale, same unit
  double percentFull;     // 100 × actual gallons / FullGallons
  double ullageActual;    // FullGallons − actual (output unit)
  double ullageNominal;   // FullGallons × scale − nominal (output unit)
};

// The narrowest and widest step of a stepped chart, in inches.
inline constexpr double MinGaugeStepInches = 1.0 / 16;
inline constexpr double MaxGaugeStepInches = 12;

// One row every `step` (inches, or cm when metric) from `step` up to the tank's
// height. Row k stands at k × step, so no error accumulates; a height within
// 1e-9 of a step of a whole multiple counts as that multiple, so steps such as
// 0.2 cm reach it. With step 1 in inches the rows are exactly the whole-inch
// chart's depths and figures (before rounding). Step must be within
// [1/16, 12] inches (metric: [1/16 × 2.54, 12 × 2.54] cm), else throws
// RangeError saying the allowed range. A tank too high for the whole-inch chart
// throws Error as BuildChart does.
std::vector<GaugeRow> SteppedChart(const TankValues& tank, int nominalCapacity, double step,
                                   bool metric);

// What the chart and the questions about a tank need of it, whatever it is
// made of (a tank's geometry, or a maker's chart read between its rows).
struct TankModel {
  std::string label;   // the chart's label
  double height = 0;   // inches: the stick reads from 0 to here
  // Gallons held when full (worked out when asked: the figures of a question
  // are worked out in the order that makes its errors the same for any model).
  std::function<double()> fullGallons;
  // Gallons held at a stick reading in inches, within [0, height].
  std::function<double(double)> gallons;
  // The same for the many readings of one chart, with what does not depend
  // on the reading worked out once; empty: `gallons` serves.
  std::function<std::function<double(double)>()> chartGallons;
  // Holds nothing at reading 0 and fullGallons at the height (a level tank).
  bool level = true;
  // The lowest reading at which the tank holds the gallons given (between
  // what it holds at 0 and at its height), where the model finds it more
  // exactly than a bisection on `gallons` can; empty: the bisection serves.
  std::function<double(double)> readingFor;
};

// The model of a tank described by its dimensions and shape.
TankModel ModelOf(const TankValues& tank);

// NominalScale of a model: label capacity / gallons at the last whole inch, or
// / full gallons where the last whole inch holds next to nothing.
double NominalScale(const TankModel& model, int nominalCapacity);

// The chart as numbers: its label and its rows. The main window's grid, the
// printed chart and the tool's outputs are views of it.
struct TankChart {
  std::string label;    // ChartLabel of the tank
  bool metric = false;  // depths in cm and volumes in litres
  std::vector<GaugeRow> rows;
};

// The stepped chart (SteppedChart) with its label.
TankChart MakeChart(const TankValues& tank, int nominalCapacity, double step, bool metric);

TankChart MakeChart(const TankModel& model, int nominalCapacity, double step, bool metric);
std::vector<GaugeRow> SteppedChart(const TankModel& model, int nominalCapacity, double step,
                                   bool metric);

// The whole-inch chart: a row at each whole inch from 1 to the whole part of
// the height. Throws as BuildChart does: Error for a tank too high to chart,
// ZeroDivideError for one under an inch high (InvalidOpError when its nominal
// capacity is 0 as well).
TankChart InchChart(const TankValues& tank, int nominalCapacity);
TankChart InchChart(const TankModel& model, int nominalCapacity);

// The same figures at a single depth (output unit in and out); a depth outside
// [0, height] (in the unit) throws RangeError naming the allowed range.
GaugeRow RowAtDepth(const TankValues& tank, int nominalCapacity, double depth, bool metric);
GaugeRow RowAtDepth(const TankModel& model, int nominalCapacity, double depth, bool metric);

// The depth (output unit) at which the tank holds `volume` (gallons or litres;
// actual, or nominal when `nominal` is true: nominal volume v means actual
// v / scale), to 1e-9 inch on the model: the lowest reading that holds it, by
// the model's readingFor or by bisection on the non-decreasing volume. A volume below 0 or above full throws RangeError naming
// the full volume in the unit ("... the tank holds 275.00 gal when full"); 0
// gives depth 0, full gives the height.
double DepthForVolume(const TankValues& tank, int nominalCapacity, double volume, bool nominal,
                      bool metric);
double DepthForVolume(const TankModel& model, int nominalCapacity, double volume, bool nominal,
                      bool metric);

// The volumes (output unit; actual, or nominal) a stick can read: from what
// the tank holds when it reads 0 to what it holds when it reads the height.
// Level tanks read from 0 to full; a pitched tank may hold oil at a reading of
// 0, and air at a reading of its height.
struct VolumeRange {
  double low;
  double high;
  double full;
};
VolumeRange ReadableVolumes(const TankValues& tank, int nominalCapacity, bool nominal, bool metric);
VolumeRange ReadableVolumes(const TankModel& model, int nominalCapacity, bool nominal, bool metric);

// A value outside what the question allows: the tool reports it as a usage error.
class RangeError : public Error {
 public:
  using Error::Error;
};

}  // namespace kelvane
