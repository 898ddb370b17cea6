// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tank/tank_values.h"
#include "text/error.h"

namespace kelvane {

// One thing known about a tank: what it holds at a stick reading (a maker's
// chart row, or a reading at known contents), or what a delivery put in
// between two readings. Inches and US gallons whatever the file's unit.
struct FitPoint {
  int line = 0;           // the line of the file it came from, 1 the header
  bool delivery = false;  // before/after/volume rather than depth/volume
  double depth = 0;       // level: the stick reading
  double before = 0;      // delivery: the readings around it
  double after = 0;
  double volume = 0;      // level: gallons held; delivery: gallons delivered
};

// A point file that does not read: what() is "line 3: ...".
class PointError : public Error {
 public:
  PointError(int line, const std::string& message)
      : Error("line " + std::to_string(line) + ": " + message), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

// The points of a CSV text with a header line. Its columns, by name, in any
// order: depth,volume for level rows; before,after,delivered for deliveries;
// both sets and a kind column (level or delivery) for a file of both. With
// `metric` the names carry the unit (depth_cm, volume_l, before_cm, after_cm,
// delivered_l) and the figures are converted to inches and gallons. Numbers
// are written with a point. Throws PointError naming the line for a field
// that is no number, a reading outside 0..height, a negative volume, a
// delivery whose after is below its before, level volumes that fall as the
// depth rises (the rows are taken in depth order), a missing column, an
// empty file or one with no rows.
std::vector<FitPoint> ReadFitPoints(std::string_view csv, bool metric, double height);

// The header line of a point file names a column with its unit (depth_cm,
// volume_l, before_cm, after_cm, delivered_l): its figures are centimetres
// and litres, to be read with `metric`.
bool PointFileIsMetric(std::string_view csv);

// The dimensions a fit may vary: the three dimension fields, and the pitch.
enum FitDimension { FitHeight = 0, FitWidth = 1, FitLength = 2, FitPitch = 3 };

// The dimensions a shape's volumes really depend on, of its fields: an oval
// all three; a Round tank its diameter (height; its width is the same) and
// length; an Upright tank and a Box only the width (an Upright's length is
// its width; a Box holds width × length × depth, so only the product is
// known: vary L instead to keep the width).
std::vector<FitDimension> DefaultFitDimensions(TankShape shape);

// The dimensions named by letters "H,L" (commas or blanks optional); throws
// Error quoting a word that is not made of H, W and L ("pitch"), a text that
// names none (""), or a letter that names a field the shape ties to another
// (a Round tank's W, an Upright tank's L).
std::vector<FitDimension> ParseFitDimensions(std::string_view letters, TankShape shape);

struct FitResidual {
  FitPoint point;
  double model;     // gallons the fitted tank gives (a delivery: after − before)
  double residual;  // model − the point's volume
};

struct TankFit {
  TankValues tank;          // the fitted dimensions at full precision
  std::string description;  // the fitted tank as a description, dimensions to 0.01 in
  std::vector<FitResidual> residuals;
  double rms = 0;           // gallons
  double largest = 0;       // the largest |residual|, gallons
  int largestLine = 0;
  double stickRms = 0;      // the rms a stick read to 1/16 in explains, gallons
  std::vector<std::string> warnings;
};

// The readings scatter this many times what a 1/16 in stick explains and the
// fit is refused as meaningless; above 1 it is given with a warning.
inline constexpr double InconsistentReadings = 4;

// Fits the dimensions `vary` (and the pitch when `pitch`) of the tank
// described by `start` so that its actual volumes best match the points in
// least squares; the other dimensions stay as given. Each dimension is first
// sought within half and twice its start; one that ends on that edge has its
// reach doubled and is sought again, while that brings the fit closer, up to
// 16 times its start or 1/16 of it. Whatever the reach, a height stays at
// least the deepest reading, a vertical oval's width at most its height (a
// flat one's height at most its width), a length at least where the stick
// stands, a pitch within 0..3 in/ft.
// Throws Error, saying why in plain words, when a dimension still ends on
// the edge of its reach with the points pulling past it (naming it and the
// bound), the points disagree far beyond a stick's resolution with any tank
// of the shape, or they cannot fix the dimensions (fewer points than
// dimensions, a dimension the points do not tell apart).
TankFit FitTank(const TankValues& start, std::string_view description,
                const std::vector<FitPoint>& points, const std::vector<FitDimension>& vary,
                bool pitch);

// The fit from a description and the text of a point file, as the tool does
// it: `vary` empty takes the shape's default. A file that does not read
// throws PointError naming the line; a description that does not decode, or
// a fit that cannot be made, throws Error.
TankFit FitDescription(const std::string& description, std::string_view csv, bool metric,
                       std::string_view vary, bool pitch);

// A point file fitted as the windows first fit it: its units taken from its
// header, its points kept for fitting again with other choices, and the fit
// of the shape's default dimensions without the pitch. Throws as
// FitDescription does.
struct PointFileFit {
  bool metric = false;
  std::vector<FitPoint> points;
  TankFit fit;
};
PointFileFit FitPointFile(const std::string& description, std::string_view csv);

}  // namespace kelvane
