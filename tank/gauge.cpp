// SPDX-License-Identifier: MIT
#include "tank/gauge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "tank/shape.h"
#include "tank/volume.h"
#include "text/chars.h"
#include "text/error.h"
#include "text/number_format.h"

namespace kelvane {

namespace {

// How far a step count may fall short of a whole number and still reach it,
// in steps: k × step rounds to either side of a height that is a whole multiple.
constexpr double StepTolerance = 1e-9;

// The share of the full volume below which the last whole inch holds next to
// nothing, too little to take the nominal scale from.
constexpr double NextToNothing = 0.01;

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
double InchesOf(double depth, const TankModel& model, const Unit& unit) {
  return std::min(depth / unit.perInch, model.height);
}

// Everything a row needs that does not depend on its depth.
struct Figures {
  double scale;
  double fullGallons;
};

Figures FiguresOf(const TankModel& model, int nominalCapacity) {
  const double scale = NominalScale(model, nominalCapacity);
  return {scale, model.fullGallons()};
}

// The integrals of a pitched tank (and the formulas of a level one on either
// side of a whole inch) round differently at readings a hair apart: a volume
// is kept within what the tank holds at a reading of 0 and of its height, so
// that no reading below the height gives more than the height does, nor one
// above 0 less than 0 does, and every volume read is one the stick can read.
double WithinReadingEnds(double gallons, double low, double high) {
  return std::clamp(gallons, low, high);
}

// A pitch of 0 is a level tank.
bool Pitched(const TankValues& tank) { return tank.options.pitch && *tank.options.pitch > 0; }

// ReadableVolumes with the figures already worked out.
VolumeRange ReadableVolumesOf(const TankModel& model, const Figures& figures, const Unit& unit,
                              bool nominal) {
  // Multiplied in the order RowOf uses, so that the full row's own figure passes.
  const auto inUnit = [&](double gallons) {
    return (nominal ? gallons * figures.scale : gallons) * unit.perGallon;
  };
  const double full = inUnit(figures.fullGallons);
  if (model.level) return {0, full, full};
  return {inUnit(model.gallons(0)), inUnit(model.gallons(model.height)), full};
}

// The row is computed in gallons and converted field by field, so that a metric
// ullage near the top is the converted imperial one rather than a difference of
// two converted volumes.
GaugeRow RowOf(const Figures& figures, const Unit& unit, double depth, double actual) {
  const double nominal = actual * figures.scale;
  return {depth,
          actual * unit.perGallon,
          nominal * unit.perGallon,
          100 * (actual / figures.fullGallons),  // exactly 100 when full
          (figures.fullGallons - actual) * unit.perGallon,
          (figures.fullGallons * figures.scale - nominal) * unit.perGallon};
}

}  // namespace

void CheckChartableHeight(double height) {
  if (height >= MaxChartDepth + 1.0) {
    throw Error("Tank too high to chart: more than " + std::to_string(MaxChartDepth) + " inches");
  }
}

std::string ChartLabel(std::string_view parenText, double height, double width, double length) {
  return std::string(parenText) + " (H:" + FormatOneDecimal(height) + " W:" +
         FormatOneDecimal(width) + " L:" + FormatOneDecimal(length) + ")";
}

double GallonsAtDepthInches(const TankValues& tank, double depthInches) {
  if (!(depthInches >= 0 && depthInches <= tank.height)) {
    ThrowDepthRange(depthInches, tank.height, "in");
  }
  return GallonsAtReading(tank, depthInches);
}

double GallonsAtReading(const TankValues& tank, double depthInches) {
  const ShapeType& shape = ShapeByCode(tank.shape);
  const TankOptions& options = tank.options;
  if (Pitched(tank)) {
    return PitchedGallons(BodyOf(tank), *options.pitch / InchesPerFoot, options.stick.value_or(0),
                          depthInches);
  }
  return shape.levelGallons(tank, depthInches);
}

LyingBody BodyOf(const TankValues& tank) {
  LyingBody body;
  body.section = ShapeByCode(tank.shape).section;
  body.height = tank.height;
  body.width = tank.width;
  body.length = tank.length;
  body.heads = tank.options.heads;
  body.headLength = HeadLength(body.heads, tank.height, tank.options.headGiven);
  return body;
}

double FullGallons(const TankValues& tank) { return ShapeByCode(tank.shape).fullGallons(tank); }

double NominalScale(const TankValues& tank, int nominalCapacity) {
  return NominalScale(ModelOf(tank), nominalCapacity);
}

double NominalScale(const TankModel& model, int nominalCapacity) {
  // std::trunc keeps the whole-inch depth a double, which is what the chart's
  // int depth becomes inside GallonsAtDepth, without an int's range limit.
  const double last = model.gallons(std::trunc(model.height));
  const double full = model.fullGallons();
  if (last >= NextToNothing * full && last > 0) return nominalCapacity / last;
  // Under an inch high, pitched so that the stick reads little at its last
  // whole inch, or a table that holds nothing there: the label is the whole
  // tank's.
  if (!(full > 0 && std::isfinite(full))) {
    throw Error("the tank holds " + Limit(full) +
                " gal when full: there is nothing to scale its nominal volumes to");
  }
  return nominalCapacity / full;
}

namespace {

// What the tank holds at a reading in inches, for the many readings of one
// chart: what does not depend on the reading is worked out once.
std::function<double(double)> RawVolumeOf(const TankValues& tank) {
  const TankOptions& options = tank.options;
  if (Pitched(tank)) {
    const auto pitched = std::make_shared<const PitchedVolume>(
        BodyOf(tank), *options.pitch / InchesPerFoot, options.stick.value_or(0));
    return [pitched](double reading) { return pitched->Gallons(reading); };
  }
  return ShapeByCode(tank.shape).levelVolume(tank);
}

// The same, kept within what the tank holds at a reading of 0 and of its
// height (WithinReadingEnds).
std::function<double(double)> VolumeOf(const TankValues& tank) {
  const std::function<double(double)> raw = RawVolumeOf(tank);
  const double low = raw(0);
  const double high = raw(tank.height);
  return [raw, low, high](double reading) { return WithinReadingEnds(raw(reading), low, high); };
}

// What a tank holds at both ends of the stick's range, worked out at the first
// reading asked for and kept.
struct ReadingEnds {
  std::once_flag once;
  double low = 0;
  double high = 0;
};

// Rows k × step for k from 1 to count, in the unit.
std::vector<GaugeRow> RowsOf(const TankModel& model, int nominalCapacity, const Unit& unit,
                             double step, std::int64_t count) {
  const Figures figures = FiguresOf(model, nominalCapacity);
  const double height = model.height * unit.perInch;
  const std::function<double(double)> volume =
      model.chartGallons ? model.chartGallons() : model.gallons;
  std::vector<GaugeRow> rows;
  rows.reserve(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
  for (std::int64_t k = 1; k <= count; ++k) {
    // The last row of a height reached within the tolerance stands at the height.
    const double depth = std::min(static_cast<double>(k) * step, height);
    rows.push_back(RowOf(figures, unit, depth, volume(InchesOf(depth, model, unit))));
  }
  return rows;
}

}  // namespace

TankModel ModelOf(const TankValues& tank) {
  TankModel model;
  model.label = ChartLabel(tank.paren, tank.height, tank.width, tank.length);
  model.height = tank.height;
  model.fullGallons = [tank] { return FullGallons(tank); };
  const auto ends = std::make_shared<ReadingEnds>();
  model.gallons = [tank, ends](double reading) {
    std::call_once(ends->once, [&] {
      ends->low = GallonsAtReading(tank, 0);
      ends->high = GallonsAtReading(tank, tank.height);
    });
    return WithinReadingEnds(GallonsAtReading(tank, reading), ends->low, ends->high);
  };
  model.chartGallons = [tank] { return VolumeOf(tank); };
  model.level = !Pitched(tank);
  return model;
}

std::vector<GaugeRow> SteppedChart(const TankValues& tank, int nominalCapacity, double step,
                                   bool metric) {
  return SteppedChart(ModelOf(tank), nominalCapacity, step, metric);
}

std::vector<GaugeRow> SteppedChart(const TankModel& model, int nominalCapacity, double step,
                                   bool metric) {
  const Unit unit = UnitOf(metric);
  const double minStep = MinGaugeStepInches * unit.perInch;
  const double maxStep = MaxGaugeStepInches * unit.perInch;
  if (!(step >= minStep && step <= maxStep)) {
    throw RangeError("step " + Limit(step) + " " + unit.lengthSymbol +
                     " is out of range: it must be from " + Limit(minStep) + " to " +
                     Limit(maxStep) + " " + unit.lengthSymbol);
  }
  CheckChartableHeight(model.height);
  const double steps = std::floor(model.height * unit.perInch / step + StepTolerance);
  return RowsOf(model, nominalCapacity, unit, step, steps > 0 ? static_cast<std::int64_t>(steps) : 0);
}

TankChart MakeChart(const TankValues& tank, int nominalCapacity, double step, bool metric) {
  return MakeChart(ModelOf(tank), nominalCapacity, step, metric);
}

TankChart MakeChart(const TankModel& model, int nominalCapacity, double step, bool metric) {
  return {model.label, metric, SteppedChart(model, nominalCapacity, step, metric)};
}

TankChart InchChart(const TankValues& tank, int nominalCapacity) {
  return InchChart(ModelOf(tank), nominalCapacity);
}

TankChart InchChart(const TankModel& model, int nominalCapacity) {
  CheckChartableHeight(model.height);
  // A row for every whole inch up to the whole part of the height, however
  // close the height comes to the next inch.
  const double rows = std::trunc(model.height);
  // A tank under an inch high has no row, and its scale is taken from its
  // last whole inch, 0, as ever: where that holds nothing, it divides by 0.
  if (!(rows >= 1)) {
    const double last = model.gallons(0);
    if (last == 0) {
      if (nominalCapacity == 0) throw InvalidOpError();
      throw ZeroDivideError();
    }
    return {model.label, false, {}};
  }
  return {model.label, false,
          RowsOf(model, nominalCapacity, UnitOf(false), 1, static_cast<std::int64_t>(rows))};
}

GaugeRow RowAtDepth(const TankValues& tank, int nominalCapacity, double depth, bool metric) {
  return RowAtDepth(ModelOf(tank), nominalCapacity, depth, metric);
}

GaugeRow RowAtDepth(const TankModel& model, int nominalCapacity, double depth, bool metric) {
  const Unit unit = UnitOf(metric);
  const double height = model.height * unit.perInch;
  if (!(depth >= 0 && depth <= height)) ThrowDepthRange(depth, height, unit.lengthSymbol);
  return RowOf(FiguresOf(model, nominalCapacity), unit, depth,
               model.gallons(InchesOf(depth, model, unit)));
}

double DepthForVolume(const TankValues& tank, int nominalCapacity, double volume, bool nominal,
                      bool metric) {
  return DepthForVolume(ModelOf(tank), nominalCapacity, volume, nominal, metric);
}

double DepthForVolume(const TankModel& model, int nominalCapacity, double volume, bool nominal,
                      bool metric) {
  const Unit unit = UnitOf(metric);
  const Figures figures = FiguresOf(model, nominalCapacity);
  const VolumeRange range = ReadableVolumesOf(model, figures, unit, nominal);
  if (!(volume >= range.low && volume <= range.high)) {
    const std::string what = std::string(nominal ? "nominal volume " : "volume ") + Limit(volume) +
                             " " + unit.volumeSymbol + " is out of range: ";
    const std::string symbol = std::string(" ") + unit.volumeSymbol + (nominal ? " nominal" : "");
    if (range.low == 0 && range.high == range.full) {
      throw RangeError(what + "the tank holds " + Volume(range.full) + symbol + " when full");
    }
    // Hundredths within the range, so that both figures named are readable.
    const double low = std::ceil(range.low * 100) / 100;
    const double high = std::floor(range.high * 100) / 100;
    throw RangeError(what + "the stick reads from " + Volume(low) + symbol + " (at 0 " +
                     unit.lengthSymbol + ") to " + Volume(high) + symbol + " (at " +
                     Limit(model.height * unit.perInch) + " " + unit.lengthSymbol + ")");
  }
  if (volume == range.low) return 0;
  if (volume == range.high) return model.height * unit.perInch;

  double target = volume / unit.perGallon;
  if (nominal) target /= figures.scale;
  if (model.readingFor) return model.readingFor(target) * unit.perInch;
  // Invariant: the tank holds less than the target at lo and at least the
  // target at hi.
  double lo = 0;
  double hi = model.height;
  while (hi - lo > DepthTolerance) {
    const double mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;  // no double between them: as exact as it gets
    if (model.gallons(mid) < target) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return (lo + hi) / 2 * unit.perInch;
}

VolumeRange ReadableVolumes(const TankValues& tank, int nominalCapacity, bool nominal,
                            bool metric) {
  return ReadableVolumes(ModelOf(tank), nominalCapacity, nominal, metric);
}

VolumeRange ReadableVolumes(const TankModel& model, int nominalCapacity, bool nominal,
                            bool metric) {
  return ReadableVolumesOf(model, FiguresOf(model, nominalCapacity), UnitOf(metric), nominal);
}

}  // namespace kelvane
