// SPDX-License-Identifier: MIT
#include "tank/fit.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tank/description.h"
#include "tank/gauge.h"

namespace kelvane {
namespace {

// -- an independent statement of the volumes: horizontal slices integrated --

constexpr double Gallon = 231;

double Chord(double r, double y) {  // a circle's width at y above its bottom
  const double u = y - r;
  return u * u >= r * r ? 0 : 2 * std::sqrt(r * r - u * u);
}

// The slice area at level y (square inches) of the tank as the test sees it.
using Slice = std::function<double(double y)>;

// Cubic inches below `depth`, with y = h/2 (1 − cos t) so that the square-root
// ends of a rounded section need no special care. Simpson's rule.
double SliceVolume(const Slice& area, double height, double depth) {
  const double top = std::acos(1 - 2 * depth / height);
  const int n = 20000;
  const double step = top / n;
  double sum = 0;
  for (int i = 0; i <= n; ++i) {
    const double t = i * step;
    const double f = area(height / 2 * (1 - std::cos(t))) * height / 2 * std::sin(t);
    sum += f * (i == 0 || i == n ? 1 : i % 2 ? 4 : 2);
  }
  return sum * step / 3;
}

struct Truth {
  double h, w, l;
};

Slice OvalSlice(const Truth& t, bool hemiHeads) {
  return [=](double y) {
    double width;
    if (t.h < t.w) {
      width = Chord(t.h / 2, y) + (t.w - t.h);
    } else {
      const double r = t.w / 2;
      width = y < r ? Chord(r, y) : y > t.h - r ? Chord(r, y - (t.h - t.w)) : t.w;
    }
    double area = width * t.l;
    if (hemiHeads) area += std::numbers::pi * (t.w * t.w / 4 - (y - t.w / 2) * (y - t.w / 2));
    return area;
  };
}

struct ShapeCase {
  const char* name;
  const char* start;  // the description fitted
  Truth truth;        // the tank the points come from
  bool hemiHeads;
  bool prism;         // Upright or Box: the same slice at every level
};

const ShapeCase ShapeCases[] = {
    {"vertical oval", "44x27x60 (275 gal Vertical)", {44.3, 27.2, 60.4}, false, false},
    {"flat oval", "27x44x60 (275 gal Flat)", {27.2, 44.3, 60.3}, false, false},
    {"round", "48x48x72 (550 gal Round)", {48.3, 48.3, 72.4}, false, false},
    {"round with hemi heads", "48x48x120 (1000 gal Round, hemi heads)", {48.3, 48.3, 120.4},
     true, false},
    {"upright: its diameter", "60x48x48 (450 gal Upright)", {60, 48.3, 48.3}, false, true},
    {"box: its width", "30x40x72 (375 gal Box)", {30, 40.3, 72}, false, true},
};

TEST(FitTank, GivesBackTheDimensionsOfEachShape) {
  for (const ShapeCase& c : ShapeCases) {
    SCOPED_TRACE(c.name);
    const TankValues start = DecodeTank(c.start);
    const Truth& t = c.truth;
    std::vector<FitPoint> points;
    const double top = std::min(start.height, t.h);
    for (int i = 1; i <= 12; ++i) {
      const double depth = top * i / 12.5;
      const double cubic = c.prism ? (start.shape == BoxTank ? t.w * t.l : std::numbers::pi * t.w * t.w / 4) * depth
                                   : SliceVolume(OvalSlice(t, c.hemiHeads), t.h, depth);
      points.push_back({i + 1, false, depth, 0, 0, cubic / Gallon});
    }
    const TankFit fit = FitTank(start, c.start, points, DefaultFitDimensions(start.shape), false);
    EXPECT_NEAR(fit.tank.height, start.shape == UprightTank || start.shape == BoxTank ? start.height : t.h, 0.01);
    EXPECT_NEAR(fit.tank.width, t.w, 0.01);
    EXPECT_NEAR(fit.tank.length, start.shape == BoxTank ? start.length : t.l, 0.01);
    for (const FitResidual& r : fit.residuals) EXPECT_NEAR(r.residual, 0, 0.01) << r.point.line;
    // The description reads back as the fitted tank, to 0.01 in.
    const TankValues back = DecodeTank(fit.description);
    EXPECT_NEAR(back.width, fit.tank.width, 0.005);
    EXPECT_EQ(back.paren, start.paren);
  }
}

// A maker's inch chart of a tank whose sides bulge a little (made by
// scripts/bulged_chart): the nominal column of the plain tank misses it by
// about 2 gal; the fitted tank follows it within a few tenths.
TEST(FitTank, FollowsAMakersChartOfABulgedTank) {
  std::ifstream in(std::string(KELVANE_TEST_DATA) + "/fit/bulged_275_vertical.csv");
  std::stringstream text;
  text << in.rdbuf();
  const TankValues start = DecodeTank("44x27x60 (275 gal Vertical)");
  const std::vector<FitPoint> points = ReadFitPoints(text.str(), false, start.height);
  ASSERT_EQ(points.size(), 44u);
  double nominalMiss = 0;
  for (const FitPoint& p : points) {
    nominalMiss = std::max(nominalMiss, std::abs(RowAtDepth(start, 275, p.depth, false).nominal - p.volume));
  }
  EXPECT_GT(nominalMiss, 1.5);
  const TankFit fit = FitTank(start, "44x27x60 (275 gal Vertical)", points, DefaultFitDimensions(start.shape), false);
  EXPECT_LT(fit.rms, 0.3);
  EXPECT_LT(fit.largest, 0.5);
  EXPECT_TRUE(fit.warnings.empty());
}

// Five fills at different depths of a tank whose height and width are known:
// the length comes back from the tickets alone.
TEST(FitTank, RecoversTheLengthFromDeliveries) {
  const Truth t{44, 27, 60.6};
  const TankValues start = DecodeTank("44x27x60 (275 gal Vertical)");
  const double fills[][2] = {{3, 20}, {8.5, 30.25}, {12.0625, 40}, {18.5, 43.5}, {25, 38.75}};
  std::vector<FitPoint> points;
  int line = 2;
  for (const auto& fill : fills) {
    const double delivered = (SliceVolume(OvalSlice(t, false), t.h, fill[1]) -
                              SliceVolume(OvalSlice(t, false), t.h, fill[0])) / Gallon;
    points.push_back({line++, true, 0, fill[0], fill[1], std::round(delivered * 10) / 10});
  }
  const TankFit fit = FitTank(start, "", points, {FitLength}, false);
  EXPECT_NEAR(fit.tank.length, t.l, 0.1);
  EXPECT_EQ(fit.tank.height, 44);
  EXPECT_EQ(fit.tank.width, 27);
}

// --fit-pitch on a pitched tank: the pitch found is written back into its
// option, the rest of the parenthesised text as it was. The points are the
// model's own at another pitch (the pitched geometry has its own tests).
TEST(FitTank, FitsThePitchAndRewritesItsOption) {
  const TankValues truth = DecodeTank("44x27x60 (275 gal Vertical, pitch 0.5 in/ft, stick 6)");
  std::vector<FitPoint> points;
  for (int i = 0; i < 8; ++i) {
    const double depth = 3 + 5 * i;
    points.push_back({i + 2, false, depth, 0, 0, GallonsAtReading(truth, depth)});
  }
  const char* start = "44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick 6)";
  const TankFit fit = FitTank(DecodeTank(start), start, points, {FitLength}, true);
  EXPECT_NEAR(*fit.tank.options.pitch, 0.5, 1e-4);
  EXPECT_NEAR(fit.tank.length, 60, 1e-3);
  EXPECT_EQ(fit.description, "44x27x60 (275 gal Vertical, pitch 0.5 in/ft, stick 6)");
  // A tank without a stick has no pitch to fit.
  EXPECT_THROW(FitTank(DecodeTank("44x27x60 (275 gal Vertical)"), "", points, {FitLength}, true),
               Error);
}

// A level tank's points up to its very top, fitted with the pitch from a
// start that gives none: the height ends on its bound (the deepest reading)
// and the pitch on 0, and the fit still comes back, level. It once stopped
// with "Invalid floating point operation", differencing at a tank lower than
// its readings.
TEST(FitTank, FitsAPitchThatComesOutLevelWithReadingsToTheTop) {
  const Truth t{44, 27.2, 60.4};
  std::vector<FitPoint> points;
  for (int i = 1; i <= 11; ++i) {
    const double depth = 4.0 * i;  // 4 to 44 in, the last at the top
    points.push_back({i + 1, false, depth, 0, 0, SliceVolume(OvalSlice(t, false), t.h, depth) / Gallon});
  }
  for (const char* start : {"44x27x60 (275 gal Vertical, stick 12)",
                            "44x27x60 (275 gal Vertical, pitch 0 in/ft, stick 48)"}) {
    SCOPED_TRACE(start);
    const TankFit fit = FitTank(DecodeTank(start), start, points, {FitWidth, FitLength}, true);
    EXPECT_NEAR(*fit.tank.options.pitch, 0, 1e-3);
    EXPECT_NEAR(fit.tank.width, t.w, 0.01);
    EXPECT_NEAR(fit.tank.length, t.l, 0.01);
    EXPECT_LT(fit.largest, 0.01);
  }
}

// The whole fit from texts, as a window would call it.
TEST(FitDescription, FitsFromTextsOrNamesTheLine) {
  // A box 41 in wide holds 41 x 72 x depth / 231 gallons.
  const TankFit fit = FitDescription("30x40x72 (375 gal Box)",
                                     "depth,volume\n10,127.7922\n20,255.5844\n", false, "W", false);
  EXPECT_NEAR(fit.tank.width, 41, 1e-4);
  EXPECT_EQ(fit.description, "30x41x72 (375 gal Box)");
  try {
    FitDescription("48x48x72 (550 gal Round)", "depth,volume\n12,200\n24,four\n", false, "", false);
    ADD_FAILURE();
  } catch (const PointError& error) {
    EXPECT_EQ(error.Line(), 3);
  }
}

struct RefusedFit {
  const char* name;
  std::vector<double> depths;
  double scatter;  // gallons added to every other point
  std::vector<FitDimension> vary;
  const char* says;
};

TEST(FitTank, RefusesPointsThatCannotFixTheDimensions) {
  const RefusedFit cases[] = {
      {"fewer points than dimensions", {10, 20}, 0, {FitHeight, FitWidth, FitLength}, "2 points cannot fix 3"},
      {"all in the straight part of the oval", {15, 18, 21, 24, 27}, 0, {FitHeight, FitWidth, FitLength}, "cannot fix the tank's height"},
      {"readings far apart", {4, 10, 16, 22, 28, 34, 40}, 8, {FitLength}, "disagree"},
  };
  const TankValues start = DecodeTank("44x27x60 (275 gal Vertical)");
  for (const RefusedFit& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FitPoint> points;
    for (std::size_t i = 0; i < c.depths.size(); ++i) {
      const double cubic = SliceVolume(OvalSlice({44, 27, 60.3}, false), 44, c.depths[i]);
      points.push_back({int(i) + 2, false, c.depths[i], 0, 0, cubic / Gallon + (i % 2 ? c.scatter : 0)});
    }
    try {
      FitTank(start, "", points, c.vary, false);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
  }
}

// Points of a 44.3 x 27.4 x 60.2 vertical oval fitted from starts whose
// length is far off: the fit reaches the tank however far its first reach
// falls short, up to 16 times the start (or 1/16 of it), and past that
// refuses naming the dimension and its bound, never answering with a tank
// that stopped on the bound.
struct FarStart {
  const char* name;
  const char* start;
  const char* says;  // nothing: fitted to the tank
};

TEST(FitTank, WidensItsReachOrRefusesNamingTheBound) {
  const Truth t{44.3, 27.4, 60.2};
  std::vector<FitPoint> points;
  for (int depth = 2; depth <= 41; depth += 3) {
    points.push_back({depth / 3 + 2, false, double(depth), 0, 0,
                      SliceVolume(OvalSlice(t, false), t.h, depth) / Gallon});
  }
  const FarStart cases[] = {
      {"twice the start falls short", "44x27x29 (275 gal Vertical)", nullptr},
      {"eight times the start falls short", "44x27x5 (275 gal Vertical)", nullptr},
      {"half the start is too long", "44x27x200 (275 gal Vertical)", nullptr},
      {"beyond 16 times the start", "44x27x3 (275 gal Vertical)",
       "the fit stopped at the edge of its reach (the length at 48 in, 16 times the 3 in given)"},
      {"below 1/16 of the start", "44x27x1000 (275 gal Vertical)",
       "the fit stopped at the edge of its reach (the length at 62.5 in, 1/16 of the 1000 in given)"},
  };
  for (const FarStart& c : cases) {
    SCOPED_TRACE(c.name);
    const TankValues start = DecodeTank(c.start);
    try {
      const TankFit fit = FitTank(start, c.start, points, DefaultFitDimensions(start.shape), false);
      EXPECT_EQ(c.says, nullptr) << fit.description;
      EXPECT_NEAR(fit.tank.height, t.h, 0.01);
      EXPECT_NEAR(fit.tank.width, t.w, 0.01);
      EXPECT_NEAR(fit.tank.length, t.l, 0.01);
      EXPECT_EQ(fit.description, "44.3x27.4x60.2 (275 gal Vertical)");
    } catch (const Error& error) {
      EXPECT_TRUE(c.says != nullptr && std::string(error.what()).starts_with(c.says)) << error.what();
    }
  }
}

// Points that no tank of the shape holds are told so, not taken for points
// that leave a dimension free.
TEST(FitTank, SaysWhenNoTankOfTheShapeHoldsThePoints) {
  const struct {
    const char* name;
    std::vector<std::pair<double, double>> points;  // depth, gallons
  } cases[] = {
      {"the same volume at every depth", {{5, 100}, {10, 100}, {20, 100}, {30, 100}, {40, 100}}},
      {"empty to 20 in, nearly full from 30", {{5, 0}, {10, 0}, {20, 0}, {30, 250}, {40, 260}}},
  };
  const TankValues start = DecodeTank("44x27x60 (275 gal Vertical)");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FitPoint> points;
    for (const auto& [depth, volume] : c.points) {
      points.push_back({int(points.size()) + 2, false, depth, 0, 0, volume});
    }
    try {
      FitTank(start, "", points, DefaultFitDimensions(start.shape), false);
      ADD_FAILURE() << "fitted";
    } catch (const Error& error) {
      EXPECT_TRUE(std::string(error.what()).starts_with("the readings disagree with any tank of this shape"))
          << error.what();
    }
  }
}

struct BadFile {
  const char* name;
  const char* text;
  int line;
  const char* says;
};

TEST(ReadFitPoints, NamesTheLineOfABadFile) {
  const BadFile cases[] = {
      {"empty file", "", 1, "empty"},
      {"no volume column", "depth,gallons\n1,2\n", 1, "no 'volume' column"},
      {"header only", "depth,volume\n", 1, "no points"},
      {"not a number", "depth,volume\n1,2\n2,4x\n", 3, "'4x' is not a number"},
      {"depth outside the tank", "depth,volume\n1,2\n45,300\n", 3, "outside the tank"},
      {"negative depth", "depth,volume\n-1,0\n", 2, "outside the tank"},
      {"negative volume", "depth,volume\n1,-2\n", 2, "negative"},
      {"volume falls as depth rises", "depth,volume\n1,2\n3,9\n2,10\n4,12\n", 3, "line 4 holds more"},
      {"short row", "depth,volume\n1\n", 2, "1 field where the header has 2"},
      {"delivery backwards", "before,after,delivered\n20,10,50\n", 2, "lower after"},
      {"kind missing with both sets", "depth,volume,before,after,delivered\n1,2,,,\n", 1, "no 'kind' column"},
      {"unknown kind", "kind,depth,volume,before,after,delivered\nlevel,1,2,,,\nfill,,,1,2,3\n", 3, "neither level nor delivery"},
      {"metric file without units", "depth,volume\n1,2\n", 1, "with --metric"},
      {"units in the header, read without --metric", "depth_cm,volume_l\n1,2\n", 1,
       "the columns name centimetres and litres (depth_cm,volume_l): read the file with --metric"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ReadFitPoints(c.text, std::string(c.name).starts_with("metric"), 44);
      ADD_FAILURE() << "read";
    } catch (const PointError& error) {
      EXPECT_EQ(error.Line(), c.line);
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
      EXPECT_TRUE(std::string(error.what()).starts_with("line " + std::to_string(c.line) + ": "));
    }
  }
}

TEST(ReadFitPoints, ReadsBothKindsAndMetricUnits) {
  const auto points = ReadFitPoints(
      "kind,depth_cm,volume_l,before_cm,after_cm,delivered_l\r\n"
      "level,25.4,37.85411784,,,\r\n\r\ndelivery,,,2.54,50.8,378.5411784\r\n", true, 44);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_FALSE(points[0].delivery);
  EXPECT_DOUBLE_EQ(points[0].depth, 10);
  EXPECT_DOUBLE_EQ(points[0].volume, 10);
  EXPECT_TRUE(points[1].delivery);
  EXPECT_EQ(points[1].line, 4);
  EXPECT_DOUBLE_EQ(points[1].after, 20);
  EXPECT_DOUBLE_EQ(points[1].volume, 100);
}

TEST(PointFileIsMetric, ReadsTheUnitsTheHeaderNames) {
  const struct {
    const char* name;
    const char* csv;
    bool metric;
  } cases[] = {
      {"inches and gallons", "depth,volume\n1,2\n", false},
      {"centimetres and litres", "depth_cm,volume_l\n2.54,3.8\n", true},
      {"deliveries in litres, spaced and in CRLF", " before_cm , after_cm,delivered_l\r\n", true},
      {"a unit only in a row, not the header", "depth,volume\ndepth_cm,volume_l\n", false},
      {"a name that only starts like one", "depth_cms,volume_litres\n", false},
      {"an empty file", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PointFileIsMetric(c.csv), c.metric);
  }
}

TEST(ParseFitDimensions, TakesTheLettersAShapeUses) {
  EXPECT_EQ(ParseFitDimensions("H,L", VerticalOval), (std::vector<FitDimension>{FitHeight, FitLength}));
  EXPECT_EQ(ParseFitDimensions("wl", VerticalOval), (std::vector<FitDimension>{FitWidth, FitLength}));
  EXPECT_THROW(ParseFitDimensions("H,X", VerticalOval), Error);
  EXPECT_THROW(ParseFitDimensions("W", RoundTank), Error);    // its width is its height
  EXPECT_THROW(ParseFitDimensions("L", UprightTank), Error);  // its length is its width
  EXPECT_THROW(ParseFitDimensions(",", BoxTank), Error);
}

}  // namespace
}  // namespace kelvane
