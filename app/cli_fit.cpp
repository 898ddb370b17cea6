// SPDX-License-Identifier: MIT
// kelvane3-cli fit: a tank's dimensions fitted to a point file.
#include <unistd.h>

#include <ostream>

#include "app/cli_support.h"
#include "io/input_file.h"
#include "tank/fit.h"
#include "tank/gauge.h"
#include "text/machine_number.h"

namespace kelvane {

namespace {

// Runs the fit command and prints its result. RunFit decodes the tank, settles which dimensions
// may vary, reads the points and has them fitted, then hands the fit to the JSON or the text
// writer. The fit keeps inches and gallons; the writers multiply the points' figures by the length
// and volume factors as they print. Input that is refused leaves as an exception before anything
// reaches the output stream.
std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char hex[] = "0123456789abcdef";
      quoted += "\\u00";
      quoted += hex[(c >> 4) & 0xf];
      quoted += hex[c & 0xf];
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

void WriteFitJson(const TankFit& fit, bool pitch, double length, double volume, std::ostream& out) {
  const auto number = [](double value) { return MachineNumber(value, RoundTrip); };
  // The tank's own dimensions are written without the length factor, so the metric choice changes
  // the points below and not these.
  out << "{\"description\": " << JsonString(fit.description)
      << ",\n \"height\": " << number(fit.tank.height) << ", \"width\": " << number(fit.tank.width)
      << ", \"length\": " << number(fit.tank.length);
  // `pitch` may be true only for a fit whose tank has a pitch set: the optional is read without a
  // test.
  if (pitch) out << ", \"pitch\": " << number(*fit.tank.options.pitch);
  out << ",\n \"points\": [";
  for (std::size_t i = 0; i < fit.residuals.size(); ++i) {
    const FitResidual& r = fit.residuals[i];
    out << (i ? ",\n  " : "\n  ") << "{\"line\": " << r.point.line;
    if (r.point.delivery) {
      out << ", \"kind\": \"delivery\", \"before\": " << number(r.point.before * length)
          << ", \"after\": " << number(r.point.after * length)
          << ", \"delivered\": " << number(r.point.volume * volume);
    } else {
      out << ", \"kind\": \"level\", \"depth\": " << number(r.point.depth * length)
          << ", \"volume\": " << number(r.point.volume * volume);
    }
    out << ", \"model\": " << number(r.model * volume)
        << ", \"residual\": " << number(r.residual * volume) << '}';
  }
  // An rms scales as the volumes it is made of, so the same factor converts it.
  out << "\n ],\n \"rms\": " << number(fit.rms * volume) << ", \"largest\": "
      << number(fit.largest * volume) << ", \"largest_line\": " << fit.largestLine << "}\n";
}

void WriteFitText(const TankFit& fit, bool metric, double length, double volume,
                  std::ostream& out) {
  const std::string l = metric ? "_cm" : "_in", v = metric ? "_l" : "_gal";
  bool levelHeader = false, deliveryHeader = false;
  out << fit.description << '\n';
  for (const FitResidual& r : fit.residuals) {
    if (r.point.delivery) {
      // A header is due at the first row and whenever the kind of point changes, as setting one
      // flag clears the other: level, level, delivery, level prints three headers.
      if (!deliveryHeader) {
        out << "line\tbefore" << l << "\tafter" << l << "\tdelivered" << v << "\tmodel" << v
            << "\tresidual" << v << '\n';
        deliveryHeader = true;
        levelHeader = false;
      }
      out << r.point.line << '\t' << LocalNumber(r.point.before * length, GeneralDigits) << '\t'
          << LocalNumber(r.point.after * length, GeneralDigits) << '\t';
    } else {
      if (!levelHeader) {
        out << "line\tdepth" << l << "\tvolume" << v << "\tmodel" << v << "\tresidual" << v << '\n';
        levelHeader = true;
        deliveryHeader = false;
      }
      out << r.point.line << '\t' << LocalNumber(r.point.depth * length, GeneralDigits) << '\t';
    }
    // Both kinds of row end in these three columns; only the depths before them differ.
    out << LocalNumber(r.point.volume * volume, GeneralDigits) << '\t'
        << LocalNumber(r.model * volume, 2) << '\t' << LocalNumber(r.residual * volume, 2) << '\n';
  }
  const char* unit = metric ? " L" : " gal";
  out << "rms " << LocalNumber(fit.rms * volume, 2) << unit << ", largest "
      << LocalNumber(fit.largest * volume, 2) << unit << " at line " << fit.largestLine << '\n';
}

}  // namespace

int RunFit(const FitOptions& o, std::ostream& out, std::ostream& err) {
  const CheckedTank tank = CheckDescription(o.description);
  std::vector<FitDimension> vary;
  try {
    vary = o.varyGiven ? ParseFitDimensions(o.vary, tank.values.shape)
                       : DefaultFitDimensions(tank.values.shape);
  } catch (const Error& error) {
    // Rethrown as a usage error, so that a bad --vary ends with status 2.
    throw UsageError(error.what());
  }
  const bool standard = o.file == StandardStream;
  const std::vector<std::uint8_t> bytes =
      standard ? ReadInputStream(STDIN_FILENO, StandardInputName, MaxPointFileBytes)
               : ReadInputFile(o.file, MaxPointFileBytes);
  std::vector<FitPoint> points;
  try {
    points = ReadFitPoints(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), o.metric,
        tank.values.height);
  } catch (const PointError& error) {
    // ReadFitPoints is not given the input's name, so it is put before the message here.
    throw Error((standard ? std::string(StandardInputName) : o.file) + ": " + error.what());
  }
  const TankFit fit = FitTank(tank.values, o.description, points, vary, o.pitch);
  // Warnings stay off `out`, where they would break the JSON.
  for (const std::string& warning : fit.warnings) err << "kelvane3-cli: warning: " << warning << '\n';
  const double length = o.metric ? CentimetresPerInch : 1;
  const double volume = o.metric ? LitresPerGallon : 1;
  if (o.json) {
    WriteFitJson(fit, o.pitch, length, volume, out);
  } else {
    WriteFitText(fit, o.metric, length, volume, out);
  }
  return 0;
}

}  // namespace kelvane
