// SPDX-License-Identifier: MIT
#include "tank/gauge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "tank/chart.h"
#include "tank/volume.h"
#include "text/chars.h"

namespace kelvane {

namespace {

// How far a step count may fall short of a whole number and still reach it,
// in steps: k × step rounds to either side of a height that is a whole multiple.
constexpr double StepTolerance = 1e-9;

// The bisection stops once its bracket is this narrow, in inches.
constexpr double DepthTolerance = 1e-10;

// The output unit: lengths per inch and volumes per gallon, and their symbols.
struct Unit {
  double perInch;
  double perGallon;
  const char* lengthSymbol;
  const char* volumeSymbol;
};

Unit UnitOf(bool metric) {
  if (metric) return {CentimetresPerInch, LitresPerGallon, "cm", "L"};
  return {1, 1, "in", "gal"};
}

// Numbers in messages are written with a point whatever the locale, as the
// tool's other machine-facing text is. Limit: up to ten significant digits
// without trailing zeros (0.0625, 30.48, 107.95).
std::string Limit(double value) { return ToChars(value, std::chars_format::general, 10); }

std::string Volume(double value) { return ToChars(value, std::chars_format::fixed, 2); }

[[noreturn]] void ThrowDepthRange(double depth, double height, const char* symbol) {
  throw RangeError("depth " + Limit(depth) + " " + symbol + " is out of range: it must be from 0 to " +
                   Limit(height) + " " + symbol);
}

// A depth in the output unit as inches, kept within the tank where the
// conversion back from centimetres lands a rounding step above its height.
double InchesOf(double depth, const TankValues& tank, const Unit& unit) {
  return std::min(depth / unit.perInch, tank.height);
}

// Everything a row needs that does not depend on its depth.
struct Figures {
  double scale;
  double fullGallons;
};

Figures FiguresOf(const TankValues& tank, int nominalCapacity) {
  return {NominalScale(tank, nominalCapacity), FullGallons(tank)};
}

// The row is computed in gallons and converted field by field, so that a metric
// ullage near the top is the converted imperial one rather than a difference of
// two converted volumes.
GaugeRow RowOf(const TankValues& tank, const Figures& figures, const Unit& unit, double depth) {
  const double actual = GallonsAtDepthInches(tank, InchesOf(depth, tank, unit));
  const double nominal = actual * figures.scale;
  return {depth,
          actual * unit.perGallon,
          nominal * unit.perGallon,
          100 * (actual / figures.fullGallons),  // exactly 100 when full
          (figures.fullGallons - actual) * unit.perGallon,
          (figures.fullGallons * figures.scale - nominal) * unit.perGallon};
}

}  // namespace

double GallonsAtDepthInches(const TankValues& tank, double depthInches) {
  if (!(depthInches >= 0 && depthInches <= tank.height)) {
    ThrowDepthRange(depthInches, tank.height, "in");
  }
  return GallonsAtDepth(depthInches, TankRadius(tank.height, tank.width), tank.height, tank.width,
                        tank.length);
}

double FullGallons(const TankValues& tank) { return GallonsAtDepthInches(tank, tank.height); }

double NominalScale(const TankValues& tank, int nominalCapacity) {
  // std::trunc keeps the whole-inch depth a double, which is what the chart's
  // int depth becomes inside GallonsAtDepth, without an int's range limit.
  const double full = GallonsAtDepth(std::trunc(tank.height), TankRadius(tank.height, tank.width),
                                     tank.height, tank.width, tank.length);
  if (full == 0) {
    if (nominalCapacity == 0) throw InvalidOpError();
    throw ZeroDivideError();
  }
  return nominalCapacity / full;
}

std::vector<GaugeRow> SteppedChart(const TankValues& tank, int nominalCapacity, double step,
                                   bool metric) {
  const Unit unit = UnitOf(metric);
  const double minStep = MinGaugeStepInches * unit.perInch;
  const double maxStep = MaxGaugeStepInches * unit.perInch;
  if (!(step >= minStep && step <= maxStep)) {
    throw RangeError("step " + Limit(step) + " " + unit.lengthSymbol +
                     " is out of range: it must be from " + Limit(minStep) + " to " +
                     Limit(maxStep) + " " + unit.lengthSymbol);
  }
  CheckChartableHeight(tank.height);
  const Figures figures = FiguresOf(tank, nominalCapacity);

  const double height = tank.height * unit.perInch;
  const double steps = std::floor(height / step + StepTolerance);
  const std::int64_t count = steps > 0 ? static_cast<std::int64_t>(steps) : 0;
  std::vector<GaugeRow> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (std::int64_t k = 1; k <= count; ++k) {
    // The last row of a height reached within the tolerance stands at the height.
    const double depth = std::min(static_cast<double>(k) * step, height);
    rows.push_back(RowOf(tank, figures, unit, depth));
  }
  return rows;
}

GaugeRow RowAtDepth(const TankValues& tank, int nominalCapacity, double depth, bool metric) {
  const Unit unit = UnitOf(metric);
  const double height = tank.height * unit.perInch;
  if (!(depth >= 0 && depth <= height)) ThrowDepthRange(depth, height, unit.lengthSymbol);
  return RowOf(tank, FiguresOf(tank, nominalCapacity), unit, depth);
}

double DepthForVolume(const TankValues& tank, int nominalCapacity, double volume, bool nominal,
                      bool metric) {
  const Unit unit = UnitOf(metric);
  const Figures figures = FiguresOf(tank, nominalCapacity);
  // Multiplied in the order RowOf uses, so that the full row's own figure passes.
  const double fullGallons = nominal ? figures.fullGallons * figures.scale : figures.fullGallons;
  const double full = fullGallons * unit.perGallon;
  if (!(volume >= 0 && volume <= full)) {
    throw RangeError(std::string(nominal ? "nominal volume " : "volume ") + Limit(volume) + " " +
                     unit.volumeSymbol + " is out of range: the tank holds " + Volume(full) + " " +
                     unit.volumeSymbol + (nominal ? " nominal" : "") + " when full");
  }
  if (volume == 0) return 0;
  if (volume == full) return tank.height * unit.perInch;

  double target = volume / unit.perGallon;
  if (nominal) target /= figures.scale;
  // Invariant: the tank holds less than the target at lo and at least the
  // target at hi.
  double lo = 0;
  double hi = tank.height;
  while (hi - lo > DepthTolerance) {
    const double mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;  // no double between them: as exact as it gets
    if (GallonsAtDepthInches(tank, mid) < target) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return (lo + hi) / 2 * unit.perInch;
}

}  // namespace kelvane
