// SPDX-License-Identifier: MIT
#include "metafile/emf_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "gfx/canvas.h"
#include "metafile/emf_player_region.h"
#include "metafile/emf_recorder.h"
#include "metafile/emf_records.h"
#include "gfx/font_metrics.h"
#include "metafile/metafile.h"
#include "gfx/reference_device.h"
#include "tests/support/call_log_canvas.h"
#include "tests/support/emf_builder.h"
#include "text/error.h"
#include "metafile/picture_drawing.h"

namespace kelvane {
namespace {

using namespace emf;

// ---- record fields

EmfFields Bounds() { return EmfFields{0, 0, 0, 0}; }

// Builds the fields shared by the polyline, polygon and Bézier records: bounds, point count, then
// the points. With small set, each coordinate is cut to 16 bits for the record types ending in 16;
// negative values survive as two's complement, but values outside the 16-bit range would wrap.
EmfFields PointFields(const std::vector<Point>& points, bool small = false) {
  EmfFields f = Bounds();
  f.U32(static_cast<std::uint32_t>(points.size()));
  for (const Point& p : points) {
    if (small) {
      f.U16(static_cast<std::uint16_t>(p.x)).U16(static_cast<std::uint16_t>(p.y));
    } else {
      f.Ints({p.x, p.y});
    }
  }
  return f;
}

EmfFields RectFields(const Rect& r) { return EmfFields{}.Rect4(r); }

// The order is that of XFORM, where x' = m11·x + m21·y + dx and y' = m12·x + m22·y + dy. With 0,
// 1, -1, 0 and no shift, the point (10, 0) therefore goes to (0, 10), a quarter turn.
EmfFields XformFields(float m11, float m12, float m21, float m22, float dx, float dy) {
  return EmfFields{}.F32(m11).F32(m12).F32(m21).F32(m22).F32(dx).F32(dy);
}

// EXTCREATEFONTINDIRECTW of recordSize bytes (104, 332 or 368).
EmfFields FontFields(std::uint32_t index, int height, std::u16string_view name, int weight = 400,
                     bool italic = false, std::uint32_t recordSize = FontRecordLogFont) {
  EmfFields f;
  f.U32(index).Ints({height, 0, 0, 0, weight});
  f.U8(italic ? 1 : 0).U8(0).U8(0).U8(1).U8(0).U8(0).U8(0).U8(0);
  // The face name is a fixed-size field: a shorter name is filled up with zeros, a longer one is
  // cut, and then nothing terminates it.
  std::u16string face(name);
  face.resize(FaceNameChars, u'\0');
  f.Utf16(face);
  // recordSize counts the 8 bytes of record type and size, which are not part of these fields,
  // hence the 8 taken off. The longer forms get zeros for everything after the face name. A
  // recordSize smaller than the fields already written would wrap around, so callers pass one of
  // the three known sizes.
  f.Zeros(recordSize - 8 - f.Size());
  return f;
}

// Holds the parts of a text record that vary between cases. The constructor's defaults let a case
// give just a reference point and a string, and add spacing, options and a rectangle when it needs
// them.
struct TextFieldValues {
  TextFieldValues(Point reference_, std::u16string text_, std::vector<int> dx_ = {},
           std::uint32_t options_ = 0, Rect rect_ = {})
      : reference(reference_),
        text(std::move(text_)),
        dx(std::move(dx_)),
        options(options_),
        rect(rect_) {}
  Point reference;
  std::u16string text;
  std::vector<int> dx;  // empty: none; with ETO_PDY, pairs
  std::uint32_t options;
  Rect rect;
};

// EXTTEXTOUTW (or A, for text of one byte per character).
EmfFields TextFields(const TextFieldValues& t, bool wide = true) {
  // Counts UTF-16 units, not characters, so a surrogate pair adds two and needs two entries in dx.
  const std::uint32_t count = static_cast<std::uint32_t>(t.text.size());
  // The string is padded to a multiple of four bytes so that the spacing array after it is
  // aligned. Three wide characters take 6 bytes, and (6 + 3) / 4 * 4 gives 8.
  const std::uint32_t stringBytes = ((wide ? 2 : 1) * count + 3) / 4 * 4;
  EmfFields f = Bounds();
  f.U32(GmCompatible).F32(0).F32(0);
  // 76 is the string's offset from the start of the record: the 8 bytes of type and size plus 68
  // bytes of fixed fields, the last of them the offset of the spacing array. Adding or removing a
  // field above means changing this number and the one below.
  f.Ints({t.reference.x, t.reference.y}).U32(count).U32(76).U32(t.options).Rect4(t.rect);
  // An offset of 0 says that there is no spacing array; otherwise it follows directly after the
  // padded string.
  f.U32(t.dx.empty() ? 0 : 76 + stringBytes);
  EmfFields chars;
  for (const char16_t c : t.text) {
    if (wide) {
      chars.U16(c);
    } else {
      chars.U8(static_cast<std::uint8_t>(c));
    }
  }
  chars.Zeros(stringBytes - chars.Size());
  f.Append(chars);
  for (const int d : t.dx) f.I32(d);
  return f;
}

// ---- playing

constexpr Size DefaultPixels{1000, 1000};  // 10 pixels per millimetre

// Plays the picture onto a fresh logging canvas and returns the log. Errors thrown by PlayEmf
// reach the caller and the log is lost, so tests that look at what was drawn before an error keep
// a canvas of their own.
CallLogCanvas PlayOnto(const Metafile& picture, const Rect& dest) {
  CallLogCanvas canvas;
  PlayEmf(picture, canvas, dest);
  return canvas;
}

// Plays at the picture's own size, so the frame is not scaled and target pixels equal device
// pixels. Expected values can then be worked out from the mapping mode and the world transform
// alone.
CallLogCanvas PlayOwnSize(const EmfBuilder& b) {
  const Metafile picture = b.Build();
  const Size own = picture.OwnSize();
  return PlayOnto(picture, {0, 0, own.cx, own.cy});
}

// Returns the points of the sole polyline in the log. With none or several it records a failure
// and returns an empty list, because the ASSERT macros cannot be used in a function that returns a
// value. Callers check the size before they index.
std::vector<Point> OnlyPolyline(const CallLogCanvas& canvas) {
  const auto lines = canvas.OfKind("Polyline");
  if (lines.size() != 1) {
    ADD_FAILURE() << "expected one polyline:\n" << canvas.Text();
    return {};
  }
  return lines[0].points.at(0);
}

// Works like OnlyPolyline for text: the wrong number of calls is recorded as a failure, and the
// empty call returned lets the test go on to its next case.
LoggedCall OnlyText(const CallLogCanvas& canvas) {
  const auto texts = canvas.OfKind("DrawText");
  if (texts.size() != 1) {
    ADD_FAILURE() << "expected one text:\n" << canvas.Text();
    return {};
  }
  return texts[0];
}

// A file that cannot be opened gives an empty vector, not an error, so a wrong path shows up
// later, when the bytes are parsed.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- coordinates

TEST(EmfPlayer, OwnFrameAtOwnSizeMapsEachDevicePixelOntoItself) {
  struct Case {
    const char* name;
    int dpi;
    Size pixels;
  };
  // A metafile header gives the device size in whole millimetres as well as in pixels, and these
  // sizes do not all fit. 1001 pixels at 203 dpi are about 125.25 mm, so a scale worked out from
  // the rounded millimetres could move points by a pixel.
  const Case cases[] = {
      {"600 dpi A4 printable area", 600, {4760, 6779}},
      {"300 dpi letter", 300, {2400, 3150}},
      {"96 dpi screen page", 96, {816, 1056}},
      {"odd sizes that round their millimetres", 203, {1001, 777}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReferenceDevice device = ReferenceDevice::FromPixels(c.dpi, c.dpi, c.pixels);
    const int w = c.pixels.cx, h = c.pixels.cy;
    // The points cover the origin, its neighbour, an inner point, the last pixel and the corner
    // just past it, where a small error in scale adds up to the most.
    const std::vector<Point> points = {{0, 0}, {1, 1}, {w / 2 + 1, h / 3}, {w - 1, h - 1}, {w, h}};
    EmfBuilder b(device.pixels, device.millimeters);
    b.Add(EmrPolyline, PointFields(points));
    b.Add(EmrRectangle, RectFields({0, 0, w, h}));
    const Metafile picture = b.Build();
    // The picture is played into w by h below. That is a scale of one just when its own size is
    // the same, so the case stops here if it is not.
    ASSERT_EQ(picture.OwnSize(), c.pixels);
    const CallLogCanvas canvas = PlayOnto(picture, {0, 0, w, h});
    EXPECT_EQ(OnlyPolyline(canvas), points);
    ASSERT_EQ(canvas.OfKind("Rectangle").size(), 1u);
    EXPECT_EQ(canvas.OfKind("Rectangle")[0].rect, (Rect{0, 0, w, h}));
  }
}

TEST(EmfPlayer, FrameIsStretchedOverDest) {
  struct Case {
    const char* name;
    Rect frame;  // 0.01 mm on a 10 pixel-per-mm device
    Rect dest;
    Point in, out;
  };
  // At ten pixels a millimetre, a frame of 10000 is 100 mm or 1000 pixels. In the first case x =
  // 200 is halved and moved by 100 to 200, and y = 400 is halved and moved by 50 to 250. In the
  // fourth the frame covers pixels 100 to 300 across and 200 to 400 down, so (300, 400) is its far
  // corner and lands on the dest's corner.
  const Case cases[] = {
      {"half size, moved", {0, 0, 10000, 10000}, {100, 50, 600, 550}, {200, 400}, {200, 250}},
      {"double size", {0, 0, 10000, 10000}, {0, 0, 2000, 2000}, {333, 10}, {666, 20}},
      {"frame starting 10 mm in", {1000, 1000, 6000, 6000}, {0, 0, 500, 500}, {100, 100}, {0, 0}},
      {"frame of part of the page",
       {1000, 2000, 3000, 4000},
       {0, 0, 400, 400},
       {300, 400},
       {400, 400}},
      {"mirrored dest", {0, 0, 10000, 10000}, {1000, 0, 0, 1000}, {100, 100}, {900, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmfBuilder b(DefaultPixels, {100, 100});
    // The same point is given twice to make a line of two points; the first one is checked.
    b.Frame(c.frame).Add(EmrPolyline, PointFields({c.in, c.in}));
    const auto points = OnlyPolyline(PlayOnto(b.Build(), c.dest));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], c.out);
  }
}

TEST(EmfPlayer, MappingModesPlaceLogicalPointsOnDevicePixels) {
  // 1000 × 2000 pixels over 100 × 200 mm: ten pixels a millimetre both ways.
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint32_t, EmfFields>> setup;
    Point logical;
    Point device;
  };
  // The metric and English modes go through the device's millimetres: 100 units of 0.01 inch are
  // 25.4 mm, or 254 pixels, and y changes sign since their axis points up. With origins, x = 150
  // less the window's 50 is 100 pixels, plus the viewport's 10 makes 110. Isotropic mode takes the
  // smaller scale for both axes, so 500 by 1000 acts as 500 by 500. The scale records multiply by
  // the first number of each pair and divide by the second: 500 · 2 / 1 and 500 · 1 / 2 give 1000
  // and 250.
  const Case cases[] = {
      {"text: one unit a pixel", {{EmrSetMapMode, {1}}}, {123, 456}, {123, 456}},
      {"text ignores extents",
       {{EmrSetMapMode, {1}}, {EmrSetWindowExtEx, {10, 10}}},
       {5, 6},
       {5, 6}},
      {"lometric: 0.1 mm, y up", {{EmrSetMapMode, {2}}}, {100, -100}, {100, 100}},
      {"himetric: 0.01 mm", {{EmrSetMapMode, {3}}}, {1000, -500}, {100, 50}},
      {"loenglish: 0.01 inch", {{EmrSetMapMode, {4}}}, {100, -50}, {254, 127}},
      {"hienglish: 0.001 inch", {{EmrSetMapMode, {5}}}, {1000, -500}, {254, 127}},
      {"twips", {{EmrSetMapMode, {6}}}, {1440, -720}, {254, 127}},
      {"lometric with origins",
       {{EmrSetMapMode, {2}}, {EmrSetWindowOrgEx, {50, 0}}, {EmrSetViewportOrgEx, {10, 20}}},
       {150, -100},
       {110, 120}},
      {"anisotropic",
       {{EmrSetMapMode, {8}},
        {EmrSetWindowExtEx, {100, 100}},
        {EmrSetViewportExtEx, {500, -1000}},
        {EmrSetViewportOrgEx, {0, 1000}}},
       {100, 50},
       {500, 500}},
      {"isotropic keeps units square",
       {{EmrSetMapMode, {7}}, {EmrSetWindowExtEx, {100, 100}}, {EmrSetViewportExtEx, {500, 1000}}},
       {100, 100},
       {500, 500}},
      {"isotropic keeps the sign of a shrunk extent",
       {{EmrSetMapMode, {7}}, {EmrSetWindowExtEx, {100, 100}}, {EmrSetViewportExtEx, {800, -400}}},
       {100, 100},
       {400, -400}},
      {"scaled viewport extent",
       {{EmrSetMapMode, {8}},
        {EmrSetWindowExtEx, {100, 100}},
        {EmrSetViewportExtEx, {500, 500}},
        {EmrScaleViewportExtEx, {2, 1, 1, 2}}},
       {100, 100},
       {1000, 250}},
      {"scaled window extent",
       {{EmrSetMapMode, {8}},
        {EmrSetWindowExtEx, {100, 100}},
        {EmrSetViewportExtEx, {500, 500}},
        {EmrScaleWindowExtEx, {1, 2, 1, 1}}},
       {100, 100},
       {1000, 500}},
      {"zero extents are refused",
       {{EmrSetMapMode, {8}}, {EmrSetWindowExtEx, {0, 100}}, {EmrScaleViewportExtEx, {1, 0, 1, 1}}},
       {7, 8},
       {7, 8}},
      {"anisotropic keeps the extents of the mode before",
       {{EmrSetMapMode, {3}}, {EmrSetMapMode, {8}}},
       {1000, -500},
       {100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmfBuilder b({1000, 2000}, {100, 200});
    // Setup records go in ahead of the polyline and in table order, which matters: the extents
    // belong to the mode set before them.
    for (const auto& [type, fields] : c.setup) b.Add(type, fields);
    b.Add(EmrPolyline, PointFields({c.logical, c.logical}));
    // Played at its own size, the picture's device pixels are the target pixels, so the logged
    // point can be compared with the device column directly.
    const auto points = OnlyPolyline(PlayOwnSize(b));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], c.device);
  }
}

TEST(EmfPlayer, WorldTransformComesBeforeTheMapping) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint32_t, EmfFields>> setup;
    Point logical;
    Point target;
  };
  // Takes (5, 5) to (2·5 + 10, 3·5 + 20) = (20, 35). With shift applied first, x becomes 105 and
  // then 220; with shift applied last, 20 becomes 120. The two multiply modes can thus be told
  // apart by x alone.
  const EmfFields scale2x3 = XformFields(2, 0, 0, 3, 10, 20);
  const EmfFields shift = XformFields(1, 0, 0, 1, 100, 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // A modify record is the six matrix values followed by the mode. The matrix is taken by value,
  // so adding the mode leaves shift itself unchanged for the next case.
  const auto modify = [](EmfFields x, std::uint32_t mode) { return x.U32(mode); };
  // A matrix with a NaN or an infinity is ignored as a whole and the one before stays: the
  // identity in the first such case, scale2x3 in the second. A finite but huge matrix is accepted,
  // and its results are held at plus or minus 2^28, which fits an int and leaves room for later
  // sums.
  const Case cases[] = {
      {"set", {{EmrSetWorldTransform, scale2x3}}, {5, 5}, {20, 35}},
      {"left multiply applies the new one first",
       {{EmrSetWorldTransform, scale2x3},
        {EmrModifyWorldTransform, modify(shift, MwtLeftMultiply)}},
       {5, 5},
       {220, 35}},
      {"right multiply applies it last",
       {{EmrSetWorldTransform, scale2x3},
        {EmrModifyWorldTransform, modify(shift, MwtRightMultiply)}},
       {5, 5},
       {120, 35}},
      {"identity",
       {{EmrSetWorldTransform, scale2x3}, {EmrModifyWorldTransform, modify(shift, MwtIdentity)}},
       {5, 5},
       {5, 5}},
      {"then a mapping mode",
       {{EmrSetWorldTransform, XformFields(1, 0, 0, 1, 100, -100)}, {EmrSetMapMode, {2}}},
       {0, 0},
       {100, 100}},
      {"rotation by a quarter turn",
       {{EmrSetWorldTransform, XformFields(0, 1, -1, 0, 0, 0)}},
       {10, 0},
       {0, 10}},
      {"NaN is refused", {{EmrSetWorldTransform, XformFields(nan, 0, 0, 1, 0, 0)}}, {5, 5}, {5, 5}},
      {"infinity is refused",
       {{EmrSetWorldTransform, scale2x3}, {EmrSetWorldTransform, XformFields(1, 0, 0, 1, inf, 0)}},
       {5, 5},
       {20, 35}},
      {"huge values clamp instead of overflowing",
       {{EmrSetWorldTransform, XformFields(3e38f, 0, 0, 3e38f, 0, 0)}},
       {5, -5},
       {1 << 28, -(1 << 28)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmfBuilder b({1000, 2000}, {100, 200});
    for (const auto& [type, fields] : c.setup) b.Add(type, fields);
    b.Add(EmrPolyline, PointFields({c.logical, c.logical}));
    const auto points = OnlyPolyline(PlayOwnSize(b));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], c.target);
  }
}

TEST(EmfPlayer, RotatedShapesBecomePolygons) {
  EmfBuilder b;
  // Here x' = 500 - y and y' = x, so the rectangle 100 wide and 50 high comes out 50 wide and 100
  // high, against the right side of x = 500.
  b.Add(EmrSetWorldTransform, XformFields(0, 1, -1, 0, 500, 0));  // a quarter turn
  b.Add(EmrRectangle, RectFields({0, 0, 100, 50}));
  b.Add(EmrEllipse, RectFields({0, 0, 100, 50}));
  const CallLogCanvas canvas = PlayOwnSize(b);
  // Rectangle and Ellipse calls take an upright box and cannot express a general transform, so
  // both shapes must arrive as polygons of transformed points.
  EXPECT_TRUE(canvas.OfKind("Rectangle").empty());
  EXPECT_TRUE(canvas.OfKind("Ellipse").empty());
  const auto polygons = canvas.OfKind("PolyPolygon");
  ASSERT_EQ(polygons.size(), 2u) << canvas.Text();
  // The corners keep the order in which the rectangle is walked: (0, 0), (100, 0), (100, 50) and
  // (0, 50) before the turn.
  const std::vector<Point> corners = {{500, 0}, {500, 100}, {450, 100}, {450, 0}};
  EXPECT_EQ(polygons[0].points[0], corners);
  // The ellipse is checked by its bounds, since the number and place of the flattened points are
  // up to the player.
  for (const Point& p : polygons[1].points[0]) {
    EXPECT_TRUE(p.x >= 450 && p.x <= 500 && p.y >= 0 && p.y <= 100) << p.x << ',' << p.y;
  }
}

// ---- text

TEST(EmfPlayer, TextAlignmentGivesTheCellsTopLeft) {
  // This font matches the one the records create below. At own size the height stays -40, so
  // metrics measured here also hold for the text that is played.
  Font font;
  font.Name = "Arial";
  font.SetHeight(-40);
  const FontMetrics m = MetricsOf(font);
  const int w = TextWidth(font, "Hi!");
  struct Case {
    const char* name;
    std::uint32_t align;
    Point origin;
  };
  // The record's reference point is (100, 200), and the alignment says which part of the text cell
  // sits on it. The canvas wants the top left corner, so baseline text moves up by the ascent,
  // bottom text by the full height, right-aligned text goes left by the whole width and centred
  // text by half of it.
  const Case cases[] = {
      {"left top", TaLeft | TaTop, {100, 200}},
      {"left baseline", TaLeft | TaBaseline, {100, 200 - m.ascent}},
      {"left bottom", TaLeft | TaBottom, {100, 200 - m.height}},
      {"right top", TaRight | TaTop, {100 - w, 200}},
      {"centre baseline", TaCenter | TaBaseline, {100 - w / 2, 200 - m.ascent}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmfBuilder b;
    b.Add(EmrExtCreateFontIndirectW, FontFields(1, -40, u"Arial"));
    b.Add(EmrSelectObject, {1});
    b.Add(EmrSetTextAlign, {static_cast<std::int32_t>(c.align)});
    b.Add(EmrSetBkMode, {BkTransparent});
    b.Add(EmrExtTextOutW, TextFields({{100, 200}, u"Hi!"}));
    const LoggedCall text = OnlyText(PlayOwnSize(b));
    EXPECT_EQ(text.text.text, "Hi!");
    EXPECT_EQ(text.text.origin, c.origin);
    EXPECT_EQ(text.font.Height(), -40);
    // The record has no spacing array, so the advances must come from the font itself.
    EXPECT_EQ(text.text.advances, CharAdvances(font, "Hi!"));
    EXPECT_FALSE(text.text.opaque);
  }
}

// With TaUpdateCp the current position replaces the reference point, so the (900, 900) in both
// records must have no effect. The first text starts at the position set by the move, (50, 60),
// and its spacing of 30 + 40 carries the position to x = 120, where the second begins.
TEST(EmfPlayer, UpdateCpTextStartsWhereTheLastEnded) {
  EmfBuilder b;
  b.Add(EmrSetTextAlign, {TaUpdateCp});
  b.Add(EmrSetBkMode, {BkTransparent});
  b.Add(EmrMoveToEx, {50, 60});
  b.Add(EmrExtTextOutW, TextFields({{900, 900}, u"ab", {30, 40}}));
  b.Add(EmrExtTextOutW, TextFields({{900, 900}, u"c", {25}}));
  const auto texts = PlayOwnSize(b).OfKind("DrawText");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text.origin, (Point{50, 60}));
  EXPECT_EQ(texts[1].text.origin, (Point{120, 60}));
}

TEST(EmfPlayer, TextSpacingOptionsAndEncodings) {
  struct Case {
    const char* name;
    TextFieldValues fields;
    bool wide;
    Rect dest;  // of the 1000 × 1000 frame
    std::string text;
    std::vector<int> advances;  // empty: the font's own
    bool clipped, opaque;
    Rect rect;
  };
  // At a third of the size the running totals 10, 20, 30 and 40 become 3.33, 6.66, 9.99 and 13.32,
  // which round to 3, 7, 10 and 13; their differences are 3, 4, 3, 3. Rounding each advance alone
  // would give 3 four times and lose a pixel. With EtoPdy the entries are x, y pairs, and the x
  // values are kept. The two entries of a surrogate pair are added, 5 + 5. In the last case 5
  // halves to 2.5 and rounds up to 3.
  const Case cases[] = {
      {"spacing array",
       {{10, 10}, u"abc", {20, 30, 40}},
       true,
       {0, 0, 1000, 1000},
       "abc",
       {20, 30, 40},
       false,
       false,
       {}},
      {"spacing at a third rounds on the running total",
       {{0, 0}, u"abcd", {10, 10, 10, 10}},
       true,
       {0, 0, 333, 333},
       "abcd",
       {3, 4, 3, 3},
       false,
       false,
       {}},
      {"vertical pairs",
       {{0, 0}, u"ab", {20, 5, 30, 5}, EtoPdy},
       true,
       {0, 0, 1000, 1000},
       "ab",
       {20, 30},
       false,
       false,
       {}},
      {"surrogate pair is one character",
       {{0, 0}, u"x\U0001F600y", {10, 5, 5, 10}},
       true,
       {0, 0, 1000, 1000},
       "x\U0001F600y",
       {10, 10, 10},
       false,
       false,
       {}},
      {"lone surrogate is replaced",
       {{0, 0}, u"a\xD800", {10, 10}},
       true,
       {0, 0, 1000, 1000},
       "a\uFFFD",
       {10, 10},
       false,
       false,
       {}},
      {"ANSI text is Latin-1",
       {{0, 0}, u"caf\xE9", {10, 10, 10, 10}},
       false,
       {0, 0, 1000, 1000},
       "caf\u00E9",
       {10, 10, 10, 10},
       false,
       false,
       {}},
      {"no spacing: the font's advances",
       {{0, 0}, u"Tank"},
       true,
       {0, 0, 1000, 1000},
       "Tank",
       {},
       false,
       false,
       {}},
      {"clipped and opaque",
       {{0, 0}, u"a", {10}, EtoClipped | EtoOpaque, {5, 6, 50, 60}},
       true,
       {0, 0, 500, 500},
       "a",
       {5},
       true,
       true,
       {3, 3, 25, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmfBuilder b;
    b.Add(EmrSetBkMode, {BkTransparent});
    // Colours in records keep red in the lowest byte and blue in the third, so this is green
    // either way, while 0x0000FF is red and 0xFF0000 is blue.
    b.Add(EmrSetBkColor, {0x00FF00});
    b.Add(c.wide ? EmrExtTextOutW : EmrExtTextOutA, TextFields(c.fields, c.wide));
    const LoggedCall text = OnlyText(PlayOnto(b.Build(), c.dest));
    EXPECT_EQ(text.text.text, c.text);
    // An empty list in the table stands for the font's own advances, measured with the font the
    // canvas was given.
    if (c.advances.empty()) {
      EXPECT_EQ(text.text.advances, CharAdvances(text.font, c.text));
    } else {
      EXPECT_EQ(text.text.advances, c.advances);
    }
    EXPECT_EQ(text.text.clipped, c.clipped);
    EXPECT_EQ(text.text.opaque, c.opaque);
    // The rectangles are compared just when their flag is set; without it their contents carry no
    // meaning.
    if (c.clipped) {
      EXPECT_EQ(text.text.clipRect, c.rect);
    }
    if (c.opaque) {
      EXPECT_EQ(text.text.opaqueRect, c.rect);
      EXPECT_EQ(text.text.opaqueColor, (Color{0, 255, 0}));
    }
  }
}

// The record has no opaque option and no rectangle, so the fill comes from the background mode
// alone. Its box is the text cell: from x = 10 across the spacing of 15 + 15 to 40, and from y =
// 20 down by the font's height.
TEST(EmfPlayer, OpaqueBackgroundModeFillsTheTextCell) {
  EmfBuilder b;
  b.Add(EmrExtCreateFontIndirectW, FontFields(1, -30, u"Arial"));
  b.Add(EmrSelectObject, {1});
  b.Add(EmrSetBkColor, {0x0000FF});  // the default mode is opaque
  b.Add(EmrExtTextOutW, TextFields({{10, 20}, u"ab", {15, 15}}));
  const LoggedCall text = OnlyText(PlayOwnSize(b));
  ASSERT_TRUE(text.text.opaque);
  EXPECT_EQ(text.text.opaqueRect, (Rect{10, 20, 40, 20 + MetricsOf(text.font).height}));
  EXPECT_EQ(text.text.opaqueColor, Red);
}

TEST(EmfPlayer, FontsFollowTheirRecordsAndTheMapping) {
  struct Case {
    const char* name;
    EmfFields font;
    std::uint32_t mapMode;
    Rect dest;
    // The face name the canvas should receive; name is the label of the case.
    std::string name_;
    int height;
    unsigned style;
  };
  // A negative height measures the characters and a positive one the whole cell, so the sign must
  // come through, also in modes whose y axis points up. In 0.01 mm units, -500 is 5 mm, or 50
  // pixels at ten a millimetre, giving -50; in 0.1 mm units -50 gives the same. The three record
  // forms differ in length, and the font is read from the part they share.
  const Case cases[] = {
      {"LOGFONTW only", FontFields(1, -40, u"Arial"), MmText, {0, 0, 1000, 1000}, "Arial", -40, 0},
      {"panose form, bold",
       FontFields(1, -40, u"Times New Roman", 700, false, FontRecordPanose),
       MmText,
       {0, 0, 1000, 1000},
       "Times New Roman",
       -40,
       FontBold},
      {"design vector form, italic",
       FontFields(1, 25, u"Courier New", 400, true, FontRecordDesignVector),
       MmText,
       {0, 0, 1000, 1000},
       "Courier New",
       25,
       FontItalic},
      {"height follows the dest scale",
       FontFields(1, -40, u"Arial"),
       MmText,
       {0, 0, 500, 500},
       "Arial",
       -20,
       0},
      {"height in 0.1 mm units",
       FontFields(1, -50, u"Arial"),
       MmLoMetric,
       {0, 0, 1000, 1000},
       "Arial",
       -50,
       0},
      {"height in 0.01 mm units",
       FontFields(1, -500, u"Arial"),
       MmHiMetric,
       {0, 0, 1000, 1000},
       "Arial",
       -50,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmfBuilder b;
    b.Add(EmrSetMapMode, {static_cast<std::int32_t>(c.mapMode)});
    b.Add(EmrExtCreateFontIndirectW, c.font);
    b.Add(EmrSelectObject, {1});
    b.Add(EmrSetTextColor, {0xFF0000});
    b.Add(EmrExtTextOutW, TextFields({{0, 0}, u"x", {10}}));
    const LoggedCall text = OnlyText(PlayOnto(b.Build(), c.dest));
    EXPECT_EQ(text.font.Name, c.name_);
    EXPECT_EQ(text.font.Height(), c.height);
    EXPECT_EQ(text.font.Style, c.style);
    EXPECT_EQ(text.font.color, Blue);
  }
}

// ---- pens and brushes

TEST(EmfPlayer, StockAndCreatedObjects) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint32_t, EmfFields>> setup;
    Pen pen;
    Brush brush;
  };
  // Stock objects are named by indices with the top bit set, which do not fit the signed numbers
  // of the brace form, so they are added as unsigned values.
  const auto select = [](std::uint32_t index) { return EmfFields{}.U32(index); };
  const Pen blackPen{Black, 1, PenStyle::Solid};
  const Brush whiteBrush{White, BrushStyle::Solid};
  // Everything is played at half size, so a pen 8 wide becomes 4 and one 6 wide becomes 3, while a
  // cosmetic pen ignores its width and stays at one pixel and width 0 stays 0. The most negative
  // width has no positive counterpart in 32 bits; it must be made positive without overflow and
  // ends at the limit of 2^28. In 0x123456 the low byte is red, giving 0x56, 0x34, 0x12. Selecting
  // a deleted index changes nothing, so the default brush remains.
  const Case cases[] = {
      {"defaults", {}, blackPen, whiteBrush},
      {"null brush", {{EmrSelectObject, select(NullBrush)}}, blackPen, {White, BrushStyle::Clear}},
      {"gray brushes",
       {{EmrSelectObject, select(LtGrayBrush)}, {EmrSelectObject, select(DkGrayBrush)}},
       blackPen,
       {{64, 64, 64}, BrushStyle::Solid}},
      {"black brush, white pen",
       {{EmrSelectObject, select(BlackBrush)}, {EmrSelectObject, select(WhitePen)}},
       {White, 1, PenStyle::Solid},
       {Black, BrushStyle::Solid}},
      {"null pen", {{EmrSelectObject, select(NullPen)}}, {Black, 1, PenStyle::Clear}, whiteBrush},
      {"DC pen and brush",
       {{EmrSelectObject, select(NullPen)},
        {EmrSelectObject, select(DcPen)},
        {EmrSelectObject, select(DcBrush)}},
       blackPen,
       whiteBrush},
      {"created pen, width scaled by half",
       {{EmrCreatePen, EmfFields{1, PsDash, 8, 0, 0x0000FF}}, {EmrSelectObject, {1}}},
       {Red, 4, PenStyle::Dash},
       whiteBrush},
      {"created pen of width 0",
       {{EmrCreatePen, EmfFields{1, PsSolid, 0, 0, 0}}, {EmrSelectObject, {1}}},
       {Black, 0, PenStyle::Solid},
       whiteBrush},
      {"created pen of the most negative width is held in range",
       {{EmrCreatePen, EmfFields{1, PsSolid, std::numeric_limits<std::int32_t>::min(), 0, 0}},
        {EmrSelectObject, {1}}},
       {Black, 1 << 28, PenStyle::Solid},
       whiteBrush},
      {"cosmetic extended pen is one pixel",
       {{EmrExtCreatePen, EmfFields{1, 0, 0, 0, 0, PsCosmetic | PsDot, 9, BsSolid, 0xFF0000, 0, 0}},
        {EmrSelectObject, {1}}},
       {Blue, 1, PenStyle::Dot},
       whiteBrush},
      {"geometric extended pen",
       {{EmrExtCreatePen, EmfFields{1, 0, 0, 0, 0, PsGeometric, 6, BsSolid, 0x00FF00, 0, 0}},
        {EmrSelectObject, {1}}},
       {{0, 255, 0}, 3, PenStyle::Solid},
       whiteBrush},
      {"solid and hatched brushes",
       {{EmrCreateBrushIndirect, EmfFields{1, BsSolid, 0x123456, 0}},
        {EmrCreateBrushIndirect, EmfFields{2, BsHatched, 0x000000, 3}},
        {EmrSelectObject, {1}}},
       blackPen,
       {{0x56, 0x34, 0x12}, BrushStyle::Solid}},
      {"hatched brush draws no fill",
       {{EmrCreateBrushIndirect, EmfFields{2, BsHatched, 0x000000, 3}}, {EmrSelectObject, {2}}},
       blackPen,
       {Black, BrushStyle::Clear}},
      {"deleted object selects nothing",
       {{EmrCreateBrushIndirect, EmfFields{1, BsSolid, 0x123456, 0}},
        {EmrDeleteObject, {1}},
        {EmrSelectObject, {1}}},
       blackPen,
       whiteBrush},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmfBuilder b;
    for (const auto& [type, fields] : c.setup) b.Add(type, fields);
    // The rectangle comes after the whole setup and uses both pen and brush, so one logged call
    // shows both selections.
    b.Add(EmrRectangle, RectFields({10, 10, 100, 100}));
    const auto rects = PlayOnto(b.Build(), {0, 0, 500, 500}).OfKind("Rectangle");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].pen, c.pen);
    EXPECT_EQ(rects[0].brush, c.brush);
  }
}

// ---- lines, curves, shapes, paths

TEST(EmfPlayer, LinesAndPolygons) {
  EmfBuilder b;
  b.Add(EmrMoveToEx, {10, 10});
  b.Add(EmrLineTo, {20, 10});
  // The "to" records start from the current position, so the polyline gets (20, 10) put in front
  // of its two points, and its last point becomes the new position.
  b.Add(EmrPolylineTo16, PointFields({{20, 30}, {40, 30}}, true));
  b.Add(EmrLineTo, {50, 50});  // from where the polyline ended
  // Stays in force for the polygons that follow, which is why both are logged as winding.
  b.Add(EmrSetPolyFillMode, {FillWinding});
  b.Add(EmrPolygon16, PointFields({{0, 0}, {10, 0}, {10, 10}}, true));
  EmfFields polys = Bounds();
  // Two parts with five points in total, then the sizes of the parts, 2 and 3, then all points in
  // one run. The same fields serve both records: the lines come out as two separate calls, the
  // polygons as one call with two outlines.
  polys.U32(2).U32(5).U32(2).U32(3).Ints({1, 1, 2, 2, 3, 3, 4, 4, 5, 5});
  b.Add(EmrPolyPolyline, polys);
  b.Add(EmrPolyPolygon, polys);
  const CallLogCanvas canvas = PlayOwnSize(b);
  // Comparing the whole log also shows that nothing extra is drawn and that the calls keep the
  // order of the records.
  EXPECT_EQ(
      canvas.Text(),
      "Polyline { 10,10 20,10 } pen #000000 w1 s0\n"
      "Polyline { 20,10 20,30 40,30 } pen #000000 w1 s0\n"
      "Polyline { 40,30 50,50 } pen #000000 w1 s0\n"
      "PolyPolygon { 0,0 10,0 10,10 } winding pen #000000 w1 s0 brush #ffffff solid\n"
      "Polyline { 1,1 2,2 } pen #000000 w1 s0\n"
      "Polyline { 3,3 4,4 5,5 } pen #000000 w1 s0\n"
      "PolyPolygon { 1,1 2,2 } { 3,3 4,4 5,5 } winding pen #000000 w1 s0 brush #ffffff solid\n");
}

TEST(EmfPlayer, CurvesAreFlattenedWithinTheirControlPoints) {
  EmfBuilder b;
  // The curve starts and ends at y = 0 with both controls at y = 100, so y = 300·t·(1 - t), which
  // peaks at t = 1/2 with 75.
  b.Add(EmrPolyBezier16, PointFields({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, true));
  b.Add(EmrRoundRect, EmfFields{200, 200, 300, 260, 20, 20});
  b.Add(EmrSetArcDirection, {ArcCounterClockwise});
  // The first four numbers are the box, then come the points that give the start and end angles.
  // Seen from the centre (450, 450) they lie to the right and straight up, and the direction set
  // above makes the arc the short quarter between them.
  b.Add(EmrPie, EmfFields{400, 400, 500, 500, 500, 450, 450, 400});  // a quarter, right to top
  const CallLogCanvas canvas = PlayOwnSize(b);
  const std::vector<Point> curve = OnlyPolyline(canvas);
  // The exact number of points is left open; a lower limit rules out a curve drawn as a few long
  // chords.
  ASSERT_GE(curve.size(), 8u);
  EXPECT_EQ(curve.front(), (Point{0, 0}));
  EXPECT_EQ(curve.back(), (Point{100, 0}));
  const auto peak = std::ranges::max(curve, {}, &Point::y);
  EXPECT_EQ(peak.y, 75);  // the curve's lowest point, three quarters of the way to its controls

  const auto polygons = canvas.OfKind("PolyPolygon");
  ASSERT_EQ(polygons.size(), 2u);
  // Starts inside out, with left and top at 1000 and right and bottom at 0, so that the first
  // point sets all four sides.
  Rect box{1000, 1000, 0, 0};
  for (const Point& p : polygons[0].points[0]) {
    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
           std::max(box.bottom, p.y)};
  }
  EXPECT_EQ(box, (Rect{200, 200, 300, 260}));
  // The outline touches all four sides of the box, yet its corner point must be missing, or the
  // corners would be square.
  EXPECT_EQ(std::ranges::find(polygons[0].points[0], Point{200, 200}),
            polygons[0].points[0].end());  // rounded corner
  const auto& pie = polygons[1].points[0];
  EXPECT_EQ(pie.front(), (Point{500, 450}));
  // The arc ends at the point before the last, and the centre closes the wedge.
  EXPECT_EQ(pie[pie.size() - 2], (Point{450, 400}));
  EXPECT_EQ(pie.back(), (Point{450, 450}));  // the centre
}

TEST(EmfPlayer, PathsAreFilledStrokedAndClippedTo) {
  // Records three figures: a line with a curve that is closed, a rectangle, and an open line. The
  // curve's points all have x = 100, so its flattened part is a vertical line. Each of the blocks
  // below uses the path in its own way.
  const auto path = [](EmfBuilder& b) {
    b.Add(EmrBeginPath);
    b.Add(EmrMoveToEx, {10, 10});
    b.Add(EmrLineTo, {100, 10});
    b.Add(EmrPolyBezierTo16, PointFields({{100, 50}, {100, 50}, {100, 100}}, true));
    b.Add(EmrCloseFigure);
    b.Add(EmrRectangle, RectFields({200, 200, 300, 300}));
    b.Add(EmrMoveToEx, {400, 400});
    b.Add(EmrLineTo, {450, 420});
    b.Add(EmrEndPath);
  };
  {
    SCOPED_TRACE("fill");
    EmfBuilder b;
    path(b);
    b.Add(EmrFillPath, Bounds());
    const CallLogCanvas canvas = PlayOwnSize(b);
    const auto polygons = canvas.OfKind("PolyPolygon");
    // The whole path must arrive as one call, because the fill rule works across all outlines
    // together. Three separate fills would paint over any holes.
    ASSERT_EQ(canvas.calls.size(), 1u) << canvas.Text();
    ASSERT_EQ(polygons[0].points.size(), 3u);
    EXPECT_EQ(polygons[0].points[0].front(), (Point{10, 10}));
    // A filled outline is closed by nature, so the start is not repeated and the list ends with
    // the curve's last point.
    EXPECT_EQ(polygons[0].points[0].back(), (Point{100, 100}));
    EXPECT_EQ(polygons[0].points[1].size(), 4u);
    // Filling alone must leave the outlines undrawn, whatever pen is selected.
    EXPECT_EQ(polygons[0].pen.Style, PenStyle::Clear);
  }
  {
    SCOPED_TRACE("stroke");
    EmfBuilder b;
    path(b);
    b.Add(EmrStrokePath, Bounds());
    const auto lines = PlayOwnSize(b).OfKind("Polyline");
    // A stroke gives one polyline for each figure. Polylines are not closed by the canvas, so the
    // closed figure must repeat its first point.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].points[0].back(), (Point{10, 10}));  // closed back to its start
    EXPECT_EQ(lines[2].points[0], (std::vector<Point>{{400, 400}, {450, 420}}));  // left open
  }
  {
    SCOPED_TRACE("clip to the path's bounds");
    EmfBuilder b;
    path(b);
    b.Add(EmrSelectClipPath, {RgnCopy});
    b.Add(EmrLineTo, {0, 0});
    const CallLogCanvas canvas = PlayOwnSize(b);
    const auto clips = canvas.OfKind("SetClip");
    ASSERT_GE(clips.size(), 1u);
    // The clip is the box around all three figures, from (10, 10) of the first to (450, 420) of
    // the last, and not the exact outline.
    EXPECT_EQ(clips[0].clip, (std::vector<Rect>{{10, 10, 450, 420}}));
    EXPECT_EQ(canvas.OfKind("Polyline").size(), 1u);  // the path itself is not drawn
  }
  {
    SCOPED_TRACE("abort");
    EmfBuilder b;
    path(b);
    b.Add(EmrAbortPath);
    b.Add(EmrStrokeAndFillPath, Bounds());
    // Aborting drops the path, so the later stroke and fill finds nothing to draw. Even the lines
    // between begin and end of the path must be absent from the log.
    EXPECT_TRUE(PlayOwnSize(b).calls.empty());
  }
}

// ---- clipping and saved states

EmfFields RegionFields(std::uint32_t mode, const std::vector<Rect>& rects) {
  EmfFields f;
  // The region data is a header of 32 bytes followed by 16 bytes a rectangle; the first number is
  // the size of both together. The bounds in the header are left at zero, so the result must come
  // from the rectangles themselves.
  f.U32(static_cast<std::uint32_t>(32 + 16 * rects.size())).U32(mode);
  f.U32(32).U32(RegionRectangles).U32(static_cast<std::uint32_t>(rects.size()));
  f.U32(static_cast<std::uint32_t>(16 * rects.size())).Ints({0, 0, 0, 0});
  for (const Rect& r : rects) f.Rect4(r);
  return f;
}

TEST(EmfPlayer, ClippingCombinesRegionsInTargetPixels) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint32_t, EmfFields>> records;
    // The list is compared as it stands, so the rectangles must be given in the region's own
    // order: from top to bottom, and from left to right within a band.
    std::vector<Rect> clip;  // the last clip the canvas received; empty: none
  };
  // All cases are played at half size, so 100 to 300 becomes 50 to 150. Excluding the middle of a
  // square leaves four pieces: a band above, one on each side and a band below. Rectangles that
  // share a side are joined, as the "or" case shows. A clip with nothing left is one empty
  // rectangle, since an empty list means no clip at all. The meta region is kept apart from the
  // clip: later clips are cut by it, and a reset of the clip falls back to it.
  const Case cases[] = {
      {"intersect",
       {{EmrIntersectClipRect, RectFields({100, 100, 300, 200})}},
       {{50, 50, 150, 100}}},
      {"intersect twice",
       {{EmrIntersectClipRect, RectFields({100, 100, 300, 200})},
        {EmrIntersectClipRect, RectFields({200, 0, 400, 400})}},
       {{100, 50, 150, 100}}},
      {"exclude from no clip leaves the rest",
       {{EmrIntersectClipRect, RectFields({0, 0, 400, 400})},
        {EmrExcludeClipRect, RectFields({100, 100, 300, 300})}},
       {{0, 0, 200, 50}, {0, 50, 50, 150}, {150, 50, 200, 150}, {0, 150, 200, 200}}},
      {"region copy and or (device pixels)",
       {{EmrExtSelectClipRgn, RegionFields(RgnCopy, {{0, 0, 100, 100}})},
        {EmrExtSelectClipRgn, RegionFields(RgnOr, {{100, 0, 200, 100}})}},
       {{0, 0, 100, 50}}},
      {"region xor",
       {{EmrExtSelectClipRgn, RegionFields(RgnCopy, {{0, 0, 200, 100}})},
        {EmrExtSelectClipRgn, RegionFields(RgnXor, {{100, 0, 300, 100}})}},
       {{0, 0, 50, 50}, {100, 0, 150, 50}}},
      {"region diff",
       {{EmrExtSelectClipRgn, RegionFields(RgnCopy, {{0, 0, 200, 200}})},
        {EmrExtSelectClipRgn, RegionFields(RgnDiff, {{0, 0, 200, 100}})}},
       {{0, 50, 100, 100}}},
      {"reset by an empty copy",
       {{EmrIntersectClipRect, RectFields({100, 100, 300, 200})},
        {EmrExtSelectClipRgn, EmfFields{0, RgnCopy}}},
       {}},
      {"nothing left",
       {{EmrIntersectClipRect, RectFields({0, 0, 10, 10})},
        {EmrIntersectClipRect, RectFields({20, 20, 30, 30})}},
       {{0, 0, 0, 0}}},
      {"offset",
       {{EmrIntersectClipRect, RectFields({0, 0, 100, 100})}, {EmrOffsetClipRgn, {20, 40}}},
       {{10, 20, 60, 70}}},
      {"meta region limits later clips",
       {{EmrIntersectClipRect, RectFields({0, 0, 100, 100})},
        {EmrSetMetaRgn, {}},
        {EmrIntersectClipRect, RectFields({50, 50, 200, 200})}},
       {{25, 25, 50, 50}}},
      {"meta region stays when the clip is reset",
       {{EmrIntersectClipRect, RectFields({0, 0, 100, 100})},
        {EmrSetMetaRgn, {}},
        {EmrExtSelectClipRgn, EmfFields{0, RgnCopy}}},
       {{0, 0, 50, 50}}},
      {"restored with the saved state",
       {{EmrSaveDc, {}},
        {EmrIntersectClipRect, RectFields({0, 0, 100, 100})},
        {EmrRestoreDc, {-1}}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmfBuilder b;
    for (const auto& [type, fields] : c.records) b.Add(type, fields);
    // Gives the loop below a call to stop at, so that it can see which clip was in force at that
    // moment.
    b.Add(EmrLineTo, {1, 1});
    CallLogCanvas canvas;
    PlayEmf(b.Build(), canvas, {0, 0, 500, 500});
    // What the canvas held when the line was drawn.
    std::vector<Rect> clip;
    // The player may set the clip several times, so the last one before the line counts. Clips set
    // after it belong to the clean-up.
    for (const LoggedCall& call : canvas.calls) {
      if (call.kind == "Polyline") break;
      if (call.kind == "SetClip") clip = call.clip;
    }
    EXPECT_EQ(clip, c.clip) << canvas.Text();
    // The player leaves no clip of its own behind.
    const auto clips = canvas.OfKind("SetClip");
    // No SetClip call at all is fine too, as then there is nothing to undo.
    if (!clips.empty()) {
      EXPECT_TRUE(clips.back().clip.empty());
    }
  }
}

TEST(ClipRegion, OperationsCoverTheRightPixels) {
  const ClipRegion a = ClipRegion::FromRects(std::vector<Rect>{{0, 0, 6, 4}, {2, 2, 8, 8}});
  const ClipRegion b = ClipRegion::FromRect({4, 0, 10, 6});
  // Rectangles are half-open: left and top belong to them, right and bottom do not. The rules inA
  // and inB use the same convention, so pixels on a shared edge are counted once.
  const auto in = [](const ClipRegion& r, int x, int y) {
    return std::ranges::any_of(r.Rects(), [&](const Rect& q) {
      return x >= q.left && x < q.right && y >= q.top && y < q.bottom;
    });
  };
  // Describes the two overlapping rectangles of a by hand, without going through ClipRegion, so
  // that the expected result does not depend on the code under test.
  const auto inA = [](int x, int y) {
    return (x >= 0 && x < 6 && y >= 0 && y < 4) || (x >= 2 && x < 8 && y >= 2 && y < 8);
  };
  const auto inB = [](int x, int y) { return x >= 4 && x < 10 && y >= 0 && y < 6; };
  struct Case {
    ClipRegion::Op op;
    // Says whether a pixel belongs to the result, given whether it is in a and whether it is in b.
    bool (*rule)(bool, bool);
  };
  const Case cases[] = {
      {ClipRegion::Op::And, [](bool p, bool q) { return p && q; }},
      {ClipRegion::Op::Or, [](bool p, bool q) { return p || q; }},
      {ClipRegion::Op::Xor, [](bool p, bool q) { return p != q; }},
      {ClipRegion::Op::Diff, [](bool p, bool q) { return p && !q; }},
  };
  for (const Case& c : cases) {
    const ClipRegion r = a.Combine(b, c.op);
    // Runs from -1 to 10, which takes in at least one pixel outside the shapes on every side, so a
    // result that spills over is noticed as well.
    for (int y = -1; y < 11; ++y) {
      for (int x = -1; x < 11; ++x) {
        ASSERT_EQ(in(r, x, y), c.rule(inA(x, y), inB(x, y)))
            << "op " << static_cast<int>(c.op) << " at " << x << ',' << y;
      }
    }
  }
  // Rectangles of a region never overlap.
  const auto rects = a.Combine(b, ClipRegion::Op::Or).Rects();
  // The areas add up to the number of covered pixels just when no two rectangles overlap; an
  // overlap would be counted twice and make the sum larger.
  int area = 0;
  for (const Rect& r : rects) area += r.Width() * r.Height();
  EXPECT_EQ(area, 68);  // |A| 52 + |B| 36 - |A and B| 20
}

TEST(EmfPlayer, SavedStatesComeBackByRelativeIndex) {
  EmfBuilder b;
  b.Add(EmrCreatePen, EmfFields{1, PsSolid, 1, 0, 0x0000FF});
  b.Add(EmrSaveDc);  // level 1: black pen, text mode
  b.Add(EmrSelectObject, {1});
  b.Add(EmrSetMapMode, {MmLoMetric});
  b.Add(EmrSaveDc);  // level 2: red pen, lometric
  // NullPen is a stock index with its top bit set and needs the unsigned form.
  b.Add(EmrSelectObject, EmfFields{}.U32(NullPen));
  // In lometric mode x = 0 less the origin of -100 is 100 units, or 100 pixels. The next line
  // therefore ends at (100, 0), and once the state is restored the shift must be gone.
  b.Add(EmrSetWindowOrgEx, {-100, 0});
  b.Add(EmrLineTo, {0, 0});
  // Takes back the last saved state and removes it from the stack, leaving level 1 as the one
  // saved state.
  b.Add(EmrRestoreDc, {-1});
  b.Add(EmrLineTo, {100, -100});
  b.Add(EmrSaveDc);
  b.Add(EmrSaveDc);
  // The stack now holds three states, so -3 reaches the oldest and drops the two above it. The
  // black pen and text mode return together, and (7, 7) maps onto itself.
  b.Add(EmrRestoreDc, {-3});  // back past both to level 1
  b.Add(EmrLineTo, {7, 7});
  b.Add(EmrRestoreDc, {-5});  // beyond the stack: ignored
  // The stack is empty by now, so the refused restore must leave the current state alone and
  // playing must go on.
  b.Add(EmrLineTo, {8, 8});
  const auto lines = PlayOwnSize(b).OfKind("Polyline");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].pen.Style, PenStyle::Clear);
  EXPECT_EQ(lines[0].points[0][1], (Point{100, 0}));
  EXPECT_EQ(lines[1].pen.color, Red);
  EXPECT_EQ(lines[1].points[0][1], (Point{100, 100}));
  EXPECT_EQ(lines[2].pen.color, Black);
  EXPECT_EQ(lines[2].points[0][1], (Point{7, 7}));
  EXPECT_EQ(lines[3].points[0][1], (Point{8, 8}));
}

// ---- bitmaps

// BITMAPINFO and bits of the picture (top row first) at the given depth.
struct Dib {
  EmfFields info;
  EmfFields bits;
};

// Packs the picture as a device-independent bitmap. The rows must be non-empty and equally long.
// Up to 8 bits, pixels are stored as palette indices, and the number of different colours must fit
// the depth: two for 1 bit, sixteen for 4. This is not checked, so a picture with more would be
// packed wrongly.
Dib MakeDib(const std::vector<std::vector<Color>>& rows, int bitCount, bool topDown) {
  const int h = static_cast<int>(rows.size());
  const int w = static_cast<int>(rows[0].size());
  std::vector<Color> palette;
  for (const auto& row : rows) {
    for (const Color& c : row) {
      // Colours enter the palette in the order in which they first appear, so a pixel's index is
      // its colour's place in that order.
      if (std::ranges::find(palette, c) == palette.end()) palette.push_back(c);
    }
  }
  Dib dib;
  // A negative height marks a bitmap whose first stored row is the top one.
  dib.info.U32(40).I32(w).I32(topDown ? -h : h).U16(1).U16(static_cast<std::uint16_t>(bitCount));
  dib.info.U32(BiRgb).U32(0).U32(0).U32(0).U32(bitCount <= 8 ? palette.size() : 0).U32(0);
  if (bitCount <= 8) {
    // Palette entries are stored blue first, with a fourth byte of zero.
    for (const Color& c : palette) dib.info.U8(c.b).U8(c.g).U8(c.r).U8(0);
  }
  for (int i = 0; i < h; ++i) {
    // The usual bottom-up form stores the last row first, so for three rows i = 0 picks row 2.
    const auto& row = rows[topDown ? i : h - 1 - i];
    std::vector<std::uint8_t> line;
    std::uint32_t acc = 0;
    int accBits = 0;
    for (const Color& c : row) {
      if (bitCount <= 8) {
        const auto index =
            static_cast<std::uint32_t>(std::ranges::find(palette, c) - palette.begin());
        // Pixels fill a byte from its high bits down, the leftmost one first. The byte is complete
        // after eight bits, which works since 1, 4 and 8 all divide eight.
        acc = (acc << bitCount) | index;
        accBits += bitCount;
        if (accBits == 8) line.push_back(static_cast<std::uint8_t>(acc)), acc = 0, accBits = 0;
      } else if (bitCount == 16) {
        // Sixteen-bit pixels without colour masks hold five bits a channel, with red on top, and
        // are stored low byte first.
        const std::uint16_t p =
            static_cast<std::uint16_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
        line.push_back(static_cast<std::uint8_t>(p));
        line.push_back(static_cast<std::uint8_t>(p >> 8));
      } else {
        line.insert(line.end(), {c.b, c.g, c.r});
        if (bitCount == 32) line.push_back(0);
      }
    }
    // A last byte that is partly filled is moved up to the high bits. Five pixels at 1 bit with
    // the indices 0, 1, 0, 0, 1 give 01001, which shifted by 3 is 01001000. Each row is then
    // padded to a multiple of four bytes, as the format requires.
    if (accBits > 0) line.push_back(static_cast<std::uint8_t>(acc << (8 - accBits)));
    while (line.size() % 4 != 0) line.push_back(0);
    for (const std::uint8_t v : line) dib.bits.U8(v);
  }
  return dib;
}

// STRETCHDIBITS of the picture over dest (logical), source (x, y, cx, cy).
EmfFields StretchDiBitsFields(const Dib& dib, const Rect& dest, const Rect& source,
                              std::uint32_t rop = SrcCopy) {
  EmfFields f = Bounds();
  // In source, right and bottom carry the width and height, not edges. For dest they are true
  // edges, and its size is taken from Width and Height below.
  f.Ints({dest.left, dest.top, source.left, source.top, source.right, source.bottom});
  const auto infoSize = static_cast<std::uint32_t>(dib.info.Size());
  // 80 is the length of the record before the bitmap, type and size included. The header and
  // palette start there, and the bits follow directly after them. The malformed cases further down
  // patch bytes by the same offsets.
  f.U32(80).U32(infoSize).U32(80 + infoSize).U32(static_cast<std::uint32_t>(dib.bits.Size()));
  f.U32(DibRgbColors).U32(rop).Ints({dest.Width(), dest.Height()});
  return f.Append(dib.info).Append(dib.bits);
}

// Builds the expected image from the rows as they are written, top row first, whatever order the
// bitmap stored them in.
Image ImageOf(const std::vector<std::vector<Color>>& rows) {
  Image image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) image.SetPixel(x, y, rows[y][x]);
  }
  return image;
}

TEST(EmfPlayer, BitmapsOfEveryDepthDecode) {
  const Color green{0, 255, 0}, yellow{255, 255, 0};
  // Five pixels at 1 bit do not fill a byte, so both the shifted remainder and the padding of the
  // row are put to use.
  const std::vector<std::vector<Color>> two = {{Black, White, Black, Black, White},
                                               {White, White, Black, White, Black}};
  // Six colours need at least 4 bits. Each channel is either 0 or 255, so the pictures survive the
  // 16-bit depth provided that the five-bit value 31 is widened back to 255.
  const std::vector<std::vector<Color>> many = {{Red, green, Blue}, {White, Black, yellow}};
  struct Case {
    const char* name;
    int bitCount;
    bool topDown;
    const std::vector<std::vector<Color>>* rows;
  };
  const Case cases[] = {
      {"1 bit", 1, false, &two},           {"1 bit top-down", 1, true, &two},
      {"4 bits", 4, false, &many},         {"8 bits", 8, false, &many},
      {"8 bits top-down", 8, true, &many}, {"16 bits", 16, false, &many},
      {"24 bits", 24, false, &many},       {"24 bits top-down", 24, true, &many},
      {"32 bits", 32, false, &many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Dib dib = MakeDib(*c.rows, c.bitCount, c.topDown);
    const int w = static_cast<int>((*c.rows)[0].size()), h = static_cast<int>(c.rows->size());
    EmfBuilder b;
    b.Add(EmrStretchDiBits, StretchDiBitsFields(dib, {100, 100, 200, 150}, {0, 0, w, h}));
    const auto images = PlayOnto(b.Build(), {0, 0, 500, 500}).OfKind("DrawImage");
    ASSERT_EQ(images.size(), 1u);
    // The image itself keeps its source size, and the rectangle alone is halved; scaling is left
    // to the canvas.
    EXPECT_EQ(images[0].rect, (Rect{50, 50, 100, 75}));
    EXPECT_EQ(images[0].image, ImageOf(*c.rows));
  }
}

TEST(EmfPlayer, BitmapSourceRectanglesAndBlits) {
  const Color green{0, 255, 0};
  const std::vector<std::vector<Color>> rows = {{Red, green}, {Blue, White}, {Black, Red}};
  {
    SCOPED_TRACE("source rows of a bottom-up DIB count from the bottom");
    EmfBuilder b;
    // The source is one pixel wide at x = 1 and covers the two lowest rows, which are the last two
    // in the table. Their right-hand pixels are White and Red, and the picture still comes out
    // with the upper one first.
    b.Add(EmrStretchDiBits,
          StretchDiBitsFields(MakeDib(rows, 24, false), {0, 0, 10, 10}, {1, 0, 1, 2}));
    const auto images = PlayOwnSize(b).OfKind("DrawImage");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image, ImageOf({{White}, {Red}}));
  }
  {
    SCOPED_TRACE("set bits to device");
    const Dib dib = MakeDib(rows, 24, true);
    EmfFields f = Bounds();
    // Destination point, source point, then a width and height that serve both sides, since this
    // record does not stretch. The bitmap is top-down, so source y = 1 skips the first row and
    // leaves the other two.
    f.Ints({30, 40, 0, 1, 2, 2});
    const auto infoSize = static_cast<std::uint32_t>(dib.info.Size());
    // The fixed part of this record is 76 bytes long, 4 less than for the stretching record, as it
    // has no separate destination size.
    f.U32(76).U32(infoSize).U32(76 + infoSize).U32(static_cast<std::uint32_t>(dib.bits.Size()));
    // The two numbers after the colour usage are the first scan line and the count of lines, here
    // all three rows.
    f.U32(DibRgbColors).U32(0).U32(3).Append(dib.info).Append(dib.bits);
    EmfBuilder b;
    b.Add(EmrSetDiBitsToDevice, f);
    const auto images = PlayOwnSize(b).OfKind("DrawImage");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect, (Rect{30, 40, 32, 42}));
    EXPECT_EQ(images[0].image, ImageOf({{Blue, White}, {Black, Red}}));
  }
  {
    SCOPED_TRACE("blits without a bitmap fill");
    EmfBuilder b;
    b.Add(EmrCreateBrushIndirect, EmfFields{1, BsSolid, 0x0000FF, 0});
    b.Add(EmrSelectObject, {1});
    // The four operations give three fills: the brush's red, black and white. Inverting the
    // destination cannot be expressed as a plain fill, so it draws nothing and raises no error.
    for (const std::uint32_t rop : {PatCopy, Blackness, Whiteness, 0x00550009u /* DSTINVERT */}) {
      EmfFields f = Bounds();
      // The numbers are x, y, width and height, so the filled area runs from (10, 20) to (40, 60).
      f.Ints({10, 20, 30, 40}).U32(rop).Ints({0, 0}).Append(XformFields(1, 0, 0, 1, 0, 0));
      // With all offsets and sizes zero the record carries no source bitmap.
      f.U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
      b.Add(EmrBitBlt, f);
    }
    const CallLogCanvas canvas = PlayOwnSize(b);
    EXPECT_EQ(canvas.Text(),
              "FillRect [10,20,40,60] brush #ff0000 solid\n"
              "FillRect [10,20,40,60] brush #000000 solid\n"
              "FillRect [10,20,40,60] brush #ffffff solid\n");
  }
  {
    SCOPED_TRACE("stretch blit with a bitmap");
    const Dib dib = MakeDib(rows, 8, false);
    EmfFields f = Bounds();
    // Here the source's y counts from the top, although the bitmap is stored bottom-up: y = 1 with
    // a height of 2 gives the lower two rows in the table. For the first record above, y counted
    // from the bottom.
    f.Ints({10, 20, 30, 40}).U32(SrcCopy).Ints({0, 1}).Append(XformFields(1, 0, 0, 1, 0, 0));
    const auto infoSize = static_cast<std::uint32_t>(dib.info.Size());
    // 108 bytes come before the bitmap: the blit record's 100 plus the width and height of the
    // source, which follow the size of the bits.
    f.U32(0).U32(DibRgbColors).U32(108).U32(infoSize).U32(108 + infoSize);
    f.U32(static_cast<std::uint32_t>(dib.bits.Size())).Ints({2, 2});
    f.Append(dib.info).Append(dib.bits);
    EmfBuilder b;
    b.Add(EmrStretchBlt, f);
    const auto images = PlayOwnSize(b).OfKind("DrawImage");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect, (Rect{10, 20, 40, 60}));
    EXPECT_EQ(images[0].image, ImageOf({{Blue, White}, {Black, Red}}));
  }
}

// ---- robustness

TEST(EmfPlayer, MalformedRecordsThrowAndKeepWhatWasDrawn) {
  const Dib small = MakeDib({{Red, Blue}}, 24, false);
  EmfFields hugeInfo;  // 10000 × 10000 pixels claimed
  hugeInfo.U32(40).I32(10000).I32(10000).U16(1).U16(1).U32(0).Zeros(20);
  EmfFields hugeDib = Bounds();
  // The bits at offset 120 are just 8 bytes long, while the header claims a hundred million
  // pixels. The size has to be refused before memory is set aside for it.
  hugeDib.Ints({0, 0, 0, 0, 1, 1}).U32(80).U32(40).U32(120).U32(8).U32(0).U32(SrcCopy).Ints({1, 1});
  hugeDib.Append(hugeInfo).Zeros(8);
  EmfFields shortBits = StretchDiBitsFields(small, {0, 0, 1, 1}, {0, 0, 2, 1});
  // Field offsets are counted from the start of the record, but these bytes begin after its type
  // and size, so 8 is taken off. The value replaces the lowest byte of the number, which is stored
  // low byte first.
  shortBits.bytes[60 - 8] = 200;  // cbBitsSrc beyond the record
  EmfFields tallDib = StretchDiBitsFields(MakeDib({{Red}}, 24, false), {0, 0, 1, 1}, {0, 0, 1, 1});
  // 80 leads to the bitmap header and 8 more to its height. The bits are left as they were, long
  // enough for the one row.
  tallDib.bytes[80 - 8 + 8] = 50;  // biHeight 50 with one row of bits
  EmfFields badDepth = StretchDiBitsFields(small, {0, 0, 1, 1}, {0, 0, 2, 1});
  badDepth.bytes[80 - 8 + 14] = 7;  // 7 bits per pixel
  EmfFields badPolyCounts = Bounds();
  // Two parts that claim 2 + 5 = 7 points, while the total says 3 and three are present. Each
  // count has to be checked against the total, not just the total against the record.
  badPolyCounts.U32(2).U32(3).U32(2).U32(5).Ints({1, 1, 2, 2, 3, 3});
  EmfFields textBeyond = TextFields({{0, 0}, u"abc", {1, 2, 3}});
  textBeyond.bytes[44 - 8] = 200;  // nChars
  EmfFields dxBeyond = TextFields({{0, 0}, u"abc", {1, 2, 3}});
  // The record is 96 bytes long: 76 fixed, 8 for the padded string and 12 for the spacing. An
  // offset of 250 therefore points past its end.
  dxBeyond.bytes[72 - 8] = 250;  // offDx
  EmfFields regionBeyond = RegionFields(RgnCopy, {{0, 0, 1, 1}});
  // The header claims nine rectangles and the data holds one.
  regionBeyond.bytes[24 - 8] = 9;  // nCount

  struct Case {
    const char* name;
    std::function<void(EmfBuilder&)> add;
    bool last = false;  // the bad bytes end the file, after the final line
  };
  const Case cases[] = {
      {"truncated record", [](EmfBuilder& b) { b.NoEof().Tail(EmfFields{}.U32(EmrLineTo)); }, true},
      {"record size 0",
       [](EmfBuilder& b) {
         b.AddSized(EmrLineTo, 0, {1, 1});
       }},
      {"record size 4",
       [](EmfBuilder& b) {
         b.AddSized(EmrLineTo, 4, {1, 1});
       }},
      {"record size beyond the end",
       [](EmfBuilder& b) {
         b.AddSized(EmrLineTo, 4000, {1, 1});
       }},
      {"record too short for its fields", [](EmfBuilder& b) { b.Add(EmrLineTo, {1}); }},
      {"polyline count beyond the record",
       [](EmfBuilder& b) {
         b.Add(EmrPolyline, Bounds().U32(1000).Ints({1, 1, 2, 2}));
       }},
      {"polyline count that overflows 32 bits",
       [](EmfBuilder& b) {
         // At 8 bytes a point this count comes to 2^32, which is 0 in 32 bits. A check that
         // multiplied in that width would let the record pass.
         b.Add(EmrPolyline, Bounds().U32(0x20000000).Ints({1, 1}));
       }},
      {"poly-polygon counts beyond the total",
       [badPolyCounts](EmfBuilder& b) { b.Add(EmrPolyPolygon, badPolyCounts); }},
      {"object index 0",
       [](EmfBuilder& b) {
         b.Add(EmrCreatePen, EmfFields{0, 0, 1, 0, 0});
       }},
      {"object index beyond the handles",
       [](EmfBuilder& b) {
         // With three handles the usable indices are 1 and 2, as index 0 is kept for the metafile
         // itself. Index 3 is the first one too many.
         b.Handles(3).Add(EmrCreatePen, EmfFields{3, 0, 1, 0, 0});
       }},
      {"selected index beyond the handles",
       [](EmfBuilder& b) { b.Handles(3).Add(EmrSelectObject, {70}); }},
      {"font record too short",
       [](EmfBuilder& b) {
         b.Add(EmrExtCreateFontIndirectW, EmfFields{1, -10, 0});
       }},
      {"huge bitmap", [hugeDib](EmfBuilder& b) { b.Add(EmrStretchDiBits, hugeDib); }},
      {"bitmap bits beyond the record",
       [shortBits](EmfBuilder& b) { b.Add(EmrStretchDiBits, shortBits); }},
      {"bitmap taller than its bits",
       [tallDib](EmfBuilder& b) { b.Add(EmrStretchDiBits, tallDib); }},
      {"bitmap of 7 bits a pixel",
       [badDepth](EmfBuilder& b) { b.Add(EmrStretchDiBits, badDepth); }},
      {"text count beyond the record",
       [textBeyond](EmfBuilder& b) { b.Add(EmrExtTextOutW, textBeyond); }},
      {"spacing beyond the record", [dxBeyond](EmfBuilder& b) { b.Add(EmrExtTextOutW, dxBeyond); }},
      {"region count beyond its data",
       [regionBeyond](EmfBuilder& b) { b.Add(EmrExtSelectClipRgn, regionBeyond); }},
      {"region data beyond the record",
       [](EmfBuilder& b) {
         b.Add(EmrExtSelectClipRgn, EmfFields{400, RgnCopy});
       }},
      {"unknown region mode",
       [](EmfBuilder& b) {
         // Mode 9 is not one of the ways to combine regions. The path it needs is recorded in the
         // loop below, ahead of the bad record, so the mode is what gets refused and not a missing
         // path.
         b.Add(EmrIntersectClipRect, RectFields({0, 0, 1, 1})).Add(EmrSelectClipPath, {9});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmfBuilder b;
    // This line comes before the bad record in every case and must still be in the log after the
    // error.
    b.Add(EmrPolyline16, PointFields({{1, 2}, {3, 4}}, true));
    // Leaves a finished path for the case that selects it as a clip. Lines inside a path are not
    // drawn, so the count of polylines is not affected.
    b.Add(EmrBeginPath).Add(EmrMoveToEx, {0, 0}).Add(EmrLineTo, {5, 5}).Add(EmrEndPath);
    if (!c.last) c.add(b);
    // For most cases this line stands behind the bad record and must not be drawn. For the
    // truncated one the bad bytes come after it, so it is drawn and two polylines are expected.
    b.Add(EmrLineTo, {9, 9});
    if (c.last) c.add(b);
    CallLogCanvas canvas;
    try {
      PlayEmf(b.Build(), canvas, {0, 0, 1000, 1000});
      // Reached just when PlayEmf returns normally, which is a failure for each of these inputs.
      // ADD_FAILURE throws no Error, so the handler below is not entered.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Metafile is not valid");
    }
    ASSERT_FALSE(canvas.calls.empty());
    EXPECT_EQ(canvas.calls[0].ToString(), "Polyline { 1,2 3,4 } pen #000000 w1 s0");
    EXPECT_EQ(canvas.OfKind("Polyline").size(), c.last ? 2u : 1u) << canvas.Text();
  }
}

TEST(EmfPlayer, ToleratesWhatRealWritersGetWrong) {
  struct Case {
    const char* name;
    std::function<void(EmfBuilder&)> setup;
  };
  const Case cases[] = {
      {"record count one short", [](EmfBuilder& b) { b.RecordCountError(-1); }},
      {"end-of-file size last 0", [](EmfBuilder& b) { b.EofSizeLast(0); }},
      {"end-of-file size last the file size", [](EmfBuilder& b) { b.EofSizeLast(300); }},
      {"no end-of-file record", [](EmfBuilder& b) { b.NoEof(); }},
      {"header of 88 bytes", [](EmfBuilder& b) { b.HeaderSize(88); }},
      {"header of 100 bytes", [](EmfBuilder& b) { b.HeaderSize(100); }},
      {"record sizes not a multiple of 4",
       [](EmfBuilder& b) {
         // 14 bytes are 8 for type and size, 4 for the mode and 2 extra, and the next record is 10
         // bytes long. Records must be found by adding up the sizes as written; rounding them to a
         // multiple of four would lose the place.
         b.AddSized(EmrSetBkMode, 14, EmfFields{}.U32(BkTransparent).Zeros(2));
         b.AddSized(EmrSetMiterLimit, 10, EmfFields{}.Zeros(2));
       }},
      {"unknown records and comments",
       [](EmfBuilder& b) {
         b.Add(250, {1, 2, 3});
         // The comment's data is 8 bytes long and starts with the mark of the extended format. It
         // must be passed over like the unknown record type.
         b.Add(EmrGdiComment, EmfFields{8}.Raw("EMF+").Zeros(4));
       }},
      {"object never created",
       [](EmfBuilder& b) { b.Add(EmrSelectObject, {5}).Add(EmrDeleteObject, {6}); }},
      {"deep saves",
       [](EmfBuilder& b) {
         // None of these saves is ever restored, so the end of the picture must cope with a stack
         // that still holds states.
         for (int i = 0; i < 300; ++i) b.Add(EmrSaveDc);
       }},
      {"positive restore index", [](EmfBuilder& b) { b.Add(EmrSaveDc).Add(EmrRestoreDc, {1}); }},
      {"text offsets of nothing",
       [](EmfBuilder& b) {
         b.Add(EmrExtTextOutW, TextFields({{0, 0}, u""}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmfBuilder b;
    c.setup(b);
    b.Add(EmrPolyline16, PointFields({{1, 2}, {3, 4}}, true));
    CallLogCanvas canvas;
    EXPECT_NO_THROW(PlayEmf(b.Build(), canvas, {0, 0, 1000, 1000}));
    // Having exactly this one line shows that playing went past the oddity and that the oddity
    // drew no line of its own.
    EXPECT_EQ(OnlyPolyline(canvas), (std::vector<Point>{{1, 2}, {3, 4}}));
  }
}

TEST(EmfPlayer, PutsTheCanvasObjectsBack) {
  EmfBuilder b;
  b.Add(EmrSelectObject, EmfFields{}.U32(BlackBrush));
  b.Add(EmrRectangle, RectFields({0, 0, 5, 5}));
  CallLogCanvas canvas;
  // The brush, font and pen position are set to values that playing would disturb, so leftovers
  // from the picture would show in the checks at the end.
  canvas.brush = {Blue, BrushStyle::Clear};
  canvas.font.Name = "Courier New";
  canvas.MoveTo({7, 8});
  PlayEmf(b.Build(), canvas, {0, 0, 1000, 1000});
  // The rectangle was drawn with the picture's black brush, so the brush did change in between and
  // the checks below test a real return.
  EXPECT_EQ(canvas.calls.at(0).brush.color, Black);
  EXPECT_EQ(canvas.brush, (Brush{Blue, BrushStyle::Clear}));
  EXPECT_EQ(canvas.font.Name, "Courier New");
  EXPECT_EQ(canvas.PenPos(), (Point{7, 8}));
}

// ---- pictures from other programs

TEST(EmfPlayer, PlaysForeignPictures) {
  struct Case {
    const char* file;
    std::vector<std::string> texts;
    int minLines;   // polylines and polygons
    int minFilled;  // filled polygons
  };
  const Case cases[] = {
      {"inkscape_shapes.emf", {"Tank 275", "Gallons"}, 4, 3},
      {"libreoffice_chart.emf", {"Depth 42"}, 3, 3},
      {"libreoffice_shapes.emf", {"Tank 275", "Gallons"}, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // KELVANE_TEST_DATA is the data folder, given to the compiler as a macro.
    const Metafile picture =
        Metafile::FromEmf(ReadFile(std::filesystem::path(KELVANE_TEST_DATA) / "emf" / c.file));
    const Rect dest{100, 100, 900, 700};
    CallLogCanvas canvas;
    ASSERT_NO_THROW(PlayEmf(picture, canvas, dest));
    std::vector<std::string> texts;
    for (const LoggedCall& call : canvas.OfKind("DrawText")) {
      texts.push_back(call.text.text);
      // The square makes the sign irrelevant: any height of more than 5 pixels up or down passes,
      // so text that was scaled away to nothing is caught.
      EXPECT_GT(call.font.Height() * call.font.Height(), 25) << call.ToString();
    }
    for (const std::string& t : c.texts) {
      // LibreOffice writes a word per record; Inkscape a line.
      std::string joined;
      // The pieces are joined with spaces, so "Tank 275" is found whether it came as one text or
      // as two.
      for (const std::string& part : texts) joined += part + " ";
      EXPECT_NE(joined.find(t), std::string::npos) << canvas.Text();
    }
    int lines = 0;
    int filled = 0;
    // Everything lands inside dest, give or take 8%: LibreOffice writes a frame
    // some 6% smaller than what it draws (its own clip hides the rest; emf2svg
    // places the shapes just as we do).
    const auto inside = [&](const Point& p) {
      // 8% of dest's 800 by 600 pixels are 64 across and 48 down.
      return p.x >= dest.left - 64 && p.x <= dest.right + 64 && p.y >= dest.top - 48 &&
             p.y <= dest.bottom + 48;
    };
    for (const LoggedCall& call : canvas.calls) {
      if (call.kind == "Polyline" || call.kind == "PolyPolygon") ++lines;
      // Counts just the polygons with a solid brush. Those with a clear brush are outlines and
      // count as lines alone.
      if (call.kind == "PolyPolygon" && call.brush.Style == BrushStyle::Solid) ++filled;
      for (const auto& list : call.points) {
        for (const Point& p : list) EXPECT_TRUE(inside(p)) << call.ToString();
      }
      if (call.kind == "DrawText") {
        EXPECT_TRUE(inside(call.text.origin)) << call.ToString();
      }
    }
    // These are lower limits, since writers may split a shape into any number of records.
    EXPECT_GE(lines, c.minLines) << canvas.Text();
    EXPECT_GE(filled, c.minFilled) << canvas.Text();
  }
}

// ---- our own recordings

TEST(EmfPlayer, RecordingPlayedOntoARecorderDrawsTheSame) {
  const ReferenceDevice device = ReferenceDevice::FromPixels(600, 600, {4760, 6779});
  EmfRecorder page(device);
  page.pen = {Black, 3, PenStyle::Solid};
  page.Line({100, 100}, {4000, 100});
  page.pen = {Blue, 1, PenStyle::Dash};
  page.brush = {Red, BrushStyle::Solid};
  page.Rectangle({200, 300, 1200, 900});
  page.brush.Style = BrushStyle::Clear;
  page.Rectangle({1300, 300, 2200, 900});
  page.font.SetPixelsPerInch(600);
  page.font.SetSize(10);
  page.brush = {White, BrushStyle::Solid};
  page.TextOut({500, 1500}, "Depth 42\"");
  page.font.Style = FontBold;
  page.font.color = Red;
  page.brush.Style = BrushStyle::Clear;
  page.TextOut({500, 1700}, "275 gal Vertical");
  // Covers the text rectangle drawn next. The empty list after it lifts the clip again, so the
  // ellipse, which lies outside this area, is not cut off.
  const Rect clip[] = {{0, 0, 2000, 3000}};
  page.SetClip(clip);
  page.TextRect({600, 2000, 1600, 2200}, {610, 2010}, "Nominal");
  page.SetClip({});
  page.Ellipse({3000, 3000, 3500, 3600});
  const Metafile first = page.Release();

  EmfRecorder again(device);
  // Playing at the origin of an equal device means a scale of one, so recording a second time
  // should lose nothing.
  DrawPicture(again, {0, 0}, first);
  const Metafile second = again.Release();

  const Rect dest{0, 0, device.pixels.cx, device.pixels.cy};
  const CallLogCanvas a = PlayOnto(first, dest);
  const CallLogCanvas b = PlayOnto(second, dest);
  // The two recordings are compared by what they draw, not by their bytes, as the second may hold
  // different records for the same result.
  EXPECT_EQ(a.Text(), b.Text());
  // Two empty logs would be equal as well, so the checks from here on make sure that the first
  // recording draws what was put into it.
  EXPECT_EQ(a.OfKind("DrawText").size(), 3u);
  EXPECT_EQ(a.OfKind("Polyline").at(0).points[0], (std::vector<Point>{{100, 100}, {4000, 100}}));
  EXPECT_EQ(a.OfKind("Rectangle").at(0).rect, (Rect{200, 300, 1200, 900}));
  EXPECT_EQ(a.OfKind("DrawText").at(0).text.origin, (Point{500, 1500}));
}

// ---- inputs the fuzzer found

TEST(EmfPlayer, FuzzSeedsAndRegressionsPlayOrFailCleanly) {
  const auto folder = std::filesystem::path(KELVANE_TEST_DATA) / "fuzz" / "emf_fuzz";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    // A file may play to its end or be refused with the one known message, and the refusal may
    // come from reading as well as from playing. Any other exception leaves the block and fails
    // the test. What is drawn is not checked.
    try {
      const Metafile picture = Metafile::FromEmf(ReadFile(entry.path()));
      CallLogCanvas canvas;
      PlayEmf(picture, canvas, {0, 0, 800, 600});
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Metafile is not valid");
    }
  }
  // An empty folder would otherwise pass without testing anything.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace kelvane
