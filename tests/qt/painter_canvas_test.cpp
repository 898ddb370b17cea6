// SPDX-License-Identifier: MIT
#include "qt/painter_canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include <QImage>
#include <QPainter>

#include "gfx/font_metrics.h"
#include "tests/support/gui_environment.h"

namespace kelvane {
namespace {

// An image with a painter and the canvas over it; Result() ends the painting.
struct Surface {
  // The default QRect is null, which leaves the painter without a clip of its own; a test passes
  // one to imitate a window's.
  explicit Surface(int width, int height, Color fill = White, QRect painterClip = {})
      : image(width, height, QImage::Format_RGB32) {
    image.fill(QColor(fill.r, fill.g, fill.b));
    painter.emplace(&image);
    if (!painterClip.isNull()) painter->setClipRect(painterClip);
    canvas.emplace(*painter);
  }
  const QImage& Result() {
    // The canvas goes first because it was built on the painter, and the painter before the image
    // is read, so that painting has ended. After this call neither optional holds a value, so the
    // test must not draw again.
    canvas.reset();
    painter.reset();
    return image;
  }
  // The order of these members matters: they are destroyed from the last to the first, so the
  // canvas goes before its painter and the painter before the image it paints on, even when a test
  // never calls Result().
  QImage image;
  std::optional<QPainter> painter;
  std::optional<PainterCanvas> canvas;
};

constexpr Color Green{0, 255, 0};

// The mask drops the alpha byte, so only the colour counts. A blended shade, such as an
// antialiased edge, becomes '?' and fails any comparison with an expected row.
char Letter(QRgb pixel) {
  switch (pixel & 0xFFFFFF) {
    case 0xFFFFFF: return '.';
    case 0x000000: return '#';
    case 0xFF0000: return 'R';
    case 0x00FF00: return 'G';
    case 0x0000FF: return 'B';
    default: return '?';
  }
}

// Pixels x0..x1−1 of row y, one letter each.
std::string Row(const QImage& image, int y, int x0, int x1) {
  std::string row;
  for (int x = x0; x < x1; ++x) row += Letter(image.pixel(x, y));
  return row;
}

std::string Column(const QImage& image, int x, int y0, int y1) {
  std::string column;
  for (int y = y0; y < y1; ++y) column += Letter(image.pixel(x, y));
  return column;
}

// The smallest rectangle holding every pixel that differs from the background.
QRect InkBounds(const QImage& image, QRgb background = 0xFFFFFFFF) {
  // Starts null, and uniting a null QRect with a pixel gives that pixel, so the first ink sets the
  // bounds. Without ink it stays empty. As in every QRect, right() and bottom() are the last
  // pixels inside, not one past them.
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != background) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

TEST(PainterCanvas, RectangleOutlineLiesInsideTheRectangle) {
  // Row 15 and column 15 from 8 to 21 of a rectangle over 10..19 filled red.
  const struct {
    const char* name;
    Rect rect;
    int penWidth;
    PenStyle penStyle;
    const char* across;
  } cases[] = {
      {"one-pixel pen on columns 10 and 19", {10, 10, 20, 20}, 1, PenStyle::Solid,
       "..#RRRRRRRR#.."},
      {"pen width 0 is one pixel", {10, 10, 20, 20}, 0, PenStyle::Solid, "..#RRRRRRRR#.."},
      {"three-pixel pen inward from the edges", {10, 10, 20, 20}, 3, PenStyle::Solid,
       "..###RRRR###.."},
      {"corners given the other way round", {20, 20, 10, 10}, 1, PenStyle::Solid,
       "..#RRRRRRRR#.."},
      {"pen wider than half the rectangle fills it", {10, 10, 20, 20}, 6, PenStyle::Solid,
       "..##########.."},
      // The EMF recorder writes FillRect(r) as this with r one pixel larger.
      {"clear pen: one pixel less filled, as in Windows", {10, 10, 21, 21}, 1, PenStyle::Clear,
       "..RRRRRRRRRR.."},
  };
  // The square lies the same way in both directions, so one string serves the row and the column.
  // Its first letter is pixel 8: with the three-pixel pen, 8 and 9 are blank, 10 to 12 black, 13
  // to 16 red, 17 to 19 black, 20 and 21 blank.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(30, 30);
    s.canvas->brush = {Red, BrushStyle::Solid};
    s.canvas->pen = {Black, c.penWidth, c.penStyle};
    s.canvas->Rectangle(c.rect);
    const QImage& image = s.Result();
    EXPECT_EQ(Row(image, 15, 8, 22), c.across);
    EXPECT_EQ(Column(image, 15, 8, 22), c.across);
  }
}

TEST(PainterCanvas, ClearBrushLeavesTheInsideUntouched) {
  Surface s(40, 40, Green);
  s.canvas->brush.Style = BrushStyle::Clear;
  s.canvas->Rectangle({5, 5, 15, 15});
  s.canvas->Ellipse({20, 5, 35, 20});
  const QImage& image = s.Result();
  // The string starts at column 3, so its '#' signs are columns 5 and 14: the outline stays on the
  // last column before the exclusive right edge, 15.
  EXPECT_EQ(Row(image, 10, 3, 17), "GG#GGGGGGGG#GG");
  EXPECT_EQ(Letter(image.pixel(27, 12)), 'G');  // the ellipse's centre
  EXPECT_EQ(Letter(image.pixel(20, 12)), '#');  // its left end
}

TEST(PainterCanvas, FillRectCoversLeftToRightMinusOne) {
  Surface s(30, 30);
  s.canvas->brush = {Blue, BrushStyle::Clear};  // the colour, whatever the style
  s.canvas->FillRect({10, 10, 20, 20});
  // Unlike Rectangle, which accepts swapped corners, FillRect draws nothing when left is beyond
  // right. The bounds checked below would grow to include any pixel it left.
  s.canvas->FillRect({25, 25, 22, 28});  // reversed: nothing
  const QImage& image = s.Result();
  EXPECT_EQ(InkBounds(image), QRect(QPoint(10, 10), QPoint(19, 19)));
  EXPECT_EQ(Letter(image.pixel(10, 19)), 'B');
}

TEST(PainterCanvas, PolygonFillsLikeFillRectAndHonoursTheFillMode) {
  // Both squares run in the same direction. A point in the inner one is therefore enclosed twice:
  // an even count, which alternate leaves open, but a winding number other than zero, which
  // winding fills.
  const std::vector<std::vector<Point>> nested = {
      {{10, 10}, {50, 10}, {50, 50}, {10, 50}},
      {{20, 20}, {40, 20}, {40, 40}, {20, 40}},
  };
  const struct {
    const char* name;
    FillMode mode;
    const char* across;  // row 30, columns 8..52 in steps of 1
  } cases[] = {
      {"alternate leaves the inner square open", FillMode::Alternate,
       "..RRRRRRRRRR....................RRRRRRRRRR..."},
      {"winding fills it", FillMode::Winding, "..RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(60, 60);
    s.canvas->brush = {Red, BrushStyle::Solid};
    s.canvas->pen.Style = PenStyle::Clear;
    s.canvas->PolyPolygon(nested, c.mode);
    const QImage& image = s.Result();
    // Row 30 crosses both squares: the outer one covers columns 10 to 49 and the inner one 20 to
    // 39, so alternate leaves ten red pixels on each side.
    EXPECT_EQ(Row(image, 30, 8, 53), c.across);
    EXPECT_EQ(InkBounds(image), QRect(QPoint(10, 10), QPoint(49, 49)));
  }
}

// The pen is centred on the line's coordinate: width 5 at row 50 covers 48 to 52. An even width
// has no middle pixel and takes the extra one above, so width 2 covers 49 and 50.
TEST(PainterCanvas, LinesLieOnTheirCoordinates) {
  const struct {
    const char* name;
    int width;
    Point from, to;
    QRect ink;
  } cases[] = {
      {"one pixel, last pixel left out", 1, {10, 30}, {30, 30}, {QPoint(10, 30), QPoint(29, 30)}},
      // Qt's rasteriser leaves out the pixel at the far end of the axis, where
      // Windows leaves out the last one drawn.
      {"one pixel drawn backwards covers the same pixels", 1, {30, 30}, {10, 30},
       {QPoint(10, 30), QPoint(29, 30)}},
      {"one pixel down", 1, {40, 10}, {40, 50}, {QPoint(40, 10), QPoint(40, 49)}},
      {"five pixels centred across", 5, {10, 50}, {40, 50}, {QPoint(10, 48), QPoint(39, 52)}},
      {"five pixels centred down", 5, {50, 10}, {50, 40}, {QPoint(48, 10), QPoint(52, 39)}},
      {"two pixels: the upper middle", 2, {10, 50}, {40, 50}, {QPoint(10, 49), QPoint(39, 50)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(60, 60);
    s.canvas->pen = {Black, c.width, PenStyle::Solid};
    s.canvas->MoveTo(c.from);
    s.canvas->LineTo(c.to);
    EXPECT_EQ(InkBounds(s.Result()), c.ink);
  }
}

// Each one-pixel pattern is built from threes and repeats within the 48 columns read: a dash is 18
// on and 6 off, so two whole periods show, while a dot is 3 on and 3 off.
TEST(PainterCanvas, StyledPensLeaveGaps) {
  const struct {
    const char* name;
    PenStyle style;
    int width;
    const char* start;  // row 5 from column 0
  } cases[] = {
      {"dash", PenStyle::Dash, 1, "##################......##################......"},
      {"dot", PenStyle::Dot, 1, "###...###...###...###...###...###...###...###..."},
      {"dash dot", PenStyle::DashDot, 1, "#########......###......#########......###......"},
      {"dash dot dot", PenStyle::DashDotDot, 1,
       "#########...###...###...#########...###...###..."},
      {"a wider styled pen draws solid", PenStyle::Dash, 3,
       "################################################"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(100, 10);
    s.canvas->pen = {Black, c.width, c.style};
    s.canvas->Line({0, 5}, {100, 5});
    EXPECT_EQ(Row(s.Result(), 5, 0, 48), c.start);
  }
}

TEST(PainterCanvas, DrawsImagePixelsExactly) {
  // The two coloured pixels sit in opposite corners, so a picture flipped or shifted either way
  // would put them in the wrong place.
  Image picture(3, 2);
  picture.SetPixel(0, 0, Red);
  picture.SetPixel(2, 1, Blue);
  Surface s(20, 20);
  s.canvas->DrawImage({1, 1, 4, 3}, picture);     // its own size
  s.canvas->DrawImage({10, 10, 16, 14}, picture);  // twice the size
  // The rectangle spans columns 16 to 18 with left and right swapped. Red, the picture's first
  // column, thus lands on 18 and blue, its last, on 16.
  s.canvas->DrawImage({19, 5, 16, 7}, picture);    // right to left: mirrored
  const QImage& image = s.Result();
  EXPECT_EQ(Row(image, 1, 0, 5), ".R...");
  EXPECT_EQ(Row(image, 2, 0, 5), "...B.");
  EXPECT_EQ(Row(image, 10, 9, 17), ".RR.....");
  EXPECT_EQ(Row(image, 13, 9, 17), ".....BB.");
  EXPECT_EQ(Row(image, 5, 15, 20), "...R.");
  EXPECT_EQ(Row(image, 6, 15, 20), ".B...");
}

TEST(PainterCanvas, ClipIsTheUnionWithinThePaintersOwnClip) {
  Surface s(30, 10, White, QRect(0, 0, 25, 10));  // as a window clips to its page
  PainterCanvas& canvas = *s.canvas;
  canvas.brush.color = Red;
  const Rect both[] = {{2, 2, 5, 5}, {10, 2, 28, 5}};
  // The second rectangle reaches column 27 but the painter's own clip ends at 24, so row 3 is red
  // on 2 to 4 and 10 to 24. The gap between the two rectangles must stay white.
  canvas.SetClip(both);
  canvas.FillRect({0, 0, 30, 10});
  // An empty list lifts the canvas's clip but not the painter's: the blue fill starts at column 0
  // and still stops after 24.
  canvas.SetClip({});
  canvas.brush.color = Blue;
  canvas.FillRect({0, 8, 30, 10});
  const QImage& image = s.Result();
  EXPECT_EQ(Row(image, 3, 0, 30), "..RRR.....RRRRRRRRRRRRRRR.....");
  EXPECT_EQ(Row(image, 6, 0, 30), "..............................");
  EXPECT_EQ(Row(image, 9, 0, 30), "BBBBBBBBBBBBBBBBBBBBBBBBB.....");
}

// Size 10 at 600 dpi in Liberation Sans (Arial's metrics): em 83, ascent 75.
// Its "H" has a left bearing of 168 and a cap height of 1409 units of 2048.
constexpr int HeightOfSize10 = -83;
constexpr int LeftBearingOfH = 7;   // 168 × 83 / 2048 = 6.8
constexpr int TopOfH = 75 - 57;     // ascent − cap height (1409 × 83 / 2048 = 57.1)

// A negative height gives the em and a positive one the whole cell, as in Windows fonts; that is
// why 93 can stand for the same font as -83.
Font Size10(int height = HeightOfSize10) {
  Font font;
  font.SetPixelsPerInch(600);
  font.SetHeight(height);
  return font;
}

TEST(PainterCanvas, PlacesTextByItsCellAndAdvances) {
  // The second H starts 150 pixels after the first, far more than its natural width, so the right
  // edge shows that the given advances are used. Its ink ends at 100 + 150 + 53 = 303. The last
  // advance, 60, moves no ink.
  const struct {
    const char* name;
    int height;
    std::vector<int> advances;
    int escapement;
    // Escapement counts tenths of a degree anticlockwise, so at 900 an offset (dx, dy) from the
    // origin becomes (dy, -dx). The ink that began 18 below the origin now begins 18 to its right,
    // at column 118.
    QRect ink;  // within a pixel, of "HH" at (100, 250)
  } cases[] = {
      {"characters at the given advances", HeightOfSize10, {150, 60}, 0,
       {QPoint(100 + LeftBearingOfH, 250 + TopOfH),
        QPoint(100 + 150 + 53, 250 + 75 - 1)}},  // the H's ink ends at 1312 × 83 / 2048
      {"a cell height of 93 is the same font", 93, {150, 60}, 0,
       {QPoint(100 + LeftBearingOfH, 250 + TopOfH), QPoint(100 + 150 + 53, 250 + 75 - 1)}},
      {"escapement 90 degrees runs upward from the origin", HeightOfSize10, {150, 60}, 900,
       {QPoint(100 + TopOfH, 250 - 150 - 53), QPoint(100 + 75 - 1, 250 - LeftBearingOfH)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(400, 400);
    s.canvas->font = Size10(c.height);
    TextRun run;
    run.origin = {100, 250};
    run.text = "HH";
    run.advances = c.advances;
    run.escapement = c.escapement;
    s.canvas->DrawText(run);
    const QRect ink = InkBounds(s.Result());
    // One pixel of slack on each side allows for the glyph's rasterised edges and the rounded
    // metrics above.
    EXPECT_NEAR(ink.left(), c.ink.left(), 1);
    EXPECT_NEAR(ink.top(), c.ink.top(), 1);
    EXPECT_NEAR(ink.right(), c.ink.right(), 1);
    EXPECT_NEAR(ink.bottom(), c.ink.bottom(), 1);
  }
}

TEST(PainterCanvas, ClipsAndFillsBehindText) {
  Surface s(400, 300);
  PainterCanvas& canvas = *s.canvas;
  canvas.font = Size10();
  canvas.font.color = Blue;
  TextRun run;
  run.origin = {100, 100};
  run.text = "HHHH";
  run.advances = CharAdvances(canvas.font, run.text);
  run.clipped = true;
  // The right edge, 130, cuts through the first H, whose ink runs from about 107 to 153, so the
  // clip has to split a glyph and not just drop whole characters.
  run.clipRect = {90, 90, 130, 200};
  run.opaque = true;
  run.opaqueRect = {90, 90, 130, 200};
  run.opaqueColor = Red;
  canvas.DrawText(run);
  canvas.brush.color = Green;
  // These rows lie below the text's clip, which ends at 200, so green appears only if DrawText put
  // the former clip back.
  canvas.FillRect({0, 250, 400, 260});  // the text's clip is its own
  const QImage& image = s.Result();
  EXPECT_EQ(InkBounds(image, qRgb(255, 255, 255)).top(), 90);
  // Row 95 is above the letters, whose tops are near 118, so it shows the background alone:
  // columns 90 to 129 red, with white on both sides.
  EXPECT_EQ(Row(image, 95, 88, 132), "..RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR..");
  // Blue ink of the first H inside the clip, none at or beyond its right edge.
  int blueInside = 0;
  for (int y = 100; y < 175; ++y) {
    // The red behind the text has no blue in it, so a value above 128 means a pixel at least half
    // covered by a letter. The loop stays inside the opaque rectangle, as white would count too.
    for (int x = 100; x < 130; ++x) blueInside += qBlue(image.pixel(x, y)) > 128;
    for (int x = 130; x < 400; ++x) ASSERT_EQ(Letter(image.pixel(x, y)), '.') << x << "," << y;
  }
  EXPECT_GT(blueInside, 100);
  EXPECT_EQ(Row(image, 255, 0, 3), "GGG");
}

TEST(PainterCanvas, UnderlineRunsUnderTheAdvances) {
  Surface s(400, 300);
  s.canvas->font = Size10();
  s.canvas->font.Style = FontUnderline;
  TextRun run;
  run.origin = {100, 100};
  run.text = "H";
  // The advance is much wider than the H, whose ink ends about 53 pixels from the origin, so an
  // underline fitted to the glyph would be too short.
  run.advances = {120};
  s.canvas->DrawText(run);
  const QImage& image = s.Result();
  // Below the baseline (row 175) the only ink is the underline, solid from the
  // origin to the end of the advance.
  const QRect below = InkBounds(image.copy(0, 175, 400, 125));
  ASSERT_FALSE(below.isEmpty());
  EXPECT_EQ(below.left(), 100);
  EXPECT_EQ(below.right(), 100 + 120 - 1);
  EXPECT_LE(below.top(), 5);
  // '#' stands for pure black alone, so the comparison rejects gaps and grey ends as well as a
  // wrong length.
  EXPECT_EQ(Row(image, 175 + below.top(), 100, 220), std::string(120, '#'));
}

// Coordinates and sizes a damaged file may hold reach the canvas unchanged; the
// canvas draws what falls on the image and returns.
TEST(PainterCanvas, SurvivesExtremeCoordinates) {
  Surface s(50, 50);
  PainterCanvas& canvas = *s.canvas;
  // The distance between these points is 2^32 - 1, too large for an int, so a width or difference
  // computed in int would overflow.
  const Point far[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
  const Rect huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  for (const int width : {1, 7, INT_MAX}) {
    for (const PenStyle style : {PenStyle::Solid, PenStyle::Dot}) {
      canvas.pen = {Black, width, style};
      canvas.Polyline(far);
      const std::vector<std::vector<Point>> polygons = {{far[0], far[1], far[2]}};
      canvas.PolyPolygon(polygons, FillMode::Winding);
      canvas.Rectangle(huge);
      canvas.Ellipse(huge);
    }
  }
  canvas.brush.color = Red;
  canvas.FillRect(huge);
  canvas.SetClip(std::span<const Rect>(&huge, 1));
  canvas.DrawImage(huge, Image(2, 2, Blue));
  // INT_MIN + 1 is the lowest height whose negation still fits an int; INT_MIN itself has no
  // positive counterpart.
  canvas.font.SetHeight(INT_MIN + 1);
  TextRun run;
  run.origin = far[0];
  // The bytes FF and FE never occur in valid UTF-8, so decoding meets bad input too. The three
  // advances match the three bytes, and adding any two of them overflows an int.
  run.text = "H\xff\xfe";
  run.advances = {INT_MAX, INT_MAX, INT_MAX};
  run.escapement = INT_MAX;
  canvas.DrawText(run);
  // At an ordinary height the font itself is no longer extreme, which leaves the origin, advances
  // and escapement to be coped with.
  canvas.font.SetHeight(-83);
  canvas.DrawText(run);
  // With no advances at all, the canvas must not read one for each character.
  run.advances.clear();
  canvas.DrawText(run);
  // Reaching this line is most of the test. The fill and the stretched picture covered the whole
  // image, so some ink must remain.
  EXPECT_FALSE(InkBounds(s.Result()).isEmpty());
}

}  // namespace
}  // namespace kelvane
