// SPDX-License-Identifier: MIT
// Fitting a tank's dimensions to points with GSL's nonlinear least squares
// (trust region, Jacobian by finite differences). GSL takes no bounds, so each
// dimension is a smooth function of a free parameter u that stays within its
// range whatever u is: lo + (hi − lo)·(1 + sin u)/2.
#include "tank/fit.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include "tank/checked_description.h"
#include "tank/description.h"
#include "tank/gauge.h"
#include "tank/shape.h"
#include "tank/tank_options.h"
#include "text/csv_text.h"
#include "text/machine_number.h"
#include "text/shown_text.h"

namespace kelvane {

namespace {

// -- the point file -------------------------------------------------------------

double Number(const std::string& field, const std::string& column, int line) {
  const std::optional<double> value = ReadMachineNumber(field);
  if (!value) {
    throw PointError(line, "the " + column + " '" + ShownText(field) + "' is not a number" +
                               (field.find(',') != std::string::npos
                                    ? ": numbers are written with a point"
                                    : ""));
  }
  return *value;
}

// The most points a file may give: a fit evaluates the tank at each of them
// many times.
constexpr std::size_t MaxFitPoints = 100000;

}  // namespace

bool PointFileIsMetric(std::string_view csv) {
  constexpr std::string_view MetricNames[] = {"depth_cm", "volume_l", "before_cm", "after_cm",
                                              "delivered_l"};
  for (const std::string& name : CsvHeader(csv)) {
    if (std::find(std::begin(MetricNames), std::end(MetricNames), name) != std::end(MetricNames)) {
      return true;
    }
  }
  return false;
}

std::vector<FitPoint> ReadFitPoints(std::string_view csv, bool metric, double height) {
  const double inches = metric ? 1 / CentimetresPerInch : 1;
  const double gallons = metric ? 1 / LitresPerGallon : 1;
  const std::string depthName = metric ? "depth_cm" : "depth";
  const std::string volumeName = metric ? "volume_l" : "volume";
  const std::string beforeName = metric ? "before_cm" : "before";
  const std::string afterName = metric ? "after_cm" : "after";
  const std::string deliveredName = metric ? "delivered_l" : "delivered";

  CsvTable table;
  try {
    table = ReadCsv(csv);
  } catch (const CsvError& error) {
    throw PointError(error.Line(), error.Message());
  }
  if (table.header.line == 0) {
    throw PointError(1, "the file is empty: it needs a header line and at least one point");
  }
  const int headerLine = table.header.line;
  const std::vector<std::string>& header = table.header.fields;
  const auto column = [&](const std::string& name) -> int {
    const auto at = std::find(header.begin(), header.end(), name);
    return at == header.end() ? -1 : static_cast<int>(at - header.begin());
  };
  const int kind = column("kind");
  const int depth = column(depthName), volume = column(volumeName);
  const int before = column(beforeName), after = column(afterName);
  const int delivered = column(deliveredName);
  const bool levels = depth >= 0 || volume >= 0;
  const bool deliveries = before >= 0 || after >= 0 || delivered >= 0;
  const auto need = [&](int index, const std::string& name) {
    if (index < 0) {
      throw PointError(headerLine, "no '" + name + "' column" +
                                       (metric ? " (with --metric the columns name their unit)" : ""));
    }
  };
  if (!levels && !deliveries && !metric && PointFileIsMetric(csv)) {
    throw PointError(headerLine, "the columns name centimetres and litres (" + table.header.text +
                                     "): read the file with --metric");
  }
  if (!levels && !deliveries) {
    throw PointError(headerLine, "no '" + depthName + "," + volumeName + "' nor '" + beforeName +
                                     "," + afterName + "," + deliveredName + "' columns" +
                                     (metric ? " (with --metric the columns name their unit)" : ""));
  }
  if (levels) need(depth, depthName), need(volume, volumeName);
  if (deliveries) need(before, beforeName), need(after, afterName), need(delivered, deliveredName);
  if (levels && deliveries) need(kind, "kind");

  std::vector<FitPoint> points;
  for (const CsvRow& row : table.rows) {
    const int line = row.line;
    const std::vector<std::string>& fields = row.fields;
    if (fields.size() != header.size()) {
      throw PointError(line, Counted(fields.size(), "field", "fields") + " where the header has " +
                                 std::to_string(header.size()));
    }
    if (points.size() == MaxFitPoints) {
      throw PointError(line, "more than " + std::to_string(MaxFitPoints) + " points");
    }
    FitPoint point;
    point.line = line;
    point.delivery = deliveries && !levels;
    if (kind >= 0 && levels && deliveries) {
      if (fields[kind] == "delivery") {
        point.delivery = true;
      } else if (fields[kind] != "level") {
        throw PointError(line, "the kind '" + ShownText(fields[kind]) + "' is neither level nor delivery");
      }
    }
    const auto reading = [&](int at, const std::string& name) {
      const double value = Number(fields[at], name, line) * inches;
      if (value < 0 || value > height) {
        throw PointError(line, "the " + name + " " + fields[at] +
                                   " is outside the tank, whose height is " +
                                   MachineNumber(height / inches, GeneralDigits) +
                                   (metric ? " cm" : " in"));
      }
      return value;
    };
    const auto amount = [&](int at, const std::string& name) {
      const double value = Number(fields[at], name, line) * gallons;
      if (value < 0) {
        throw PointError(line, "the " + name + " " + fields[at] + " is negative");
      }
      return value;
    };
    if (point.delivery) {
      point.before = reading(before, beforeName);
      point.after = reading(after, afterName);
      point.volume = amount(delivered, deliveredName);
      if (point.after < point.before) {
        throw PointError(line, "the stick reads lower after the delivery than before it");
      }
    } else {
      point.depth = reading(depth, depthName);
      point.volume = amount(volume, volumeName);
    }
    points.push_back(point);
  }
  if (points.empty()) throw PointError(headerLine, "no points after the header");

  // Level volumes rise with the depth: a row holding less than a shallower one
  // is a misprint.
  std::vector<const FitPoint*> level;
  for (const FitPoint& point : points) {
    if (!point.delivery) level.push_back(&point);
  }
  std::stable_sort(level.begin(), level.end(),
                   [](const FitPoint* a, const FitPoint* b) { return a->depth < b->depth; });
  for (std::size_t i = 1; i < level.size(); ++i) {
    if (level[i]->volume < level[i - 1]->volume) {
      const FitPoint& low = *level[i];
      const FitPoint& high = *level[i - 1];
      throw PointError(low.line, "the volume falls as the depth rises: line " +
                                     std::to_string(high.line) + " holds more at a lesser depth");
    }
  }
  return points;
}

// The choice when the caller names no dimensions. The pitch is not among them for any shape;
// FitTank adds it on request.
std::vector<FitDimension> DefaultFitDimensions(TankShape shape) {
  switch (shape) {
    case RoundTank: return {FitHeight, FitLength};
    case UprightTank:
    case BoxTank: return {FitWidth};
    default: return {FitHeight, FitWidth, FitLength};
  }
}

std::vector<FitDimension> ParseFitDimensions(std::string_view letters, TankShape shape) {
  const std::string hint = ": give H, W or L, such as H,L";
  std::vector<FitDimension> dimensions;
  // Words between commas and blanks, each of letters: "H,L", "H L", "HL".
  for (std::size_t at = 0; at < letters.size();) {
    const std::size_t end = std::min(letters.find_first_of(", ", at), letters.size());
    const std::string_view word = letters.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (word.find_first_not_of("HWLhwl") != std::string_view::npos) {
      std::string lower(word);
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      throw Error("--vary '" + ShownText(word) + "' names no dimension" + hint +
                  (lower == "pitch" ? " (the pitch is fitted with --fit-pitch)" : ""));
    }
    for (const char letter : word) {
      const FitDimension dimension = letter == 'H' || letter == 'h'   ? FitHeight
                                     : letter == 'W' || letter == 'w' ? FitWidth
                                                                      : FitLength;
      const DimensionField& field = ShapeByCode(shape).fields[dimension];
      if (field.label == nullptr) {
        throw Error("--vary '" + std::string(1, letter) + "': the " + ShapeByCode(shape).word +
                    " tank's " + (dimension == FitWidth ? "width" : "length") + " is its " +
                    (field.copyOf == FitHeight ? "height" : "width") + ": vary " +
                    (field.copyOf == FitHeight ? "H" : "W"));
      }
      if (std::find(dimensions.begin(), dimensions.end(), dimension) == dimensions.end()) {
        dimensions.push_back(dimension);
      }
    }
  }
  if (dimensions.empty()) throw Error("--vary '" + ShownText(letters) + "' names no dimension" + hint);
  return dimensions;
}

namespace {

// -- the model ------------------------------------------------------------------

// A dimension's range. An end is soft where it is only the search's reach
// from the start (half or twice the start), hard where the tank itself sets
// it (the deepest reading, a vertical oval's height, the stick's place).
struct Range {
  double lo;
  double hi;
  bool softLo = false;
  bool softHi = false;
};

double Bounded(const Range& range, double u) {
  // For a range of 24 to 96, u = 0 gives the middle, 60, and u = π/2 gives 96. Beyond that the
  // sine turns back, so several values of u stand for the same dimension.
  return range.lo + (range.hi - range.lo) * (1 + std::sin(u)) / 2;
}

// The free parameter of a start value, kept off the ends of the range where
// the sine's slope vanishes and the solver could not move it.
double FreeOf(const Range& range, double value) {
  // For 24 to 96 the margin is 0.72, so a start of 96 is moved to 95.28. The range must have some
  // width, since the next steps divide by it.
  const double margin = (range.hi - range.lo) * 0.01;
  const double inside = std::clamp(value, range.lo + margin, range.hi - margin);
  // The inverse of Bounded: 60 in 24 to 96 gives asin(0) = 0. The clamp catches rounding past 1 or
  // -1, for which asin returns NaN.
  return std::asin(std::clamp(2 * (inside - range.lo) / (range.hi - range.lo) - 1, -1.0, 1.0));
}

// The problem: which physical values the parameters are, and the points.
struct Problem {
  TankValues start;                // the tank described: the fixed values, the ranges' centres
  std::vector<FitPoint> points;
  std::vector<FitDimension> vary;  // the pitch last, when fitted
  double deepest = 0;
  std::optional<Error> failure;    // an Error met inside GSL's callback
  TankValues from;                 // where the solver starts
  // How far each dimension of the three may go from the start: from its
  // start over reach to its start times reach.
  std::array<double, 3> reach{2, 2, 2};
};

// The values of the dimensions in `vary` order: each within its range, the
// ranges that depend on another dimension taken from that one's value.
TankValues TankAt(const Problem& problem, const double* value) {
  TankValues tank = problem.start;
  double* field[] = {&tank.height, &tank.width, &tank.length};
  for (std::size_t i = 0; i < problem.vary.size(); ++i) {
    if (problem.vary[i] == FitPitch) {
      tank.options.pitch = value[i];
    } else {
      *field[problem.vary[i]] = value[i];
    }
  }
  const ShapeType& shape = ShapeByCode(tank.shape);
  for (int f = 0; f < 3; ++f) {
    // Copies are made after all fitted values are in place, so a dependent dimension follows the
    // new value and not the start.
    if (shape.fields[f].label == nullptr) *field[f] = *field[shape.fields[f].copyOf];
  }
  return tank;
}

Range RangeOf(const Problem& problem, FitDimension dimension, const TankValues& so_far) {
  const TankValues& s = problem.start;
  const auto within = [&](double centre, double hardLo, double hardHi) {
    const double lo = centre / problem.reach[dimension], hi = centre * problem.reach[dimension];
    return Range{std::max(lo, hardLo), std::min(hi, hardHi), lo > hardLo, hi < hardHi};
  };
  constexpr double None = std::numeric_limits<double>::infinity();
  switch (dimension) {
    case FitPitch: return {0, MaxPitchInchesPerFoot};
    case FitHeight:
      return within(s.height, problem.deepest,
                    s.shape == FlatOval && s.height <= s.width ? so_far.width : None);
    case FitWidth:
      return within(s.width, s.shape == FlatOval && s.height <= s.width ? problem.deepest : 0,
                    s.shape == VerticalOval && s.width <= s.height ? so_far.height : None);
    case FitLength: return within(s.length, s.options.stick.value_or(0), None);
  }
  return {0, 0};
}

// The order in which the bounded values are worked out: a flat oval's width
// before its height, any other tank's height before its width.
std::vector<std::size_t> Order(const Problem& problem) {
  // The result holds positions in vary and leaves vary itself alone, so parameter i keeps its
  // meaning for the solver whatever order the values are worked out in.
  std::vector<std::size_t> order(problem.vary.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const bool flat = problem.start.shape == FlatOval;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const auto rank = [&](FitDimension d) {
      if (d == FitHeight) return flat ? 1 : 0;
      if (d == FitWidth) return flat ? 0 : 1;
      // No range depends on the length or the pitch, so they may come last.
      return 2;
    };
    return rank(problem.vary[a]) < rank(problem.vary[b]);
  });
  return order;
}

// The physical values of free parameters u.
std::vector<double> ValuesOf(const Problem& problem, const double* u) {
  std::vector<double> value(problem.vary.size());
  TankValues so_far = problem.start;
  // Each value found is put into so_far before the next range is taken, so a flat oval's height is
  // bounded by the width just computed and not by the starting one.
  for (const std::size_t i : Order(problem)) {
    value[i] = Bounded(RangeOf(problem, problem.vary[i], so_far), u[i]);
    if (problem.vary[i] == FitHeight) so_far.height = value[i];
    if (problem.vary[i] == FitWidth) so_far.width = value[i];
  }
  return value;
}

std::vector<double> FreeOfStart(const Problem& problem) {
  std::vector<double> u(problem.vary.size());
  const TankValues& s = problem.from;
  TankValues so_far = s;
  for (const std::size_t i : Order(problem)) {
    const FitDimension d = problem.vary[i];
    const double value = d == FitPitch    ? s.options.pitch.value_or(0)
                         : d == FitHeight ? s.height
                         : d == FitWidth  ? s.width
                                          : s.length;
    u[i] = FreeOf(RangeOf(problem, d, so_far), value);
    if (d == FitHeight) so_far.height = Bounded(RangeOf(problem, d, so_far), u[i]);
    if (d == FitWidth) so_far.width = Bounded(RangeOf(problem, d, so_far), u[i]);
  }
  return u;
}

double ModelOf(const TankValues& tank, const FitPoint& point) {
  // A delivery is predicted as the content at the later reading less that at the earlier one, so
  // the unknown content before it cancels out.
  if (point.delivery) return GallonsAtReading(tank, point.after) - GallonsAtReading(tank, point.before);
  return GallonsAtReading(tank, point.depth);
}

// The residuals of a tank at physical values.
void Residuals(const Problem& problem, const double* value, double* residual) {
  const TankValues tank = TankAt(problem, value);
  CheckTank(tank);
  for (std::size_t i = 0; i < problem.points.size(); ++i) {
    // Model less measured: a positive residual means the tank as fitted holds more than the file
    // says.
    residual[i] = ModelOf(tank, problem.points[i]) - problem.points[i].volume;
  }
}

// The solver calls this with free parameters, and it returns the residuals of the tank they stand
// for. An exception must not cross GSL's C code, so an Error is stored in the problem and a status
// is returned; FitTank throws it again once the solver has ended.
int GslResiduals(const gsl_vector* u, void* data, gsl_vector* f) {
  auto& problem = *static_cast<Problem*>(data);
  try {
    std::vector<double> free(u->size);
    for (std::size_t i = 0; i < free.size(); ++i) free[i] = gsl_vector_get(u, i);
    const std::vector<double> value = ValuesOf(problem, free.data());
    // The finite-difference Jacobian hands a column of its matrix: a stride.
    std::vector<double> residual(problem.points.size());
    Residuals(problem, value.data(), residual.data());
    for (std::size_t i = 0; i < residual.size(); ++i) gsl_vector_set(f, i, residual[i]);
  } catch (const Error& error) {
    problem.failure = error;
    return GSL_EBADFUNC;
  }
  return GSL_SUCCESS;
}

const char* DimensionName(FitDimension d) {
  switch (d) {
    case FitHeight: return "height";
    case FitWidth: return "width";
    case FitLength: return "length";
    case FitPitch: return "pitch";
  }
  return "";
}

// The smallest singular value of the Jacobian in the physical values, each
// column scaled by its value (a relative change), over the largest: near 0
// when the points cannot tell some combination of the dimensions apart.
// Central differences; the pitch's column is taken per inch a foot, so that a
// pitch at or near 0 (a level tank) still has a scale.
double RelativeCondition(const Problem& problem, const std::vector<double>& value,
                         std::string& weakest) {
  // The singular value decomposition needs at least as many rows as columns, which FitTank's count
  // of points against dimensions ensures.
  const std::size_t n = problem.points.size(), p = value.size();
  gsl_matrix* jacobian = gsl_matrix_alloc(n, p);
  gsl_matrix* v = gsl_matrix_alloc(p, p);
  gsl_vector* s = gsl_vector_alloc(p);
  gsl_vector* work = gsl_vector_alloc(p);
  std::vector<double> up(n), down(n);
  // Each step stays inside its dimension's range: a fit that ends on a bound
  // (a height at the deepest reading, a level pitch) is differenced on one
  // side, never at a tank the readings do not fit in.
  const TankValues fitted = TankAt(problem, value.data());
  for (std::size_t j = 0; j < p; ++j) {
    const Range range = RangeOf(problem, problem.vary[j], fitted);
    const double scale = problem.vary[j] == FitPitch ? 1 : std::abs(value[j]);
    // A dimension of 100 inches is moved by 0.001 inch to each side.
    const double h = 1e-5 * scale;
    std::vector<double> at = value;
    // The inner max, like the min for the lower side, lets a value that rounding put just outside
    // its range count as the limit, so the step never becomes negative.
    at[j] = std::min(value[j] + h, std::max(range.hi, value[j]));
    const double above = at[j];
    Residuals(problem, at.data(), up.data());
    at[j] = std::max(value[j] - h, std::min(range.lo, value[j]));
    // The distance really covered: 2h in the middle of a range but only h at a bound, so the
    // quotient is right in both cases.
    const double step = above - at[j];
    Residuals(problem, at.data(), down.data());
    for (std::size_t i = 0; i < n; ++i) {
      // Multiplying by the scale gives gallons per relative change, which makes the columns
      // comparable. A step of 0 counts as no effect.
      gsl_matrix_set(jacobian, i, j, step > 0 ? (up[i] - down[i]) / step * scale : 0);
    }
  }
  // The column with the least effect names the dimension in the message.
  double least = std::numeric_limits<double>::infinity();
  // The norms are taken before the decomposition, which overwrites the matrix.
  for (std::size_t j = 0; j < p; ++j) {
    gsl_vector_view column = gsl_matrix_column(jacobian, j);
    const double norm = gsl_blas_dnrm2(&column.vector);
    if (norm < least) least = norm, weakest = DimensionName(problem.vary[j]);
  }
  gsl_linalg_SV_decomp(jacobian, v, s, work);
  // GSL returns the singular values from largest to smallest, so the first and the last make the
  // ratio. A first value of 0 means that no dimension has an effect, and the guard avoids 0 / 0.
  const double ratio = gsl_vector_get(s, 0) > 0 ? gsl_vector_get(s, p - 1) / gsl_vector_get(s, 0) : 0;
  gsl_vector_free(work);
  gsl_vector_free(s);
  gsl_matrix_free(v);
  gsl_matrix_free(jacobian);
  return ratio;
}

// Gallons a stick read 1/16 in off makes at a point.
double StickSpread(const TankValues& tank, const FitPoint& point) {
  const auto spread = [&](double d) {
    // The interval is one gauge step wide, half to each side, and cut at the bottom and the top of
    // the tank. The division by its real width makes up for the cut: at depth 0 only half remains
    // and the difference is doubled.
    const double lo = std::max(0.0, d - MinGaugeStepInches / 2);
    const double hi = std::min(tank.height, d + MinGaugeStepInches / 2);
    return (GallonsAtReading(tank, hi) - GallonsAtReading(tank, lo)) * MinGaugeStepInches / (hi - lo);
  };
  if (!point.delivery) return spread(point.depth);
  // The two readings err independently, so their spreads add as squares: 3 and 4 gallons make 5.
  return std::hypot(spread(point.before), spread(point.after));
}

std::string Dimension(double value) {
  return MachineNumber(std::round(value * 100) / 100, GeneralDigits);
}

// The description of the fitted tank: its dimensions to 0.01 in and the
// parenthesised text as it was, but for a fitted pitch.
std::string FittedDescription(const TankValues& tank, bool pitch) {
  std::string paren = tank.paren;
  if (pitch) {
    // The pitch is rounded to 0.001, so 0.1254 is written as 0.125.
    const std::string option =
        "pitch " + MachineNumber(std::round(*tank.options.pitch * 1000) / 1000, GeneralDigits) +
        " in/ft";
    const std::string_view written = WrittenOption(paren, "pitch");
    if (written.empty()) {
      paren += ", " + option;
    } else {
      // The written option is a view into paren, so its offset has to be taken before replace
      // changes the text. The options around it keep their wording.
      const std::size_t at = static_cast<std::size_t>(written.data() - paren.data());
      paren.replace(at, written.size(), option);
    }
  }
  return Dimension(tank.height) + "x" + Dimension(tank.width) + "x" + Dimension(tank.length) +
         " (" + paren + ")";
}

// The physical values GSL's trust region finds from the problem's start.
std::vector<double> Solve(Problem& problem) {
  const std::size_t n = problem.points.size(), p = problem.vary.size();
  gsl_set_error_handler_off();
  std::vector<double> u = FreeOfStart(problem);
  gsl_vector_view x0 = gsl_vector_view_array(u.data(), p);
  gsl_multifit_nlinear_fdf fdf{};
  fdf.f = GslResiduals;
  fdf.n = n;
  fdf.p = p;
  fdf.params = &problem;
  const gsl_multifit_nlinear_parameters parameters = gsl_multifit_nlinear_default_parameters();
  gsl_multifit_nlinear_workspace* work =
      gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &parameters, n, p);
  int info = 0;
  int status = gsl_multifit_nlinear_init(&x0.vector, &fdf, work);
  if (status == GSL_SUCCESS) {
    status = gsl_multifit_nlinear_driver(500, 1e-12, 1e-12, 0, nullptr, nullptr, &info, work);
  }
  std::vector<double> solved(p);
  for (std::size_t i = 0; i < p; ++i) solved[i] = gsl_vector_get(gsl_multifit_nlinear_position(work), i);
  gsl_multifit_nlinear_free(work);
  if (problem.failure) throw *problem.failure;
  // Running out of iterations leaves the best point found; the bound, rank
  // and residual checks judge it.
  if (status != GSL_SUCCESS && status != GSL_EMAXITER && status != GSL_ENOPROG) {
    throw Error(std::string("the fit failed: ") + gsl_strerror(status));
  }
  return ValuesOf(problem, solved.data());
}

// How many times a fit that ends on the edge of its reach widens it: each
// time the reach doubles, to 16 times the start (or 1/16 of it) in all.
constexpr int MaxWidenings = 3;
// A widening that lowers the rms by less than this part did not help: the
// points pull against every tank of the shape, not against the reach.
constexpr double WideningGain = 0.1;

struct BoundHit {
  std::size_t index;  // in the problem's `vary`
  bool upper;
  double bound;
};

// The dimensions whose values lie on a soft end of their ranges, within a
// thousandth of the range: the sine's slope vanishes there, so the solver
// comes close to an end it is pressed against without reaching it.
std::vector<BoundHit> SoftBoundHits(const Problem& problem, const std::vector<double>& value) {
  std::vector<BoundHit> hits;
  TankValues so_far = problem.start;
  for (const std::size_t i : Order(problem)) {
    const Range range = RangeOf(problem, problem.vary[i], so_far);
    const double near = (range.hi - range.lo) * 1e-3;
    if (range.softHi && value[i] >= range.hi - near) hits.push_back({i, true, range.hi});
    if (range.softLo && value[i] <= range.lo + near) hits.push_back({i, false, range.lo});
    if (problem.vary[i] == FitHeight) so_far.height = value[i];
    if (problem.vary[i] == FitWidth) so_far.width = value[i];
  }
  std::sort(hits.begin(), hits.end(),
            [](const BoundHit& a, const BoundHit& b) { return a.index < b.index; });
  return hits;
}

double Rms(const Problem& problem, const std::vector<double>& value) {
  std::vector<double> residual(problem.points.size());
  Residuals(problem, value.data(), residual.data());
  double squares = 0;
  for (const double r : residual) squares += r * r;
  return std::sqrt(squares / static_cast<double>(residual.size()));
}

}  // namespace

TankFit FitTank(const TankValues& start, std::string_view description,
                const std::vector<FitPoint>& points, const std::vector<FitDimension>& vary,
                bool pitch) {
  Problem problem{start, points, vary, 0, std::nullopt, start};
  if (pitch) {
    if (!start.options.stick) {
      throw Error("\"" + std::string(description) +
                  "\": fitting the pitch needs the stick's place: add \", stick X\"");
    }
    problem.vary.push_back(FitPitch);
  }
  for (const FitPoint& point : points) {
    problem.deepest = std::max({problem.deepest, point.depth, point.before, point.after});
  }
  const std::size_t n = points.size(), p = problem.vary.size();
  if (n < p) {
    throw Error(Counted(n, "point", "points") + " cannot fix " +
                Counted(p, "dimension", "dimensions") +
                ": give at least as many points as dimensions");
  }

  // A dimension that ends on the edge of its reach is where the reach
  // stopped it, not where the points put it: widen the reach of each such
  // dimension and go on from there, while that brings the fit closer.
  std::vector<double> value = Solve(problem);
  std::vector<BoundHit> hits = SoftBoundHits(problem, value);
  double rms = Rms(problem, value);
  bool closer = false;  // the last widening brought the fit closer
  for (int widened = 0; !hits.empty() && widened < MaxWidenings; ++widened) {
    for (const BoundHit& hit : hits) problem.reach[problem.vary[hit.index]] *= 2;
    problem.from = TankAt(problem, value.data());
    value = Solve(problem);
    hits = SoftBoundHits(problem, value);
    const double before = rms;
    rms = Rms(problem, value);
    closer = rms < before * (1 - WideningGain);
    if (!closer) break;
  }

  TankFit fit;
  fit.tank = TankAt(problem, value.data());
  fit.description = FittedDescription(fit.tank, pitch);
  double squares = 0, spreads = 0;
  for (const FitPoint& point : points) {
    const double model = ModelOf(fit.tank, point);
    const double residual = model - point.volume;
    fit.residuals.push_back({point, model, residual});
    squares += residual * residual;
    const double spread = StickSpread(fit.tank, point);
    spreads += spread * spread;
    if (std::abs(residual) > fit.largest || fit.largestLine == 0) {
      fit.largest = std::abs(residual);
      fit.largestLine = point.line;
    }
  }
  fit.rms = std::sqrt(squares / static_cast<double>(n));
  fit.stickRms = std::sqrt(spreads / static_cast<double>(n));
  const std::string figures = "rms " + MachineNumber(fit.rms, 2) + " gal, where a stick read to "
                              "1/16 in explains about " + MachineNumber(fit.stickRms, 2) + " gal";
  // Which failure to name: a bound the fit could not get past comes first,
  // unless the points do not fix that dimension at all; then readings that no
  // tank of the shape holds, whether or not they also fail to fix a
  // dimension (the large residuals stand at the best fit whatever the
  // dimension left free); then a dimension the points do not fix.
  // Which failure to name. A bound comes first while the points pull past it:
  // the fit met it and widening it still brought the fit closer, or the fit
  // agrees with the points but for it (and it is no dimension the points
  // leave free, which drifts to a bound without pulling). Then readings that
  // no tank of the shape holds, whether or not they also leave a dimension
  // free (the residuals stand as large at the best fit whatever that
  // dimension is). Then a dimension the points cannot fix.
  std::string weakest;
  const bool fixed = RelativeCondition(problem, value, weakest) >= 1e-7;
  const bool agree = fit.rms <= InconsistentReadings * fit.stickRms;
  if (!hits.empty() && (closer || (agree && fixed))) {
    std::string bounds;
    for (std::size_t k = 0; k < hits.size(); ++k) {
      const BoundHit& hit = hits[k];
      const FitDimension d = problem.vary[hit.index];
      const double given = d == FitHeight ? start.height : d == FitWidth ? start.width : start.length;
      const std::string reach = MachineNumber(problem.reach[d], GeneralDigits);
      bounds += std::string(k == 0 ? "" : k + 1 == hits.size() ? " and " : ", ") + "the " +
                DimensionName(d) + " at " +
                MachineNumber(std::round(hit.bound * 100) / 100, GeneralDigits) + " in, " +
                (hit.upper ? reach + " times" : "1/" + reach + " of") + " the " +
                MachineNumber(given, GeneralDigits) + " in given";
    }
    throw Error("the fit stopped at the edge of its reach (" + bounds +
                ") with the points pulling further: they are of a tank far from the one "
                "described; start from dimensions nearer its own");
  }
  if (fit.rms > InconsistentReadings * fit.stickRms) {
    throw Error("the readings disagree with any tank of this shape (" + figures +
                "): check the file for a misread or mistyped row");
  }
  if (!fixed) {
    throw Error("the points cannot fix the tank's " + weakest +
                " (the volumes they give do not depend on it, or only together with another "
                "dimension): give points where it matters, or fit without it");
  }
  if (fit.rms > fit.stickRms) {
    fit.warnings.push_back("the readings scatter more than a stick's resolution explains (" +
                           figures + ")");
  }
  return fit;
}

TankFit FitDescription(const std::string& description, std::string_view csv, bool metric,
                       std::string_view vary, bool pitch) {
  const TankValues start = CheckedDescription(description).values;
  const std::vector<FitDimension> dimensions =
      vary.empty() ? DefaultFitDimensions(start.shape) : ParseFitDimensions(vary, start.shape);
  const std::vector<FitPoint> points = ReadFitPoints(csv, metric, start.height);
  return FitTank(start, description, points, dimensions, pitch);
}

PointFileFit FitPointFile(const std::string& description, std::string_view csv) {
  PointFileFit result;
  result.metric = PointFileIsMetric(csv);
  const TankValues start = CheckedDescription(description).values;
  result.points = ReadFitPoints(csv, result.metric, start.height);
  result.fit = FitTank(start, description, result.points, DefaultFitDimensions(start.shape), false);
  return result;
}

}  // namespace kelvane
