// SPDX-License-Identifier: MIT
// The same drawing reaches the same dots whether it is played from the
// enhanced metafile it was recorded as or from that picture converted to a
// placeable Windows metafile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <QImage>

#include "gfx/font_metrics.h"
#include "gfx/image.h"
#include "qt/render.h"
#include "metafile/emf_recorder.h"
#include "metafile/metafile.h"
#include "metafile/wmf.h"
#include "tests/support/gui_environment.h"

namespace kelvane {
namespace {

// At 96 dots per inch a converted picture's bounding box has one unit per
// device pixel; 480 pixels are a whole 127 millimetres, so the frame in whole
// millimetres is exact and both pictures render at the device's own size.
constexpr Size PageSize{480, 480};
constexpr Color Green{0, 160, 0};

ReferenceDevice Device() { return ReferenceDevice::FromPixels(96, 96, PageSize); }

void UseFont(Canvas& canvas, int points, unsigned style = 0) {
  canvas.font.SetPixelsPerInch(96);
  canvas.font.SetSize(points);
  canvas.font.Style = style;
  canvas.font.color = Black;
}

// Text whose cell's top left is origin, on a clear background.
void Text(Canvas& canvas, Point origin, const std::string& text, int escapement = 0) {
  TextRun run;
  run.origin = origin;
  run.text = text;
  run.escapement = escapement;
  canvas.DrawText(run);
}

struct ParityCase {
  const char* name;
  std::function<void(Canvas&)> draw;
  // Pixels that may differ at all: anti-aliased glyph edges; 0 for lines,
  // fills and bitmaps.
  int tolerance;
};

const ParityCase ParityCases[] = {
    {"lines of one and three pixels, solid and dashed",
     [](Canvas& c) {
       c.pen = {Black, 1, PenStyle::Solid};
       c.Line({10, 10}, {390, 10});
       c.Line({10, 20}, {200, 290});
       c.pen = {Blue, 3, PenStyle::Solid};
       c.Line({20, 40}, {380, 40});
       c.Line({50, 60}, {50, 280});
       c.pen = {Red, 1, PenStyle::Dash};
       c.Line({10, 100}, {390, 100});
       const Point zigzag[] = {{100, 150}, {150, 120}, {200, 150}, {250, 120}, {300, 150}};
       c.pen = {Green, 1, PenStyle::Solid};
       c.Polyline(zigzag);
     },
     0},
    {"filled and outlined shapes",
     [](Canvas& c) {
       c.pen = {Black, 1, PenStyle::Solid};
       c.brush = {Red, BrushStyle::Solid};
       c.Rectangle({10, 10, 120, 90});
       c.brush.Style = BrushStyle::Clear;
       c.Rectangle({140, 10, 260, 90});
       c.brush = {Blue, BrushStyle::Solid};
       c.Ellipse({280, 10, 390, 90});
       c.pen.Style = PenStyle::Clear;
       c.brush = {Green, BrushStyle::Solid};
       c.Rectangle({10, 110, 120, 190});
       c.FillRect({140, 110, 260, 190});
       const Point triangle[] = {{300, 110}, {390, 190}, {280, 190}};
       c.pen = {Black, 1, PenStyle::Solid};
       c.brush = {{255, 200, 0}, BrushStyle::Solid};
       c.Polygon(triangle);
     },
     0},
    {"clipped to a region",
     [](Canvas& c) {
       const Rect region[] = {{20, 20, 150, 150}, {200, 100, 380, 280}};
       c.SetClip(region);
       c.pen = {Black, 3, PenStyle::Solid};
       c.brush = {Blue, BrushStyle::Solid};
       c.Ellipse({0, 0, 400, 300});
       c.SetClip({});
       c.pen = {Red, 1, PenStyle::Solid};
       c.Line({0, 290}, {400, 290});
     },
     0},
    {"a bitmap stretched over a rectangle",
     [](Canvas& c) {
       Image image(4, 3);
       const Color colors[] = {Red, Green, Blue, Black};
       for (int y = 0; y < 3; ++y) {
         for (int x = 0; x < 4; ++x) image.SetPixel(x, y, colors[(x + y) % 4]);
       }
       c.DrawImage({50, 40, 250, 190}, image);
       c.DrawImage({300, 200, 304, 203}, image);
     },
     0},
    {"text left, centred and right of one line, top and bottom aligned",
     [](Canvas& c) {
       UseFont(c, 12);
       const std::string text = "Depth 42.5\"";
       const int width = TextWidth(c.font, text);
       const int height = MetricsOf(c.font).height;
       Text(c, {20, 20}, text);
       Text(c, {200 - width / 2, 20}, text);
       Text(c, {380 - width, 20}, text);
       Text(c, {20, 280 - height}, text);
       Text(c, {380 - width, 280 - height}, text);
     },
     16},
    {"bold text with a filled cell, and text turned a quarter",
     [](Canvas& c) {
       UseFont(c, 14, FontBold);
       c.brush = {{255, 255, 200}, BrushStyle::Solid};
       c.TextOut({30, 60}, "275 gal Vertical");
       c.brush.Style = BrushStyle::Clear;
       UseFont(c, 10);
       Text(c, {350, 250}, "Gallons", 900);
     },
     16},
    {"text clipped to its cell",
     [](Canvas& c) {
       UseFont(c, 12);
       c.brush = {White, BrushStyle::Solid};
       c.pen = {Black, 1, PenStyle::Solid};
       c.Rectangle({40, 40, 140, 70});
       c.TextRect({41, 41, 139, 69}, {45, 45}, "\"Nominal\" gallons, clipped");
     },
     16},
};

// The pixels that differ between two images of one size.
int Differences(const QImage& a, const QImage& b, QPoint& first) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      if (count++ == 0) first = {x, y};
    }
  }
  return count;
}

TEST(Parity, AnEmfAndItsPlaceableWmfPutTheSameDots) {
  for (const auto& c : ParityCases) {
    SCOPED_TRACE(c.name);
    EmfRecorder recorder(Device());
    c.draw(recorder);
    const Metafile emf = recorder.Release();
    const Metafile wmf = Metafile::FromPlaceableWmf(WritePlaceableWmf(emf));
    const QImage fromEmf = RenderMetafile(emf, PageSize.cx);
    const QImage fromWmf = RenderMetafile(wmf, PageSize.cx);
    ASSERT_EQ(fromEmf.size(), fromWmf.size());
    ASSERT_EQ(fromEmf.size(), QSize(PageSize.cx, PageSize.cy));
    QPoint first(-1, -1);
    const int differences = Differences(fromEmf, fromWmf, first);
    if (differences > c.tolerance) {
      const std::string stem = testing::TempDir() + "parity_" + std::to_string(&c - ParityCases);
      fromEmf.save(QString::fromStdString(stem + "_emf.png"));
      fromWmf.save(QString::fromStdString(stem + "_wmf.png"));
      ADD_FAILURE() << differences << " pixels differ, the first at (" << first.x() << ", "
                    << first.y() << "); images in " << stem << "_*.png";
    }
    // The drawing did put dots on the image.
    EXPECT_NE(fromEmf, [&] {
      QImage white(fromEmf.size(), fromEmf.format());
      white.fill(Qt::white);
      return white;
    }());
  }
}

}  // namespace
}  // namespace kelvane
