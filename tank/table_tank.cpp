// SPDX-License-Identifier: MIT
#include "tank/table_tank.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "text/chars.h"
#include "text/csv_text.h"
#include "text/machine_number.h"
#include "text/error.h"
#include "text/number_format.h"
#include "text/shown_text.h"

namespace kelvane {

namespace {

// How far the table may run past the description's height, in inches: a
// metric table's last depth converted to inches lands a rounding step off.
constexpr double HeightTolerance = 1e-9;

// Numbers in messages, with a point: up to ten significant digits.
std::string Number(double value) { return ToChars(value, std::chars_format::general, 10); }

// A table's messages: "NAME: line N: what is wrong".
[[noreturn]] void Fail(const std::string& name, int line, const std::string& what) {
  throw Error(name + ": line " + std::to_string(line) + ": " + what);
}

// Fritsch–Carlson: slopes at the rows that make the Hermite cubic between
// every two rows monotone. Start from the mean of the secants beside a row
// (one-sided at the ends, 0 where the volumes stand still on either side),
// then, on each interval, pull both slopes back into the circle of radius 3
// (in units of the interval's secant) where the cubic cannot overshoot.
std::vector<double> MonotoneSlopes(const std::vector<double>& x, const std::vector<double>& y) {
  const std::size_t n = x.size();
  std::vector<double> secant(n - 1);
  for (std::size_t k = 0; k + 1 < n; ++k) secant[k] = (y[k + 1] - y[k]) / (x[k + 1] - x[k]);
  std::vector<double> slope(n);
  slope[0] = secant[0];
  slope[n - 1] = secant[n - 2];
  for (std::size_t k = 1; k + 1 < n; ++k) {
    slope[k] = (secant[k - 1] == 0 || secant[k] == 0) ? 0 : (secant[k - 1] + secant[k]) / 2;
  }
  for (std::size_t k = 0; k + 1 < n; ++k) {
    if (secant[k] == 0) {
      slope[k] = slope[k + 1] = 0;
      continue;
    }
    const double alpha = slope[k] / secant[k];
    const double beta = slope[k + 1] / secant[k];
    const double radius = std::hypot(alpha, beta);
    if (radius > 3) {
      const double tau = 3 / radius;
      slope[k] = tau * alpha * secant[k];
      slope[k + 1] = tau * beta * secant[k];
    }
  }
  return slope;
}

}  // namespace

TableTank::TableTank(std::vector<double> depths, std::vector<double> gallons)
    : depths_(std::move(depths)),
      gallons_(std::move(gallons)),
      slopes_(MonotoneSlopes(depths_, gallons_)) {}

TableTank TableTank::FromCsv(std::string_view text, const std::string& name, bool metric) {
  const std::vector<std::string> header =
      metric ? std::vector<std::string>{"depth_cm", "volume_l"}
             : std::vector<std::string>{"depth", "volume"};
  const std::vector<std::string> other =
      metric ? std::vector<std::string>{"depth", "volume"}
             : std::vector<std::string>{"depth_cm", "volume_l"};
  const std::string written = header[0] + "," + header[1];
  const std::string units = metric ? " (centimetres and litres)" : " (inches and gallons)";
  const char* length = metric ? " cm" : " in";
  const char* volume = metric ? " L" : " gal";

  CsvTable table;
  try {
    table = ReadCsv(text);
  } catch (const CsvError& error) {
    Fail(name, error.Line(), error.Message());
  }
  const int headerLine = table.header.line;
  if (headerLine == 0) {
    Fail(name, 1, "the table is empty: it needs the header " + written + " and at least 2 rows");
  }
  if (table.header.fields != header) {
    std::string what = "the header must be " + written + units;
    if (table.header.fields == other) {
      what += metric ? ": this table is in inches, without --metric"
                     : ": this table is in centimetres, for --metric";
    }
    Fail(name, headerLine, what);
  }

  const double perInch = metric ? CentimetresPerInch : 1;
  const double perGallon = metric ? LitresPerGallon : 1;
  std::vector<double> depths, gallons;
  double lastDepth = 0, lastVolume = 0;
  int lastLine = 0;
  for (const CsvRow& row : table.rows) {
    const auto fail = [&](const std::string& what) { Fail(name, row.line, what); };
    if (row.fields.size() != 2) {
      fail("a row is a depth and a volume, two numbers with a comma between: '" + ShownText(row.text) + "'");
    }
    const auto number = [&](const std::string& field, const char* what) {
      const std::optional<double> value = ReadMachineNumber(field);
      if (!value) {
        fail(std::string(what) + " '" + ShownText(field) + "' is not a number" +
             (field.find(',') != std::string::npos ? ": numbers are written with a point" : ""));
      }
      return *value;
    };
    const double depth = number(row.fields[0], "depth");
    const double held = number(row.fields[1], "volume");
    if (held < 0) fail("volume " + Number(held) + volume + " is below 0");
    if (depths.empty()) {
      if (depth != 0) fail("the first row must stand at depth 0, not " + Number(depth) + length);
    } else {
      if (!(depth > lastDepth)) {
        fail("depth " + Number(depth) + length + " does not rise above " + Number(lastDepth) +
             length + " on line " + std::to_string(lastLine));
      }
      if (held < lastVolume) {
        fail("volume " + Number(held) + volume + " falls below " + Number(lastVolume) + volume +
             " on line " + std::to_string(lastLine));
      }
    }
    depths.push_back(depth / perInch);
    gallons.push_back(held / perGallon);
    lastDepth = depth;
    lastVolume = held;
    lastLine = row.line;
  }
  const int lastRead = table.rows.empty() ? headerLine : table.rows.back().line;
  if (depths.size() < 2) {
    Fail(name, lastRead,
         std::string("the table has ") + (depths.empty() ? "no rows" : "1 row") +
             ": it needs at least 2");
  }
  // Rows far apart in the file may land on one depth in inches.
  for (std::size_t k = 1; k < depths.size(); ++k) {
    if (!(depths[k] > depths[k - 1])) Fail(name, lastRead, "depths too close together to tell apart");
  }
  return TableTank(std::move(depths), std::move(gallons));
}

double TableTank::Gallons(double inches) const {
  if (!(inches >= 0 && inches <= Height())) {
    throw RangeError("depth " + Number(inches) + " in is out of range: the table runs from 0 to " +
                     Number(Height()) + " in");
  }
  // The interval [x0, x1) holding the depth; the last row closes the last one.
  const std::size_t upper = std::upper_bound(depths_.begin(), depths_.end(), inches) - depths_.begin();
  const std::size_t k = std::min(upper, depths_.size() - 1) - 1;
  const double x0 = depths_[k], x1 = depths_[k + 1];
  const double y0 = gallons_[k], y1 = gallons_[k + 1];
  if (y0 == y1) return y0;
  const double h = x1 - x0;
  const double t = (inches - x0) / h;
  // The cubic Hermite basis: exactly y0 at t = 0 and y1 at t = 1.
  const double t2 = t * t, t3 = t2 * t;
  const double value = (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * h * slopes_[k] +
                       (-2 * t3 + 3 * t2) * y1 + (t3 - t2) * h * slopes_[k + 1];
  // The cubic is monotone on the interval; rounding must not carry it past a row.
  return std::clamp(value, y0, y1);
}

double TableTank::DepthFor(double gallons) const {
  // The first row that holds the volume: the depth lies in the interval
  // before it, where the table holds less.
  const std::size_t k = std::lower_bound(gallons_.begin(), gallons_.end(), gallons) - gallons_.begin();
  if (k >= gallons_.size()) return Height();
  if (k == 0 || gallons_[k] == gallons) return depths_[k];
  const double x0 = depths_[k - 1], x1 = depths_[k];
  const double y0 = gallons_[k - 1], y1 = gallons_[k];
  const double h = x1 - x0;
  const double m0 = h * slopes_[k - 1], m1 = h * slopes_[k];
  // The cubic less the volume, from whichever row is nearer: the volume's
  // difference from that row is exact there, where the cubic's own value
  // would round to the row's.
  const auto excess = [&](double x) {
    const double t = (x - x0) / h;
    const double s = (x1 - x) / h;
    if (t <= 0.5) return (y0 - gallons) + (y1 - y0) * t * t * (3 - 2 * t) + m0 * t * s * s - m1 * t * t * s;
    return (y1 - gallons) - (y1 - y0) * s * s * (3 - 2 * s) + m0 * t * s * s - m1 * t * t * s;
  };
  double lo = x0, hi = x1;  // the cubic holds less than the volume at lo, at least it at hi
  for (;;) {
    const double mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    (excess(mid) < 0 ? lo : hi) = mid;
  }
  return hi;
}

TankModel TableModel(const TableTank& table, const TankValues& tank, const std::string& name) {
  if (table.Height() > tank.height + HeightTolerance) {
    throw Error(name + ": the table runs to " + Number(table.Height()) +
                " in, deeper than the tank's height of " + Number(tank.height) + " in");
  }
  if (!(table.FullGallons() > 0)) {
    throw Error(name + ": the table holds nothing: its last volume is 0, so the tank would never "
                "hold anything");
  }
  if (!(table.FullGallons() <= MaxTableGallons)) {
    throw Error(name + ": the table's last volume, " + Number(table.FullGallons()) +
                " gal, is more than a tank holds: at most " + Number(MaxTableGallons) + " gal");
  }
  const auto shared = std::make_shared<const TableTank>(table);
  TankModel model;
  model.label = ChartLabel(tank.paren, tank.height, tank.width, tank.length);
  model.height = table.Height();
  model.fullGallons = [shared] { return shared->FullGallons(); };
  model.gallons = [shared](double inches) { return shared->Gallons(inches); };
  model.level = table.Gallons(0) == 0;
  model.readingFor = [shared](double gallons) { return shared->DepthFor(gallons); };
  return model;
}

}  // namespace kelvane
