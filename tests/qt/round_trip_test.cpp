// SPDX-License-Identifier: MIT
// A page recorded at 600 dpi shows the same dots however it reaches the
// image: drawn directly on a PainterCanvas, recorded and rendered, or recorded,
// played onto a second recorder and rendered.
#include <gtest/gtest.h>

#include <string>

#include <QImage>
#include <QPainter>

#include "metafile/emf_recorder.h"
#include "qt/painter_canvas.h"
#include "qt/render.h"
#include "tests/support/gui_environment.h"
#include "metafile/picture_drawing.h"

namespace kelvane {
namespace {

constexpr Size PageSize{1300, 1500};  // pixels at 600 dpi
constexpr Color Green{0, 160, 0};

ReferenceDevice Device() { return ReferenceDevice::FromPixels(600, 600, PageSize); }

// A printed chart page in small: a label, a grid of cells with backgrounds and
// clipped text between 5-pixel grid lines, a framed box, a dashed rule, and a
// clip region.
void DrawPage(Canvas& canvas) {
  canvas.font.SetPixelsPerInch(600);
  canvas.font.SetSize(10);
  canvas.font.Style = FontBold | FontUnderline;
  canvas.brush.Style = BrushStyle::Clear;
  canvas.TextOut({60, 20}, "275 gal Vertical (H:42.5 W:26.5 L:65.0)");
  canvas.font.Style = 0;

  constexpr int Left = 60, Top = 160, ColWidth = 390, RowHeight = 110, Cols = 3, Rows = 8;
  const char* const headings[Cols] = {"Depth", "\"Actual\" gallons", "\"Nominal\" gallons"};
  for (int row = 0; row < Rows; ++row) {
    for (int col = 0; col < Cols; ++col) {
      const Rect cell{Left + col * ColWidth, Top + row * RowHeight, Left + (col + 1) * ColWidth,
                      Top + (row + 1) * RowHeight};
      const std::string text =
          row == 0 ? headings[col] : std::to_string(row) + (col == 0 ? "\"" : "  gal");
      canvas.brush = {row == 0 ? ButtonFace : White, BrushStyle::Solid};
      if (row == 0) canvas.FillRect(cell);
      canvas.TextRect(cell, {cell.left + 12, cell.top + 8}, text);
    }
  }
  canvas.pen = {Black, 5, PenStyle::Solid};
  for (int row = 0; row <= Rows; ++row) {
    canvas.Line({Left, Top + row * RowHeight}, {Left + Cols * ColWidth, Top + row * RowHeight});
  }
  for (int col = 0; col <= Cols; ++col) {
    canvas.Line({Left + col * ColWidth, Top}, {Left + col * ColWidth, Top + Rows * RowHeight});
  }

  canvas.pen = {Black, 1, PenStyle::Solid};
  canvas.brush = {Red, BrushStyle::Solid};
  canvas.Rectangle({60, 1100, 400, 1300});
  canvas.brush.Style = BrushStyle::Clear;
  canvas.Rectangle({450, 1100, 800, 1300});
  canvas.brush.color = Green;
  canvas.FillRect({60, 1400, 300, 1450});  // on white, its edges in view
  canvas.pen.Style = PenStyle::Clear;
  canvas.brush.Style = BrushStyle::Solid;
  canvas.Rectangle({350, 1400, 600, 1450});
  canvas.pen = {Blue, 1, PenStyle::Dash};
  canvas.Line({60, 1350}, {1200, 1350});

  const Rect region[] = {{850, 1100, 1000, 1300}, {1050, 1150, 1250, 1250}};
  canvas.SetClip(region);
  canvas.brush = {Blue, BrushStyle::Solid};
  canvas.pen = {Black, 3, PenStyle::Solid};
  canvas.Ellipse({820, 1080, 1280, 1320});
  canvas.SetClip({});
}

Metafile RecordPage() {
  EmfRecorder recorder(Device());
  DrawPage(recorder);
  return recorder.Release();
}

QImage DrawnDirectly() {
  QImage image(PageSize.cx, PageSize.cy, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PainterCanvas canvas(painter);
  DrawPage(canvas);
  return image;
}

// Equal pixel for pixel; on a difference, says where and keeps both images.
void ExpectSameImage(const QImage& expected, const QImage& actual, const char* name) {
  ASSERT_EQ(expected.size(), actual.size());
  long differences = 0;
  QPoint first(-1, -1);
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      if (expected.pixel(x, y) == actual.pixel(x, y)) continue;
      if (differences++ == 0) first = {x, y};
    }
  }
  if (differences == 0) return;
  const std::string stem = testing::TempDir() + name;
  expected.save(QString::fromStdString(stem + "_expected.png"));
  actual.save(QString::fromStdString(stem + "_actual.png"));
  ADD_FAILURE() << differences << " pixels differ, the first at (" << first.x() << ", "
                << first.y() << "); images in " << stem << "_*.png";
}

TEST(RoundTrip, RecordedPageRendersAsDrawnDirectly) {
  const Metafile page = RecordPage();
  ASSERT_EQ(page.OwnSize(), PageSize);
  ExpectSameImage(DrawnDirectly(), RenderMetafile(page, PageSize.cx), "direct_vs_recorded");
}

TEST(RoundTrip, PagePlayedOntoARecorderRendersTheSame) {
  const Metafile page = RecordPage();
  EmfRecorder second(Device());
  DrawPicture(second, {0, 0}, page);
  const Metafile played = second.Release();
  ASSERT_EQ(played.OwnSize(), PageSize);
  ExpectSameImage(RenderMetafile(page, PageSize.cx), RenderMetafile(played, PageSize.cx),
                  "recorded_vs_played");
}

}  // namespace
}  // namespace kelvane
