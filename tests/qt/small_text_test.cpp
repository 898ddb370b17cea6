// SPDX-License-Identifier: MIT
// A page's small text on a screen whose pixels are finer than the canvas's
// (a scale factor of 2): the preview's full-page view of a chart draws the
// depth column's marks ("10\"") some 6.5 canvas pixels high. Glyphs sized and
// placed in whole canvas pixels ran the inch mark's first stroke into the
// digit before it, so that the mark read as a single tick.
#include <gtest/gtest.h>

#include <string>

#include <QImage>
#include <QPainter>

#include "qt/painter_canvas.h"
#include "metafile/emf_recorder.h"
#include "metafile/picture_drawing.h"
#include "tests/support/gui_environment.h"

namespace kelvane {
namespace {

constexpr Size PageSize{1300, 400};  // pixels at 600 dpi

// The text in size 10 at 600 dpi, as grid printing records a cell.
Metafile RecordText(const std::string& text) {
  EmfRecorder recorder(ReferenceDevice::FromPixels(600, 600, PageSize));
  recorder.font.SetPixelsPerInch(600);
  recorder.font.SetSize(10);
  recorder.brush.Style = BrushStyle::Clear;
  recorder.TextRect({60, 100, 600, 300}, {60, 110}, text);
  return recorder.Release();
}

// The page stretched over `width` canvas pixels on an image with `scale`
// device pixels to the canvas pixel.
QImage Render(const Metafile& page, int width, double scale) {
  const int height = width * PageSize.cy / PageSize.cx;
  QImage image(static_cast<int>(width * scale), static_cast<int>(height * scale),
               QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::white);
  QPainter painter(&image);
  PainterCanvas canvas(painter);
  StretchDrawPicture(canvas, {0, 0, width, height}, page);
  return image;
}

bool Ink(QRgb pixel) { return qGray(pixel) <= 200; }

// The separate marks across the top fifth of the text's ink, where the inch
// mark's two strokes stand beside the digits' tops: each column counts as
// inked when any of those rows has ink in it, and runs of inked columns are
// counted. "10\"" has four: the 1, the top of the 0 and the two strokes.
int MarksAcrossTheTop(const QImage& image) {
  int top = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!Ink(image.pixel(x, y))) continue;
      if (top < 0) top = y;
      bottom = y;
    }
  }
  if (top < 0) return 0;
  const int last = top + (bottom - top + 1) / 5;
  int marks = 0;
  bool inMark = false;
  for (int x = 0; x < image.width(); ++x) {
    bool inked = false;
    for (int y = top; y <= last && !inked; ++y) inked = Ink(image.pixel(x, y));
    if (inked && !inMark) ++marks;
    inMark = inked;
  }
  return marks;
}

TEST(SmallText, KeepsTheGapsBetweenGlyphsOnAFinerScreen) {
  for (const char* text : {"10\"", "20\"", "30\""}) {
    SCOPED_TRACE(text);
    const Metafile page = RecordText(text);
    // At the page's own size every stroke stands apart.
    const int expected = MarksAcrossTheTop(Render(page, PageSize.cx, 1));
    ASSERT_EQ(expected, 4);
    // 102 canvas pixels wide: the size-10 text is 6.5 canvas pixels high,
    // 13 device pixels.
    EXPECT_EQ(MarksAcrossTheTop(Render(page, 102, 2)), expected);
  }
}

}  // namespace
}  // namespace kelvane
