// SPDX-License-Identifier: MIT
#include "metafile/text_placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "gfx/font_metrics.h"

namespace kelvane {
namespace {

// These are field values, not independent bits: Center (6) contains the Right bit (2), and
// Baseline (0x18) contains the Bottom bit (8). Testing a single bit would take centred text for
// right-aligned. An align of 0 means left and top.
constexpr std::uint32_t UpdateCp = 0x0001, Right = 0x0002, Center = 0x0006, Bottom = 0x0008,
                        Baseline = 0x0018;
constexpr auto HalfUp = TextRounding::HalfUpWholeHalfWidth;
constexpr auto AwayFromZero = TextRounding::HalfAwayFromZero;

// Builds a record with one 'x' per spacing entry, so text and spacing have the same length. An
// empty list gives empty text with spacing still present, which differs from having no spacing;
// cases that want the latter reset it. The escapement is in tenths of a degree, so 900 is a
// quarter turn.
TextRecord Spaced(Point reference, std::uint32_t align, std::vector<double> spacing,
                  TextRounding rounding = HalfUp, int escapement = 0) {
  TextRecord r;
  r.text = std::string(spacing.size(), 'x');
  r.reference = reference;
  r.align = align;
  r.escapement = escapement;
  r.spacing = std::move(spacing);
  r.rounding = rounding;
  return r;
}

// Changes a copy and returns it, which lets a table entry adjust a record inside its initializer.
TextRecord With(TextRecord r, auto change) {
  change(r);
  return r;
}

// One record and the run expected from it. Members a case leaves out keep defaults that mean no
// offset, no fill, no clip and no movement of the current position.
struct PlacementCase {
  const char* name;
  TextRecord record;
  // The cell's top-left corner: origin, plus these multiples of the font's
  // ascent and cell height.
  Point origin;
  // Ascent and height come from the font at run time, so a case states how many of each to add
  // instead of a pixel value. A y of -1 here moves the expected corner up by one ascent.
  Point perAscent = {};
  Point perHeight = {};
  std::vector<int> advances = {};  // checked only with spacing
  // For a rectangle the record supplies. A fill computed from the text cell is marked with
  // backgroundBox instead, and the two are checked by different branches.
  std::optional<Rect> opaque = {};
  bool backgroundBox = false;
  std::optional<Rect> clip = {};
  double positionAdvance = 0;  // plus perFontWidth × the font's width of the text
  double perFontWidth = 0;
};

// Most cases use spacing 3 and 4, a width of 7. Right alignment at x 10 starts the cell at 10 - 7
// = 3. Centring needs half of 7: at x 0 the two roundings give -3 and -4, while at x 10 both give
// 7. With a quarter turn the text runs up the page, so the right-aligned start lies 7 below the
// reference, at 50 + 7 = 57.
TEST(PlaceText, TurnsATextRecordIntoARun) {
  // Advances are differences between rounded running totals, so rounding errors do not add up.
  // Spacing 1, 1, 1 at scale 0.5 has totals 0.5, 1, 1.5, rounded to 1, 1, 2, which gives 1, 0, 1.
  // For -1, -1 the totals -0.5 and -1 become 0 and -1 with halves up, but -1 and -1 away from
  // zero. The current position moves by unscaled spacing: 3 and 4 at scale 0.1 draw 0 and 1, yet
  // it advances by 7.
  const PlacementCase cases[] = {
      {"left top: the reference point is the cell's corner", Spaced({10, 20}, 0, {3, 4}),
       {10, 20}, {}, {}, {3, 4}},
      {"right: the cell ends at the reference point", Spaced({10, 20}, Right, {3, 4}), {3, 20},
       {}, {}, {3, 4}},
      {"centre of an odd width, whole-pixel half", Spaced({0, 0}, Center, {3, 4}), {-3, 0}, {},
       {}, {3, 4}},
      {"centre of an odd width, exact half rounded away from zero",
       Spaced({0, 0}, Center, {3, 4}, AwayFromZero), {-4, 0}, {}, {}, {3, 4}},
      {"centre of an odd width right of the origin: both round alike",
       Spaced({10, 0}, Center, {3, 4}, AwayFromZero), {7, 0}, {}, {}, {3, 4}},
      {"baseline: the cell's top is an ascent above", Spaced({10, 50}, Baseline, {3, 4}),
       {10, 50}, {0, -1}, {}, {3, 4}},
      {"bottom: the cell's top is a cell height above", Spaced({10, 50}, Bottom, {3, 4}),
       {10, 50}, {}, {0, -1}, {3, 4}},
      {"rotated a quarter turn: right alignment moves down the page",
       Spaced({10, 50}, Right, {3, 4}, HalfUp, 900), {10, 57}, {}, {}, {3, 4}},
      {"rotated a quarter turn: the baseline lies an ascent to the left",
       Spaced({50, 50}, Baseline, {3, 4}, HalfUp, 900), {50, 50}, {-1, 0}, {}, {3, 4}},
      {"spacing is scaled and rounded on the running total",
       With(Spaced({0, 0}, 0, {1, 1, 1}), [](TextRecord& r) { r.spacingScale = 0.5; }), {0, 0},
       {}, {}, {1, 0, 1}},
      {"negative spacing, halves up",
       With(Spaced({0, 0}, 0, {-1, -1}), [](TextRecord& r) { r.spacingScale = 0.5; }), {0, 0},
       {}, {}, {0, -1}},
      {"negative spacing, halves away from zero",
       With(Spaced({0, 0}, 0, {-1, -1}, AwayFromZero),
            [](TextRecord& r) { r.spacingScale = 0.5; }),
       {0, 0}, {}, {}, {-1, 0}},
      {"no spacing: the font's own advances",
       With(Spaced({0, 0}, 0, {}), [](TextRecord& r) {
              // Text has to be set by hand here, because the empty spacing list left it empty.
              r.text = "Ab";
              r.spacing.reset();
            }), {0, 0}, {}, {}, {}},
      {"an opaque rectangle is filled as given",
       With(Spaced({10, 20}, 0, {3, 4}),
            [](TextRecord& r) {
              // With both a rectangle and an opaque background set, the run carries the given
              // rectangle and not the text cell.
              r.opaqueRect = Rect{1, 2, 3, 4};
              r.opaqueBackground = true;
            }),
       {10, 20}, {}, {}, {3, 4}, Rect{1, 2, 3, 4}},
      {"an opaque background fills the cell behind the text",
       With(Spaced({10, 20}, 0, {3, 4}), [](TextRecord& r) { r.opaqueBackground = true; }),
       {10, 20}, {}, {}, {3, 4}, std::nullopt, true},
      {"no background cell behind rotated text",
       With(Spaced({10, 20}, 0, {3, 4}, HalfUp, 450),
            [](TextRecord& r) { r.opaqueBackground = true; }),
       {10, 20}, {}, {}, {3, 4}},
      {"no background cell without text",
       With(Spaced({10, 20}, 0, {}), [](TextRecord& r) { r.opaqueBackground = true; }),
       {10, 20}, {}, {}, {}},
      {"a clip rectangle clips the run",
       With(Spaced({10, 20}, 0, {3, 4}), [](TextRecord& r) { r.clipRect = Rect{0, 0, 8, 9}; }),
       {10, 20}, {}, {}, {3, 4}, std::nullopt, false, Rect{0, 0, 8, 9}},
      {"update-current-position, left: moves on by the logical spacing",
       With(Spaced({10, 20}, UpdateCp, {3, 4}), [](TextRecord& r) { r.spacingScale = 0.1; }),
       {10, 20}, {}, {}, {0, 1}, std::nullopt, false, std::nullopt, 7},
      {"update-current-position, right: moves back",
       Spaced({10, 20}, UpdateCp | Right, {3, 4}), {3, 20}, {}, {}, {3, 4}, std::nullopt, false,
       std::nullopt, -7},
      {"update-current-position, centre: stays",
       Spaced({10, 20}, UpdateCp | Center, {3, 4}), {7, 20}, {}, {}, {3, 4}},
      {"update-current-position without spacing: the font's width in logical units",
       With(Spaced({0, 0}, UpdateCp, {}),
            [](TextRecord& r) {
              r.text = "Ab";
              r.spacing.reset();
              // At scale 2 one logical unit is two pixels, so the font's pixel width counts half,
              // hence the 0.5 expected below.
              r.spacingScale = 2;
            }),
       {0, 0}, {}, {}, {}, std::nullopt, false, std::nullopt, 0, 0.5},
      {"no update-current-position: the position stays", Spaced({10, 20}, 0, {3, 4}), {10, 20},
       {}, {}, {3, 4}},
  };
  Font font;
  // The height is set before measuring, so the metrics describe the same font that PlaceText
  // receives.
  font.SetHeight(-20);
  const FontMetrics metrics = MetricsOf(font);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlacedText placed = PlaceText(c.record, font);
    const TextRun& run = placed.run;
    const std::vector<int> fontAdvances = CharAdvances(font, c.record.text);
    int fontWidth = 0;
    for (const int a : fontAdvances) fontWidth += a;
    EXPECT_EQ(run.text, c.record.text);
    // Multiples left at zero drop out. For the baseline case this leaves y = 50 - ascent.
    EXPECT_EQ(run.origin, (Point{c.origin.x + c.perAscent.x * metrics.ascent +
                                     c.perHeight.x * metrics.height,
                                 c.origin.y + c.perAscent.y * metrics.ascent +
                                     c.perHeight.y * metrics.height}));
    // Without spacing the run must carry the font's own advances, so the case's list is ignored.
    EXPECT_EQ(run.advances, c.record.spacing ? c.advances : fontAdvances);
    EXPECT_EQ(run.escapement, c.record.escapement);
    if (c.backgroundBox) {
      // The width is summed from the run's final advances, so the box matches the pixels drawn
      // after scaling and rounding.
      int width = 0;
      for (const int a : run.advances) width += a;
      EXPECT_TRUE(run.opaque);
      EXPECT_EQ(run.opaqueRect, (Rect{run.origin.x, run.origin.y, run.origin.x + width,
                                      run.origin.y + metrics.height}));
    } else {
      // This branch also covers cases that ask for a background but must not get one, such as
      // rotated or empty text.
      EXPECT_EQ(run.opaque, c.opaque.has_value());
      if (c.opaque) {
        EXPECT_EQ(run.opaqueRect, *c.opaque);
      }
    }
    EXPECT_EQ(run.clipped, c.clip.has_value());
    if (c.clip) {
      EXPECT_EQ(run.clipRect, *c.clip);
    }
    // Each case sets at most one of the two parts, and the other adds zero.
    EXPECT_DOUBLE_EQ(placed.positionAdvance, c.positionAdvance + c.perFontWidth * fontWidth);
  }
}

}  // namespace
}  // namespace kelvane
