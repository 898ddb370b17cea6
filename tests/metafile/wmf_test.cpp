// SPDX-License-Identifier: MIT
#include "metafile/wmf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/byte_reader.h"
#include "gfx/canvas.h"
#include "metafile/emf_recorder.h"
#include "gfx/font_metrics.h"
#include "metafile/metafile.h"
#include "gfx/reference_device.h"
#include "metafile/wmf_records.h"
#include "metafile/wmf_writer.h"
#include "tests/support/call_log_canvas.h"
#include "tests/support/wmf_builder.h"
#include "text/error.h"

namespace kelvane {
namespace {

using test::WmfBuilder;
namespace w = wmf;

// Builds the file bytes, parses them and plays them onto a fresh canvas, then hands back its log.
// The canvas starts with its default pen, brush and font. Tests that set up the canvas first, or
// that look at it after an exception, make their own, because a throw in here would take the log
// with it.
CallLogCanvas Play(const WmfBuilder& builder, const Rect& dest) {
  CallLogCanvas canvas;
  PlayWmf(Metafile::FromPlaceableWmf(builder.Build()), canvas, dest);
  return canvas;
}

// Tests one point against a clip given as a list of rectangles. The right and bottom edges are
// exclusive: {0, 0, 100, 100} covers (0, 0) but not (100, 100). Probing points keeps a test
// independent of how the region is cut into rectangles. An empty list gives false here, although
// to SetClip it means no clipping at all.
bool Covers(std::span<const Rect> region, Point p) {
  for (const Rect& r : region) {
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return true;
  }
  return false;
}

// --- mapping -------------------------------------------------------------

struct MappingCase {
  const char* name;
  // The records sent before the rectangle, in order, each as a function number and its parameter
  // words. The window and viewport records take y before x, so {0, 500} for SetViewportOrg means x
  // 500, y 0.
  std::vector<std::pair<std::uint16_t, std::vector<int>>> setup;
  // Written into the placeable header. Where no window extent is set, this box also acts as the
  // window.
  Rect bbox;
  Rect dest;
  Rect logical;  // drawn as a RECTANGLE
  // In canvas pixels, with left below right and top below bottom even when an axis is mirrored.
  Rect expected;
};

// Each case plays one rectangle through a different mapping. In the isotropic case a window of 500
// × 1000 on 100 × 100 pixels would allow 0.2 pixels a unit across and 0.1 down; the smaller scale
// is used for both axes, so 1000 × 500 units become 100 × 50 pixels.
TEST(PlayWmf, MapsThePictureOntoTheDestination) {
  // With a window origin of x 0 and an extent of 200 over 1000 bounding-box units, x 500 lies past
  // the window. With a y origin of 1000 and an extent of -1000 on the first word, and likewise for
  // any mirrored axis, the edges swap and have to be put back in order before the rectangle is
  // drawn.
  const MappingCase cases[] = {
      {"no window: the bounding box maps onto dest", {}, {0, 0, 1000, 500}, {10, 20, 110, 70},
       {100, 100, 200, 300}, {20, 30, 30, 50}},
      {"a bounding box away from the origin", {}, {500, 500, 1500, 1500}, {0, 0, 100, 100},
       {500, 600, 1000, 1500}, {0, 10, 50, 100}},
      {"window origin and extent map onto dest",
       {{w::SetMapMode, {w::MmAnisotropic}}, {w::SetWindowOrg, {-500, -500}}, {w::SetWindowExt, {1000, 1000}}},
       {0, 0, 2000, 2000}, {0, 0, 100, 100}, {-500, -500, 0, 0}, {0, 0, 50, 50}},
      {"anisotropic window stretches each axis",
       {{w::SetWindowExt, {200, 1000}}}, {0, 0, 1000, 1000}, {0, 0, 100, 100},
       {0, 0, 500, 100}, {0, 0, 50, 50}},
      {"negative window extent turns y upwards",
       {{w::SetWindowOrg, {1000, 0}}, {w::SetWindowExt, {-1000, 1000}}}, {0, 0, 1000, 1000},
       {0, 0, 100, 100}, {0, 0, 500, 500}, {0, 50, 50, 100}},
      {"isotropic keeps the proportions",
       {{w::SetMapMode, {w::MmIsotropic}}, {w::SetWindowExt, {500, 1000}}}, {0, 0, 1000, 1000},
       {0, 0, 100, 100}, {0, 0, 1000, 500}, {0, 0, 100, 50}},
      {"MM_TEXT ignores extents: one unit is one bounding-box unit",
       {{w::SetMapMode, {w::MmText}}, {w::SetWindowExt, {10, 10}}}, {0, 0, 1000, 1000},
       {0, 0, 100, 100}, {0, 0, 500, 500}, {0, 0, 50, 50}},
      {"viewport origin and extent in bounding-box units",
       {{w::SetViewportOrg, {0, 500}}, {w::SetViewportExt, {1000, 500}}}, {0, 0, 1000, 1000},
       {0, 0, 100, 100}, {0, 0, 1000, 1000}, {50, 0, 100, 100}},
      {"offset window origin",
       {{w::SetWindowExt, {1000, 1000}}, {w::OffsetWindowOrg, {100, 100}}}, {0, 0, 1000, 1000},
       {0, 0, 100, 100}, {100, 100, 200, 200}, {0, 0, 10, 10}},
      {"RESTOREDC brings the mapping back",
       {{w::SaveDc, {}}, {w::SetWindowExt, {10, 10}}, {w::RestoreDc, {-1}}}, {0, 0, 1000, 1000},
       {0, 0, 100, 100}, {0, 0, 500, 500}, {0, 0, 50, 50}},
      {"zero window extent is refused, the mapping stays",
       {{w::SetWindowExt, {0, 0}}}, {0, 0, 1000, 1000}, {0, 0, 100, 100}, {0, 0, 500, 500},
       {0, 0, 50, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WmfBuilder b;
    b.bbox = c.bbox;
    // The mapping has to be in place before the rectangle, since a record is drawn with the state
    // that earlier records left.
    for (const auto& [function, words] : c.setup) b.Record(function, words);
    // RECTANGLE stores its edges in reverse: bottom, right, top, left.
    b.Record(w::Rectangle, {c.logical.bottom, c.logical.right, c.logical.top, c.logical.left});
    const CallLogCanvas canvas = Play(b, c.dest);
    EXPECT_EQ(canvas.Only("Rectangle").rect, c.expected);
  }
}

// Every record here is played at a tenth of a pixel per unit. The word order differs between
// records: MoveTo and LineTo take y before x, the point lists take x before y, and the shapes with
// a bounding rectangle take bottom, right, top, left.
TEST(PlayWmf, MapsLinesPolygonsAndShapes) {
  WmfBuilder b;  // 1000 units onto 100 pixels
  b.Record(w::MoveTo, {100, 50})
      .Record(w::LineTo, {200, 150})
      .Record(w::Polyline, {3, 0, 0, 100, 0, 100, 100})
      .Record(w::SetPolyFillMode, {w::Winding})
      .Record(w::Polygon, {3, 0, 0, 500, 0, 0, 500})
      .Record(w::PolyPolygon, {2, 3, 2, 0, 0, 10, 0, 0, 10, 500, 500, 600, 600})
      .Record(w::Ellipse, {400, 300, 200, 100})
      .Record(w::RoundRect, {100, 100, 1000, 1000, 0, 0});
  const CallLogCanvas canvas = Play(b, {0, 0, 100, 100});
  const std::vector<LoggedCall> drawn = canvas.Drawn();
  // Six calls from eight records: MoveTo and SetPolyFillMode change state and draw nothing
  // themselves.
  ASSERT_EQ(drawn.size(), 6u);
  // The line starts at the position MoveTo left: y 100, x 50 is pixel (5, 10). LineTo then adds y
  // 200, x 150, which is (15, 20).
  EXPECT_EQ(drawn[0].points.at(0), (std::vector<Point>{{5, 10}, {15, 20}}));
  EXPECT_EQ(drawn[1].points.at(0), (std::vector<Point>{{0, 0}, {10, 0}, {10, 10}}));
  EXPECT_EQ(drawn[2].points, (std::vector<std::vector<Point>>{{{0, 0}, {50, 0}, {0, 50}}}));
  EXPECT_EQ(drawn[2].mode, FillMode::Winding);
  // The words start with the number of polygons, 2, then the point count of each, 3 and 2, then
  // all the points in one run. Each polygon has to take exactly its own share of that run.
  EXPECT_EQ(drawn[3].points,
            (std::vector<std::vector<Point>>{{{0, 0}, {1, 0}, {0, 1}}, {{50, 50}, {60, 60}}}));
  EXPECT_EQ(drawn[4].kind, "Ellipse");
  EXPECT_EQ(drawn[4].rect, (Rect{10, 20, 30, 40}));
  // A rounded rectangle becomes a polygon inside its rectangle that cuts the
  // corners.
  ASSERT_EQ(drawn[5].points.size(), 1u);
  // The loop below would also accept a shape that is too small, so this checks that at least one
  // point reaches the top edge.
  bool touchesTop = false;
  for (const Point& p : drawn[5].points[0]) {
    EXPECT_TRUE(p.x >= 0 && p.x <= 100 && p.y >= 0 && p.y <= 100);
    // A point at the very corner would mean that the corner was left square.
    EXPECT_FALSE(p.x == 0 && p.y == 0);
    touchesTop = touchesTop || p.y == 0;
  }
  EXPECT_TRUE(touchesTop);
}

// --- objects ---------------------------------------------------------------

TEST(PlayWmf, SelectsPensBrushesAndTheLowestFreeSlot) {
  WmfBuilder b;
  // A pen record is style, width x, width y and two colour words. The width of 30 units comes out
  // as 3 pixels.
  std::vector<int> dashedRed{w::PsDash, 30, 0};
  for (int word : WmfBuilder::ColorWords(Red)) dashedRed.push_back(word);
  std::vector<int> blueBrush{w::BsSolid};
  // A brush record is style, two colour words and a hatch word, which is 0 for these brushes.
  for (int word : WmfBuilder::ColorWords(Blue)) blueBrush.push_back(word);
  blueBrush.push_back(0);
  std::vector<int> greenPen{w::PsSolid, 0, 0};
  for (int word : WmfBuilder::ColorWords({0, 128, 0})) greenPen.push_back(word);
  b.Record(w::CreatePenIndirect, dashedRed)      // slot 0
      .Record(w::CreateBrushIndirect, blueBrush)  // slot 1
      .Record(w::SelectObject, {0})
      .Record(w::SelectObject, {1})
      .Record(w::Rectangle, {100, 100, 0, 0})
      .Record(w::DeleteObject, {0})
      .Record(w::CreatePenIndirect, greenPen)     // the freed slot 0
      .Record(w::SelectObject, {0})
      .Record(w::CreateBrushIndirect, {w::BsNull, 0, 0, 0})  // slot 2
      .Record(w::SelectObject, {2})
      .Record(w::Rectangle, {100, 100, 0, 0})
      .Record(w::CreatePenIndirect, {w::PsNull, 0, 0, 0, 0})  // slot 3
      .Record(w::SelectObject, {3})
      .Record(w::SelectObject, {1})
      .Record(w::Rectangle, {100, 100, 0, 0});
  const std::vector<LoggedCall> drawn = Play(b, {0, 0, 100, 100}).Drawn();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].pen, (Pen{Red, 3, PenStyle::Dash}));
  EXPECT_EQ(drawn[0].brush, (Brush{Blue, BrushStyle::Solid}));
  EXPECT_EQ(drawn[1].pen.color, (Color{0, 128, 0}));
  // A width of 0 has to stay 0 after scaling.
  EXPECT_EQ(drawn[1].pen.Width, 0);
  EXPECT_EQ(drawn[1].brush.Style, BrushStyle::Clear);
  EXPECT_EQ(drawn[2].pen.Style, PenStyle::Clear);
  // Slot 1 was created before the deletion and selected again after it, so freeing one slot must
  // leave the others untouched.
  EXPECT_EQ(drawn[2].brush, (Brush{Blue, BrushStyle::Solid}));
}

// Playback changes the pen, the position and the clip, and must put the caller's pen and position
// back when it ends. The values set beforehand differ from what the records select, so a missing
// restore shows up.
TEST(PlayWmf, LeavesTheCanvasObjectsAsTheyWere) {
  WmfBuilder b;
  b.Record(w::CreatePenIndirect, {w::PsDash, 30, 0, 255, 0})
      .Record(w::SelectObject, {0})
      .Record(w::IntersectClipRect, {50, 50, 0, 0})
      .Record(w::MoveTo, {0, 0})
      .Record(w::LineTo, {100, 100});
  CallLogCanvas canvas;
  canvas.pen = {Blue, 2, PenStyle::Solid};
  canvas.MoveTo({7, 8});
  PlayWmf(Metafile::FromPlaceableWmf(b.Build()), canvas, {0, 0, 100, 100});
  EXPECT_EQ(canvas.pen, (Pen{Blue, 2, PenStyle::Solid}));
  EXPECT_EQ(canvas.PenPos(), (Point{7, 8}));
  ASSERT_FALSE(canvas.calls.empty());
  // The clip is released last, by a SetClip with an empty list. Without it the caller's later
  // drawing would stay confined to the picture's clip.
  EXPECT_EQ(canvas.calls.back().kind, "SetClip");
  EXPECT_TRUE(canvas.calls.back().clip.empty());
}

// --- text --------------------------------------------------------------------

std::vector<int> FontRecord(int height, int weight, bool italic, std::string_view face,
                            int escapement = 0) {
  std::vector<int> words{height, 0, escapement, escapement, weight, italic ? 1 : 0, 0, 0, 0};
  std::string name(face);
  // The face name is a zero-terminated string inside the record, so the zero has to be part of
  // what is packed into words.
  name.push_back('\0');
  for (int word : WmfBuilder::TextWords(name)) words.push_back(word);
  return words;
}

// A font with just its height set, used to work out the expected sizes. Face and style stay at the
// defaults of Font.
Font DeviceFont(int height) {
  Font f;
  f.SetHeight(height);
  return f;
}

// The record's reference point is (100, 300) units, pixel (10, 30), and the alignment says which
// part of the text cell lies there. The canvas wants the top left corner, so right alignment moves
// the origin left by the whole width and centring by half of it; baseline moves it up by the
// ascent and bottom by the full height.
TEST(PlayWmf, TextOutScalesTheFontAndPlacesTheCell) {
  struct Case {
    const char* name;
    int align;
    int dxFactor;   // origin.x = 10 + dxFactor × width / 2
    int dyMetric;   // 0 top, 1 baseline (ascent up), 2 bottom (height up)
  };
  const Case cases[] = {
      {"top left", 0, 0, 0},
      {"baseline", w::TaBaseline, 0, 1},
      {"bottom right", w::TaBottom | w::TaRight, -2, 2},
      {"centre", w::TaCenter, -1, 0},
  };
  const Font device = DeviceFont(-20);
  const FontMetrics metrics = MetricsOf(device);
  const int width = TextWidth(device, "Ab");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WmfBuilder b;  // 1000 units onto 100 pixels: the font of 200 units is 20 pixels
    std::vector<int> text{2};
    for (int word : WmfBuilder::TextWords("Ab")) text.push_back(word);
    // TEXTOUT puts the position after the characters, y first, unlike EXTTEXTOUT, which starts
    // with it.
    text.insert(text.end(), {300, 100});
    b.Record(w::CreateFontIndirect, FontRecord(-200, 700, true, "Times New Roman"))
        .Record(w::SelectObject, {0})
        .Record(w::SetTextColor, WmfBuilder::ColorWords(Red))
        .Record(w::SetBkMode, {w::Transparent})
        .Record(w::SetTextAlign, {c.align})
        .Record(w::TextOut, text);
    const CallLogCanvas canvas = Play(b, {0, 0, 100, 100});
    const LoggedCall& call = canvas.Only("DrawText");
    EXPECT_EQ(call.font.Height(), -20);
    EXPECT_EQ(call.font.Name, "Times New Roman");
    EXPECT_EQ(call.font.Style, FontBold | FontItalic);
    EXPECT_EQ(call.font.color, Red);
    EXPECT_EQ(call.text.text, "Ab");
    // Transparent mode must suppress the background that the default mode would fill.
    EXPECT_FALSE(call.text.opaque);
    const int dy[3] = {0, metrics.ascent, metrics.height};
    // Centring halves a width that may be odd, so a difference of one pixel is accepted.
    EXPECT_NEAR(call.text.origin.x, 10 + c.dxFactor * width / 2, 1);
    EXPECT_EQ(call.text.origin.y, 30 - dy[c.dyMetric]);
  }
}

TEST(PlayWmf, ExtTextOutTakesAdvancesRectanglesAndTheCodePage) {
  WmfBuilder b;
  // "€a" in code page 1252, opaque and clipped to one rectangle, advances
  // of 100 and 150 units.
  std::vector<int> words{300, 100, 2, w::EtoOpaque | w::EtoClipped, 0, 0, 500, 400};
  // The literal is split because a hex escape takes every hex digit that follows, so the letter a
  // would become part of it.
  for (int word : WmfBuilder::TextWords("\x80" "a")) words.push_back(word);
  words.insert(words.end(), {105, 150});
  b.Record(w::CreateFontIndirect, FontRecord(-100, 400, false, "Arial"))
      .Record(w::SelectObject, {0})
      .Record(w::SetBkColor, WmfBuilder::ColorWords(Blue))
      .Record(w::ExtTextOut, words);
  const CallLogCanvas canvas = Play(b, {0, 0, 100, 100});
  const LoggedCall& call = canvas.Only("DrawText");
  EXPECT_EQ(call.text.text, "\u20AC" "a");
  // The rounding is applied to the running position, not to each advance. The characters end at
  // 105 and 255 units, so 10.5 gives 11 and 25.5 gives 26, and the second advance is 26 - 11 = 15.
  EXPECT_EQ(call.text.advances, (std::vector<int>{11, 15}));  // 10.5 and 25.5 rounded
  EXPECT_EQ(call.text.origin, (Point{10, 30}));
  EXPECT_TRUE(call.text.opaque);
  EXPECT_EQ(call.text.opaqueRect, (Rect{0, 0, 50, 40}));
  EXPECT_EQ(call.text.opaqueColor, Blue);
  EXPECT_TRUE(call.text.clipped);
  EXPECT_EQ(call.text.clipRect, (Rect{0, 0, 50, 40}));
  EXPECT_EQ(call.font.Height(), -10);
}

// The current position moves by the record's own advances, not by their
// rounded width in pixels mapped back, so that no rounding adds up along a
// line of texts drawn one after another.
TEST(PlayWmf, UpdateCpTextMovesByTheLogicalSumOfItsAdvances) {
  WmfBuilder b;  // 1000 units onto 100 pixels: advances of 104 and 150 units are 25.4 pixels
  // The position in the record is 0, 0 each time. With TaUpdateCp the current position is used in
  // its place, otherwise all four texts would start at 0.
  std::vector<int> words{0, 0, 2, 0};
  for (int word : WmfBuilder::TextWords("ab")) words.push_back(word);
  words.insert(words.end(), {104, 150});
  b.Record(w::CreateFontIndirect, FontRecord(-100, 400, false, "Arial"))
      .Record(w::SelectObject, {0})
      .Record(w::SetBkMode, {w::Transparent})
      .Record(w::SetTextAlign, {w::TaUpdateCp});
  for (int i = 0; i < 4; ++i) b.Record(w::ExtTextOut, words);
  const CallLogCanvas canvas = Play(b, {0, 0, 100, 100});
  std::vector<int> starts;
  for (const LoggedCall& call : canvas.Drawn()) starts.push_back(call.text.origin.x);
  // At 0, 254, 508 and 762 units.
  EXPECT_EQ(starts, (std::vector<int>{0, 25, 51, 76}));
}

// No option asks for a background here, so the fill comes from the background mode alone. With no
// rectangle in the record, it has to cover the measured cell of the text, from the origin to its
// width and height.
TEST(PlayWmf, OpaqueBackgroundModeFillsTheTextCell) {
  WmfBuilder b;  // the background mode starts opaque, on white
  std::vector<int> words{0, 0, 1, 0};
  for (int word : WmfBuilder::TextWords("W")) words.push_back(word);
  b.Record(w::CreateFontIndirect, FontRecord(-100, 400, false, "Arial"))
      .Record(w::SelectObject, {0})
      .Record(w::ExtTextOut, words);
  const CallLogCanvas canvas = Play(b, {0, 0, 100, 100});
  const LoggedCall& call = canvas.Only("DrawText");
  EXPECT_TRUE(call.text.opaque);
  EXPECT_EQ(call.text.opaqueColor, White);
  // Measured with the font the canvas received, so the expectation follows the scaled font.
  EXPECT_EQ(call.text.opaqueRect,
            (Rect{0, 0, TextWidth(call.font, "W"), MetricsOf(call.font).height}));
  EXPECT_FALSE(call.text.clipped);
}

// --- clipping ----------------------------------------------------------------

TEST(PlayWmf, ClipsToIntersectedRectanglesLessExcludedOnes) {
  WmfBuilder b;
  b.Record(w::IntersectClipRect, {800, 800, 0, 0})
      .Record(w::IntersectClipRect, {1000, 1000, 200, 200})
      .Record(w::ExcludeClipRect, {600, 600, 400, 400})
      .Record(w::Rectangle, {100, 100, 0, 0})
      .Record(w::SaveDc, {})
      .Record(w::IntersectClipRect, {300, 300, 200, 200})
      .Record(w::RestoreDc, {-1})
      .Record(w::Rectangle, {100, 100, 0, 0});
  const CallLogCanvas canvas = Play(b, {0, 0, 100, 100});
  // Pointers into the canvas log, valid because the canvas is const and outlives them.
  std::vector<const LoggedCall*> clips;
  for (const LoggedCall& c : canvas.calls) {
    if (c.kind == "SetClip") clips.push_back(&c);
  }
  // Each of the four clip records and the RESTOREDC logs one SetClip, which is what the indices
  // below rely on: 2 follows the exclusion, 3 the nested intersection and 4 the restore.
  ASSERT_GE(clips.size(), 5u);
  const std::vector<Rect>& region = clips[2]->clip;  // after the exclusion
  EXPECT_TRUE(Covers(region, {25, 25}));
  EXPECT_TRUE(Covers(region, {70, 30}));
  EXPECT_FALSE(Covers(region, {45, 45}));  // excluded
  EXPECT_FALSE(Covers(region, {10, 10}));  // outside the intersection
  EXPECT_FALSE(Covers(region, {85, 85}));
  EXPECT_EQ(clips[3]->clip, (std::vector<Rect>{{20, 20, 30, 30}}));
  // Compared as a list, not by points, so the restore has to bring back the same rectangles in the
  // same order.
  EXPECT_EQ(clips[4]->clip, region);  // RESTOREDC
  EXPECT_TRUE(clips.back()->clip.empty());  // the canvas is left unclipped
}

// The two rectangles, 0 to 100 and 500 to 600 units, do not meet. The player must pass on a list
// holding empty rectangles, because passing no rectangles would turn clipping off and show
// everything.
TEST(PlayWmf, AnEmptyIntersectionClipsEverything) {
  WmfBuilder b;
  b.Record(w::IntersectClipRect, {100, 100, 0, 0}).Record(w::IntersectClipRect, {600, 600, 500, 500});
  const CallLogCanvas canvas = Play(b, {0, 0, 100, 100});
  ASSERT_GE(canvas.calls.size(), 2u);
  const std::vector<Rect>& region = canvas.calls[1].clip;
  ASSERT_FALSE(region.empty());  // an empty list would mean "unclipped"
  for (const Rect& r : region) EXPECT_TRUE(r.IsEmpty());
}

// --- bitmaps -------------------------------------------------------------------

// A 40-byte bitmap header.
std::vector<std::uint8_t> DibHeader(int width, int height, int bits, int colors = 0) {
  std::vector<std::uint8_t> h;
  WmfBuilder::Put32(h, 40);
  WmfBuilder::Put32(h, static_cast<std::uint32_t>(width));
  WmfBuilder::Put32(h, static_cast<std::uint32_t>(height));
  WmfBuilder::Put16(h, 1);
  WmfBuilder::Put16(h, static_cast<std::uint16_t>(bits));
  // Compression, image size and the two resolutions, all zero: plain uncompressed rows.
  for (int i = 0; i < 4; ++i) WmfBuilder::Put32(h, 0);
  WmfBuilder::Put32(h, static_cast<std::uint32_t>(colors));
  WmfBuilder::Put32(h, 0);
  return h;
}

// 2 × 2, 24 bits, bottom-up: bottom row blue, white; top row red, green.
std::vector<std::uint8_t> Dib24() {
  std::vector<std::uint8_t> d = DibHeader(2, 2, 24);
  // Pixels are stored as blue, green, red, so {255, 0, 0} is blue. Two pixels take 6 bytes, and
  // two more pad the row to a multiple of four.
  d.insert(d.end(), {255, 0, 0, 255, 255, 255, 0, 0});  // bottom row, padded
  d.insert(d.end(), {0, 0, 255, 0, 255, 0, 0, 0});      // top row
  return d;
}

// The three records share a raster operation at the front but order the rest differently, so each
// is checked by both its destination and its pixels. Sizes and positions are stored height before
// width and y before x.
TEST(PlayWmf, DrawsBitmapsOfEachRecord) {
  WmfBuilder b;
  // The raster operation is a 32-bit value split into two words, low word first.
  const int srcCopy[2] = {static_cast<int>(w::SrcCopy & 0xFFFF), static_cast<int>(w::SrcCopy >> 16)};
  // STRETCHDIB of the whole bitmap over (100, 200)-(500, 600).
  b.Record(w::StretchDib, {srcCopy[0], srcCopy[1], w::DibRgbColors, 2, 2, 0, 0, 400, 400, 200, 100},
           Dib24());
  // DIBSTRETCHBLT of its top-right pixel (bottom-up: y 1 from the bottom).
  b.Record(w::DibStretchBlt, {srcCopy[0], srcCopy[1], 1, 1, 1, 1, 100, 100, 0, 0}, Dib24());
  // DIBBITBLT of a 1-bit 3 × 1 bitmap: black, white, black, top-down.
  std::vector<std::uint8_t> mono = DibHeader(3, -1, 1, 2);
  mono.insert(mono.end(), {0, 0, 0, 0, 255, 255, 255, 0});  // the two colours
  // 0x40 is 0100 0000 in binary; its first three bits, 0, 1, 0, index the two colours as black,
  // white, black. The other three bytes pad the row to four.
  mono.insert(mono.end(), {0x40, 0, 0, 0});
  b.Record(w::DibBitBlt, {srcCopy[0], srcCopy[1], 0, 0, 1, 3, 900, 900}, mono);
  const std::vector<LoggedCall> drawn = Play(b, {0, 0, 100, 100}).Drawn();
  ASSERT_EQ(drawn.size(), 3u);

  EXPECT_EQ(drawn[0].rect, (Rect{10, 20, 50, 60}));
  ASSERT_EQ(drawn[0].image.Width(), 2);
  EXPECT_EQ(drawn[0].image.Pixel(0, 0), Red);
  EXPECT_EQ(drawn[0].image.Pixel(1, 0), (Color{0, 255, 0}));
  EXPECT_EQ(drawn[0].image.Pixel(0, 1), Blue);
  EXPECT_EQ(drawn[0].image.Pixel(1, 1), White);

  EXPECT_EQ(drawn[1].rect, (Rect{0, 0, 10, 10}));
  // The image is cut down to the source rectangle before it reaches the canvas, hence 1 × 1 and
  // not the whole 2 × 2 bitmap.
  ASSERT_EQ(drawn[1].image.Width(), 1);
  ASSERT_EQ(drawn[1].image.Height(), 1);
  EXPECT_EQ(drawn[1].image.Pixel(0, 0), (Color{0, 255, 0}));

  // The right edge is 903 units, or 90.3 pixels, which rounds to 90 like the left one. The call is
  // still made, with the image at its full size.
  EXPECT_EQ(drawn[2].rect, (Rect{90, 90, 90, 90}));  // 3 × 1 units: under a pixel
  ASSERT_EQ(drawn[2].image.Width(), 3);
  EXPECT_EQ(drawn[2].image.Pixel(0, 0), Black);
  EXPECT_EQ(drawn[2].image.Pixel(1, 0), White);
  EXPECT_EQ(drawn[2].image.Pixel(2, 0), Black);
}

TEST(PlayWmf, PatBltFillsWithTheBrush) {
  WmfBuilder b;
  std::vector<int> brush{w::BsSolid};
  for (int word : WmfBuilder::ColorWords(Red)) brush.push_back(word);
  brush.push_back(0);
  const int patCopy[2] = {static_cast<int>(w::PatCopy & 0xFFFF), static_cast<int>(w::PatCopy >> 16)};
  const int black[2] = {static_cast<int>(w::Blackness & 0xFFFF), static_cast<int>(w::Blackness >> 16)};
  // PATBLT takes the operation, then height, width, y and x. The first fill thus runs from (0,
  // 100) to (300, 300) units.
  b.Record(w::CreateBrushIndirect, brush)
      .Record(w::SelectObject, {0})
      .Record(w::PatBlt, {patCopy[0], patCopy[1], 200, 300, 100, 0})
      .Record(w::PatBlt, {black[0], black[1], 10, 10, 0, 0});
  const std::vector<LoggedCall> drawn = Play(b, {0, 0, 100, 100}).Drawn();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].kind, "FillRect");
  EXPECT_EQ(drawn[0].rect, (Rect{0, 10, 30, 30}));
  EXPECT_EQ(drawn[0].brush.color, Red);
  // Blackness paints black whatever brush is selected; the red brush is still current here.
  EXPECT_EQ(drawn[1].brush.color, Black);
}

// Unknown functions and escapes are stepped over by their record size, so the rectangle after them
// is still found and drawn.
TEST(PlayWmf, SkipsUnknownRecordsAndEscapes) {
  WmfBuilder b;
  b.Record(0x0999, {1, 2, 3, 4})
      .Record(w::Escape, {15, 4, 0, 0})
      .Record(w::Rectangle, {100, 100, 0, 0});
  b.endOfFile = false;  // the records end with the bytes
  EXPECT_EQ(Play(b, {0, 0, 100, 100}).Only("Rectangle").rect, (Rect{0, 0, 10, 10}));
}

// The rectangle after the end record is well formed, so it would be drawn if the player kept going
// to the end of the bytes.
TEST(PlayWmf, StopsAtTheEndOfFileRecord) {
  WmfBuilder b;
  b.Record(w::Eof, {}).Record(w::Rectangle, {100, 100, 0, 0});
  EXPECT_TRUE(Play(b, {0, 0, 100, 100}).Drawn().empty());
}

// --- malformed input -------------------------------------------------------------

std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

// The smallest playable file. Its placeable header takes 22 bytes with the checksum at 20, and the
// standard header starts at 22, which gives the offsets used below: header size at 24, version at
// 26 and 27, total size from 28.
std::vector<std::uint8_t> ValidWmf() {
  WmfBuilder b;
  b.Record(w::Rectangle, {100, 100, 0, 0});
  return b.Build();
}

// Lets a table entry build its broken file in place from a lambda.
std::vector<std::uint8_t> With(const std::function<void(WmfBuilder&)>& build) {
  WmfBuilder b;
  build(b);
  return b.Build();
}

// 8193 × 8193 pixels of one bit, all its rows present: over the cap of 64
// million pixels, though the record holds the bitmap.
std::vector<std::uint8_t> BigDib() {
  std::vector<std::uint8_t> dib = DibHeader(8193, 8193, 1, 2);
  // A row of 8193 bits needs 1025 bytes, padded to 1028, and the two colours take 8. As all of
  // this is present, the size of the picture is the sole reason to refuse it.
  dib.resize(dib.size() + 8 + std::size_t{1028} * 8193, 0);
  return dib;
}

struct MalformedCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

// Every case has to end in the same Error, whether parsing or playback finds the problem. The raw
// records start with a 32-bit size in words that counts the six header bytes, so 3 is the least
// valid size; a size of 0 would also keep a reader from moving on.
TEST(PlayWmf, MalformedInputIsAnError) {
  const std::vector<std::uint8_t> valid = ValidWmf();
  const int srcCopy[2] = {static_cast<int>(w::SrcCopy & 0xFFFF), static_cast<int>(w::SrcCopy >> 16)};
  const MalformedCase cases[] = {
      {"empty", {}},
      {"bad key", Patched(valid, 0, 0xD6)},
      {"bad checksum", Patched(valid, 20, valid[20] ^ 1)},
      {"truncated header", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 30)},
      {"standard header of 8 words", Patched(valid, 24, 8)},
      {"version 2", Patched(valid, 27, 2)},
      {"total size past the bytes", Patched(valid, 30, 0xFF)},
      {"record size 0", With([](WmfBuilder& b) { b.Raw({0, 0, 0, 0, 0x1B, 0x04}); })},
      {"record size 2", With([](WmfBuilder& b) { b.Raw({2, 0, 0, 0, 0x1B, 0x04}); })},
      {"record past the end", With([](WmfBuilder& b) { b.Raw({200, 0, 0, 0, 0x1B, 0x04}); })},
      {"record cut inside its header", With([](WmfBuilder& b) {
         // Without this an end record would follow and supply bytes for the rest of the cut
         // header.
         b.endOfFile = false;
         b.Raw({7, 0});
       })},
      {"rectangle short of its words", With([](WmfBuilder& b) { b.Record(w::Rectangle, {1, 2}); })},
      {"polygon count past the record", With([](WmfBuilder& b) { b.Record(w::Polygon, {5, 0, 0, 1, 1}); })},
      {"negative polyline count", With([](WmfBuilder& b) { b.Record(w::Polyline, {-1, 0, 0}); })},
      {"polypolygon counts past the record",
       With([](WmfBuilder& b) { b.Record(w::PolyPolygon, {2, 3, 3000, 0, 0, 1, 1, 2, 2}); })},
      {"polypolygon with more polygons than words",
       With([](WmfBuilder& b) { b.Record(w::PolyPolygon, {40000}); })},
      {"text longer than its record", With([](WmfBuilder& b) { b.Record(w::TextOut, {50, 0x4141, 0, 0}); })},
      {"negative text length", With([](WmfBuilder& b) { b.Record(w::ExtTextOut, {0, 0, -4, 0}); })},
      {"select of an empty slot", With([](WmfBuilder& b) { b.Record(w::SelectObject, {3}); })},
      {"select past the object table", With([](WmfBuilder& b) { b.Record(w::SelectObject, {60000}); })},
      {"delete of an empty slot", With([](WmfBuilder& b) { b.Record(w::DeleteObject, {0}); })},
      {"select of a deleted object", With([](WmfBuilder& b) {
         // The slot existed once, so this checks that deletion really empties it, which a select
         // from a slot that was never filled does not show.
         b.Record(w::CreateBrushIndirect, {0, 0, 0, 0})
             .Record(w::DeleteObject, {0})
             .Record(w::SelectObject, {0});
       })},
      {"pen record short of its colour",
       With([](WmfBuilder& b) { b.Record(w::CreatePenIndirect, {0, 1}); })},
      {"font record short of its flags",
       With([](WmfBuilder& b) { b.Record(w::CreateFontIndirect, {10, 0, 0}); })},
      {"huge bitmap", With([&](WmfBuilder& b) {
         b.Record(w::StretchDib, {srcCopy[0], srcCopy[1], 0, 10, 10, 0, 0, 10, 10, 0, 0}, BigDib());
       })},
      {"bitmap rows past the record", With([&](WmfBuilder& b) {
         // The header alone: it announces 64 rows of 192 bytes, and none of them follow.
         b.Record(w::StretchDib, {srcCopy[0], srcCopy[1], 0, 10, 10, 0, 0, 10, 10, 0, 0},
                  DibHeader(64, 64, 24));
       })},
      {"bitmap header of unknown size", With([&](WmfBuilder& b) {
         std::vector<std::uint8_t> dib = Dib24();
         // The first header field is the header's own size, from which a reader tells the header
         // format.
         dib[0] = 30;
         b.Record(w::DibBitBlt, {srcCopy[0], srcCopy[1], 0, 0, 2, 2, 0, 0}, dib);
       })},
      {"bitmap of 7 bits per pixel", With([&](WmfBuilder& b) {
         std::vector<std::uint8_t> dib = Dib24();
         dib[14] = 7;
         b.Record(w::DibBitBlt, {srcCopy[0], srcCopy[1], 0, 0, 2, 2, 0, 0}, dib);
       })},
      {"colour table past the record", With([&](WmfBuilder& b) {
         // The header claims 200 colours but the record ends right after it.
         b.Record(w::DibBitBlt, {srcCopy[0], srcCopy[1], 0, 0, 2, 2, 0, 0}, DibHeader(2, 2, 8, 200));
       })},
      {"saves nested without end", With([](WmfBuilder& b) {
         // No restore follows, so the saved states pile up. The player has to give up by the
         // 1100th at the latest, which bounds the memory a file can claim.
         for (int i = 0; i < 1100; ++i) b.Record(w::SaveDc, {});
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A try block is used because the message is checked too. Exceptions of other types are not
    // caught here and fail the test through the framework.
    try {
      CallLogCanvas canvas;
      PlayWmf(Metafile::FromPlaceableWmf(c.bytes), canvas, {0, 0, 100, 100});
      ADD_FAILURE() << "played";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Metafile is not valid");
    }
  }
}

// Playback draws record by record and does not check the file beforehand, so the rectangle is
// already on the canvas when the polygon, with nine points announced and one word present, throws.
TEST(PlayWmf, KeepsWhatWasDrawnBeforeAMalformedRecord) {
  WmfBuilder b;
  b.Record(w::Rectangle, {100, 100, 0, 0}).Record(w::Polygon, {9, 0});
  // Made outside the throwing expression so that its log can be read afterwards.
  CallLogCanvas canvas;
  EXPECT_THROW(PlayWmf(Metafile::FromPlaceableWmf(b.Build()), canvas, {0, 0, 100, 100}), Error);
  EXPECT_EQ(canvas.Drawn().size(), 1u);
}

// --- writing -----------------------------------------------------------------------

std::vector<std::uint8_t> WithPlaceableHeader(const std::vector<std::uint8_t>& body, Size box) {
  std::vector<std::uint8_t> out;
  WmfBuilder::Put32(out, w::PlaceableKey);
  for (int v : {0, 0, 0, box.cx, box.cy, 96, 0, 0}) WmfBuilder::Put16(out, static_cast<std::uint16_t>(v));
  std::uint16_t checksum = 0;
  // The checksum is the XOR of the ten little-endian words before it, so it has to be computed
  // once those 20 bytes are written and before it is appended itself.
  for (std::size_t i = 0; i < 20; i += 2) checksum ^= out[i] | (out[i + 1] << 8);
  WmfBuilder::Put16(out, checksum);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A round trip: a picture is drawn on the writer, played back at one pixel per unit and compared
// call by call. At that scale no rounding is involved, so the comparisons can be exact. Pen, brush
// and font are plain members that apply to the calls made after they are set.
TEST(WmfWriter, PlaysBackWhatWasDrawn) {
  w::WmfWriter writer({400, 300});
  writer.pen = {Red, 3, PenStyle::Dash};
  writer.brush = {Blue, BrushStyle::Solid};
  writer.Rectangle({10, 20, 110, 70});
  writer.brush.Style = BrushStyle::Clear;
  writer.Ellipse({0, 0, 50, 40});
  const std::vector<Point> line{{1, 2}, {30, 40}, {50, 7}};
  writer.Polyline(line);
  const std::vector<std::vector<Point>> shapes{{{0, 0}, {10, 0}, {0, 10}}, {{20, 20}, {30, 20}, {20, 30}}};
  writer.PolyPolygon(shapes, FillMode::Winding);
  // FillRect is expected to use the brush colour even though the style is Clear.
  writer.brush = {{0, 128, 0}, BrushStyle::Clear};
  writer.FillRect({5, 5, 15, 25});
  writer.font.Name = "Courier New";
  writer.font.Style = FontItalic;
  writer.font.color = Red;
  writer.font.SetHeight(-16);
  TextRun run;
  run.origin = {40, 50};
  run.text = "Gal\u00F6";
  // One advance per character, not per byte: ö takes two bytes in UTF-8 but has one entry. The
  // sum, 30, is the width of the opaque rectangle below.
  run.advances = {9, 8, 4, 9};
  run.opaque = true;
  run.opaqueRect = {40, 50, 70, 68};
  run.opaqueColor = {255, 255, 0};
  writer.DrawText(run);
  // Two separate rectangles, which intersections alone cannot express, so the writer has to record
  // a true region.
  const Rect clip[2] = {{0, 0, 100, 100}, {200, 0, 300, 50}};
  writer.SetClip(clip);
  Image image(3, 2, White);
  image.SetPixel(0, 0, Red);
  image.SetPixel(2, 1, Blue);
  writer.DrawImage({100, 100, 130, 120}, image);
  // Drops the clip again, so that the line after it is drawn unclipped.
  writer.SetClip({});
  writer.Line({0, 0}, {5, 5});

  const Metafile picture = Metafile::FromPlaceableWmf(WithPlaceableHeader(writer.Finish(), {400, 300}));
  CallLogCanvas canvas;
  PlayWmf(picture, canvas, {0, 0, 400, 300});  // one pixel per unit
  const std::vector<LoggedCall> drawn = canvas.Drawn();
  // The SetClip calls are in the canvas log but not among the drawn calls, so the eight are the
  // shapes, the text, the image and the line.
  ASSERT_EQ(drawn.size(), 8u);
  EXPECT_EQ(drawn[0].kind, "Rectangle");
  EXPECT_EQ(drawn[0].rect, (Rect{10, 20, 110, 70}));
  EXPECT_EQ(drawn[0].pen, (Pen{Red, 3, PenStyle::Dash}));
  EXPECT_EQ(drawn[0].brush, (Brush{Blue, BrushStyle::Solid}));
  EXPECT_EQ(drawn[1].kind, "Ellipse");
  EXPECT_EQ(drawn[1].brush.Style, BrushStyle::Clear);
  EXPECT_EQ(drawn[2].points.at(0), line);
  EXPECT_EQ(drawn[3].points, shapes);
  EXPECT_EQ(drawn[3].mode, FillMode::Winding);
  EXPECT_EQ(drawn[4].kind, "FillRect");
  EXPECT_EQ(drawn[4].rect, (Rect{5, 5, 15, 25}));
  EXPECT_EQ(drawn[4].brush.color, (Color{0, 128, 0}));

  const LoggedCall& text = drawn[5];
  EXPECT_EQ(text.text.text, run.text);
  EXPECT_EQ(text.text.origin, run.origin);
  EXPECT_EQ(text.text.advances, run.advances);
  EXPECT_TRUE(text.text.opaque);
  EXPECT_EQ(text.text.opaqueRect, run.opaqueRect);
  EXPECT_EQ(text.text.opaqueColor, run.opaqueColor);
  EXPECT_EQ(text.font.Name, "Courier New");
  EXPECT_EQ(text.font.Style, FontItalic);
  EXPECT_EQ(text.font.Height(), -16);
  EXPECT_EQ(text.font.color, Red);

  EXPECT_EQ(drawn[6].rect, (Rect{100, 100, 130, 120}));
  EXPECT_EQ(drawn[6].image, image);
  EXPECT_EQ(drawn[7].points.at(0), (std::vector<Point>{{0, 0}, {5, 5}}));

  // The clip in force when the image was drawn is the union of the two rectangles.
  const LoggedCall* clipAtImage = nullptr;
  // Keeps the last SetClip before the image, since playback may set the clip more than once on the
  // way.
  for (const LoggedCall& c : canvas.calls) {
    if (c.kind == "DrawImage") break;
    if (c.kind == "SetClip") clipAtImage = &c;
  }
  ASSERT_NE(clipAtImage, nullptr);
  // Points inside each rectangle, including a first corner and the last pixel of the second. The
  // loop after it takes the gap between the two, the area below the second, and the exclusive
  // corner (100, 100).
  for (const Point p : {Point{50, 50}, Point{250, 25}, Point{0, 0}, Point{299, 49}}) {
    EXPECT_TRUE(Covers(clipAtImage->clip, p)) << p.x << "," << p.y;
  }
  for (const Point p : {Point{150, 25}, Point{250, 75}, Point{100, 100}, Point{350, 10}}) {
    EXPECT_FALSE(Covers(clipAtImage->clip, p)) << p.x << "," << p.y;
  }
}

// A picture that was read from a WMF is written out byte for byte, including a record the player
// does not know. Replaying it into a new file would lose that record.
TEST(WritePlaceableWmf, WritesAWmfBackAsItWasRead) {
  WmfBuilder b;
  b.Record(0x0999, {1, 2, 3}).Record(w::Rectangle, {100, 100, 0, 0});
  const std::vector<std::uint8_t> bytes = b.Build();
  EXPECT_EQ(WritePlaceableWmf(Metafile::FromPlaceableWmf(bytes)), bytes);
}

// An EMF recorded against a 96-dpi screen of 378 × 189 pixels (100 × 50 mm).
Metafile RecordedEmf() {
  EmfRecorder recorder(ReferenceDevice::FromPixels(96, 96, {378, 189}));
  recorder.pen = {Red, 1, PenStyle::Solid};
  recorder.brush = {Blue, BrushStyle::Solid};
  recorder.Rectangle({10, 20, 110, 70});
  recorder.font.SetHeight(-20);
  recorder.font.color = Red;
  recorder.brush.Style = BrushStyle::Clear;
  recorder.TextOut({200, 100}, "Tank");
  return recorder.Release();
}

TEST(WritePlaceableWmf, ConvertsAnEmfWithItsFrameAsTheBoundingBox) {
  const Metafile emf = RecordedEmf();
  const std::vector<std::uint8_t> bytes = WritePlaceableWmf(emf);
  const std::span<const std::uint8_t> b(bytes);
  // The placeable header of 22 bytes and the standard header of 18 make 40, so a longer file holds
  // at least some record data. This also keeps the fixed offsets below within range.
  ASSERT_GT(bytes.size(), 40u);
  EXPECT_EQ(ReadU32(b, 0), 0x9AC6CDD7u);
  EXPECT_EQ(ReadU16(b, 4), 0);  // handle
  EXPECT_EQ(ReadI16(b, 6), 0);
  EXPECT_EQ(ReadI16(b, 8), 0);
  const Size frame = emf.FrameSize();
  // The frame is in hundredths of a millimetre, 2540 to the inch, and the box in 96ths of an inch.
  // A frame width of 10000 gives 10000 × 96 / 2540 = 377.95, so 378.
  EXPECT_EQ(ReadI16(b, 10), std::lround(frame.cx * 96.0 / 2540));
  EXPECT_EQ(ReadI16(b, 12), std::lround(frame.cy * 96.0 / 2540));
  EXPECT_EQ(ReadU16(b, 14), 96);
  EXPECT_EQ(ReadU32(b, 16), 0u);
  std::uint16_t checksum = 0;
  for (std::size_t i = 0; i < 20; i += 2) checksum ^= ReadU16(b, i);
  EXPECT_EQ(ReadU16(b, 20), checksum);

  // The window is the bounding box, so the picture maps back onto its frame.
  const Metafile wmf = Metafile::FromPlaceableWmf(bytes);
  // One unit of the box is 2540 / 96, about 26.5 hundredths of a millimetre, so rounding the box
  // to whole units stays within 27.
  EXPECT_NEAR(wmf.FrameSize().cx, frame.cx, 27);
  EXPECT_NEAR(wmf.FrameSize().cy, frame.cy, 27);
  CallLogCanvas canvas;
  const Size own = wmf.OwnSize();
  // Doubling the size shows that the picture really scales: positions, text origin and font height
  // must all double.
  PlayWmf(wmf, canvas, {0, 0, own.cx * 2, own.cy * 2});  // twice the size
  const LoggedCall& rect = canvas.Only("Rectangle");
  EXPECT_NEAR(rect.rect.left, 20, 1);
  EXPECT_NEAR(rect.rect.top, 40, 1);
  EXPECT_NEAR(rect.rect.right, 220, 1);
  EXPECT_NEAR(rect.rect.bottom, 140, 1);
  EXPECT_EQ(rect.pen.color, Red);
  EXPECT_EQ(rect.brush.color, Blue);
  const LoggedCall& text = canvas.Only("DrawText");
  EXPECT_EQ(text.text.text, "Tank");
  EXPECT_NEAR(text.text.origin.x, 400, 2);
  EXPECT_NEAR(text.text.origin.y, 200, 2);
  EXPECT_EQ(text.font.Height(), -40);
  EXPECT_EQ(text.font.color, Red);
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

// LibreOffice Draw's export of tests/data/wmf/libreoffice_shapes.svg: a blue
// rectangle, a red ellipse, a green line and a line of text, in hundredths of a
// millimetre, clipped to the bounding box.
TEST(PlayWmf, PlaysALibreOfficeExport) {
  // Opened in binary mode so that no newline translation alters the bytes. The macro has to name
  // the test data directory.
  std::ifstream file(std::string(KELVANE_TEST_DATA) + "/wmf/libreoffice_shapes.wmf", std::ios::binary);
  // The braces keep this from being parsed as a function declaration. If the file cannot be opened
  // the vector is empty, and the test fails instead of passing unnoticed.
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const Metafile picture = Metafile::FromPlaceableWmf(std::move(bytes));
  EXPECT_EQ(picture.Placeable().bbox, (Rect{0, 0, 7536, 3536}));
  EXPECT_EQ(picture.Placeable().unitsPerInch, 2540);
  // At 2540 units per inch a unit is a hundredth of a millimetre, so the frame has the same
  // numbers as the bounding box.
  EXPECT_EQ(picture.FrameSize(), (Size{7536, 3536}));

  CallLogCanvas canvas;
  PlayWmf(picture, canvas, {0, 0, 754, 354});  // a tenth of a unit per pixel
  EXPECT_EQ(canvas.calls.at(0).kind, "SetClip");
  EXPECT_EQ(canvas.calls.at(0).clip, (std::vector<Rect>{{0, 0, 754, 354}}));

  const Color blue{0x30, 0x60, 0xC0};
  const Color red{0xE0, 0x30, 0x20};
  const LoggedCall* rectangle = nullptr;
  const LoggedCall* ellipse = nullptr;
  const LoggedCall* text = nullptr;
  int greenLines = 0;
  // The export draws its shapes as polygons, so they are told apart by brush colour and not by
  // call kind. When several calls match, the last one is kept.
  for (const LoggedCall& c : canvas.calls) {
    if (c.kind == "PolyPolygon" && c.brush.Style == BrushStyle::Solid && c.brush.color == blue) rectangle = &c;
    if (c.kind == "PolyPolygon" && c.brush.Style == BrushStyle::Solid && c.brush.color == red) ellipse = &c;
    if (c.kind == "PolyPolygon" && c.brush.color == Color{0, 0x80, 0}) ++greenLines;
    if (c.kind == "DrawText") text = &c;
  }
  ASSERT_NE(rectangle, nullptr);
  ASSERT_NE(ellipse, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_GT(greenLines, 0);
  // The smallest rectangle around all points of a call. It starts inside out, with limits far
  // beyond the picture, so that the first point replaces all four edges.
  auto bounds = [](const LoggedCall& c) {
    Rect b{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (const auto& polygon : c.points) {
      for (const Point& p : polygon) {
        b = {std::min(b.left, p.x), std::min(b.top, p.y), std::max(b.right, p.x), std::max(b.bottom, p.y)};
      }
    }
    return b;
  };
  // The points are logged as drawn, before clipping, so the rectangle may begin at -3, outside the
  // picture.
  EXPECT_EQ(bounds(*rectangle), (Rect{-3, -3, 357, 197}));
  const Rect e = bounds(*ellipse);
  // The ellipse arrives as a polygon that approximates the curve, so its extremes are compared
  // with two pixels to spare.
  EXPECT_NEAR(e.left, 427, 2);
  EXPECT_NEAR(e.right, 727, 2);
  EXPECT_NEAR(e.bottom - e.top, 180, 2);

  EXPECT_EQ(text->text.text, "Tank 275");
  EXPECT_EQ(text->font.Name, "Liberation Sans");
  EXPECT_EQ(text->font.Height(), -60);
  EXPECT_EQ(text->text.origin.x, 17);  // TEXTOUT at 168, 2967 on the baseline
  // The baseline is at 2967 units, and 2967 × 354 / 3536 rounds to 297. The canvas takes the top
  // of the cell, so the ascent is subtracted.
  EXPECT_EQ(text->text.origin.y, 297 - MetricsOf(text->font).ascent);
}

}  // namespace
}  // namespace kelvane
