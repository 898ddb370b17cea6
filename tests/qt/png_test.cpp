// SPDX-License-Identifier: MIT
// EncodePng gives the pixels Qt's own PNG writer gives, for pages all grey
// (written as grey) and pages with colour, and for images of every size.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include "qt/painter_canvas.h"
#include "qt/render.h"
#include "metafile/emf_recorder.h"
#include "tests/support/gui_environment.h"

namespace kelvane {
namespace {

// A chart page in small: a bold label, heading cells on the button-face
// colour, numbers in cells between 5-pixel grid lines. Black, white and the
// grey of the headings and of the text's antialiasing only.
void DrawGreyPage(Canvas& canvas) {
  canvas.font.SetPixelsPerInch(600);
  canvas.font.SetSize(10);
  canvas.font.Style = FontBold;
  canvas.brush.Style = BrushStyle::Clear;
  canvas.TextOut({60, 20}, "1000 gal Round (H:48.0 W:48.0 L:130.0)");
  canvas.font.Style = 0;
  constexpr int Left = 60, Top = 160, ColWidth = 390, RowHeight = 110, Cols = 3, Rows = 8;
  for (int row = 0; row < Rows; ++row) {
    for (int col = 0; col < Cols; ++col) {
      const Rect cell{Left + col * ColWidth, Top + row * RowHeight, Left + (col + 1) * ColWidth,
                      Top + (row + 1) * RowHeight};
      canvas.brush = {row == 0 ? ButtonFace : White, BrushStyle::Solid};
      if (row == 0) canvas.FillRect(cell);
      canvas.TextRect(cell, {cell.left + 12, cell.top + 8},
                      row == 0 ? "Gallons" : std::to_string(row * 23) + " gal");
    }
  }
  canvas.pen = {Black, 5, PenStyle::Solid};
  for (int row = 0; row <= Rows; ++row) {
    canvas.Line({Left, Top + row * RowHeight}, {Left + Cols * ColWidth, Top + row * RowHeight});
  }
}

// The same page with colour over it: a red outline round the page, a blue
// inch grid and a green box.
void DrawColourPage(Canvas& canvas) {
  DrawGreyPage(canvas);
  canvas.pen = {Blue, 1, PenStyle::Solid};
  for (int x = 0; x < 1300; x += 600) canvas.Line({x, 0}, {x, 1500});
  for (int y = 0; y < 1500; y += 600) canvas.Line({0, y}, {1300, y});
  canvas.pen = {Red, 3, PenStyle::Solid};
  canvas.brush.Style = BrushStyle::Clear;
  canvas.Rectangle({10, 10, 1290, 1490});
  canvas.brush = {Color{0, 160, 0}, BrushStyle::Solid};
  canvas.FillRect({100, 1200, 300, 1300});
}

QImage Drawn(int width, int height, const std::function<void(Canvas&)>& draw) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PainterCanvas canvas(painter);
  draw(canvas);
  return image;
}

// The page recorded and rendered to a smaller width, as the command line does.
QImage Rendered(const std::function<void(Canvas&)>& draw, int width) {
  EmfRecorder recorder(ReferenceDevice::FromPixels(600, 600, {1300, 1500}));
  draw(recorder);
  return RenderMetafile(recorder.Release(), width);
}

QImage Filled(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// A grey image with one pixel a hair off grey, far from the start.
QImage OnePixelOffGrey() {
  QImage image = Filled(400, 300, qRgb(200, 200, 200));
  image.setPixel(399, 299, qRgb(200, 200, 201));
  return image;
}

QImage Gradient(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x + y) % 256));
  }
  return image;
}

QImage HalfTransparent() {
  QImage image(5, 4, QImage::Format_ARGB32);
  image.fill(qRgba(255, 0, 0, 255));
  image.setPixel(1, 1, qRgba(0, 0, 0, 0));
  image.setPixel(2, 3, qRgba(10, 20, 30, 128));
  return image;
}

// What Qt's writer makes of the image with its default settings.
std::vector<std::uint8_t> DefaultPng(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "PNG");
  EXPECT_TRUE(writer.write(image));
  return {png.begin(), png.end()};
}

QImage Decoded(const std::vector<std::uint8_t>& png) {
  return QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG");
}

// The colour type in the PNG's header: 0 grey, 2 RGB, 6 RGB with alpha.
int ColourType(const std::vector<std::uint8_t>& png) { return png.size() > 25 ? png[25] : -1; }

struct PngCase {
  const char* name;
  std::function<QImage()> image;
  int colourType;
};

const PngCase PngCases[] = {
    {"grey chart page drawn at 600 dpi", [] { return Drawn(1300, 1500, DrawGreyPage); }, 0},
    {"grey chart page rendered 1000 wide",
     [] { return Rendered(DrawGreyPage, 1000); }, 0},
    {"page with colour (grid, red outline)", [] { return Drawn(1300, 1500, DrawColourPage); }, 2},
    {"page with colour rendered 1000 wide", [] { return Rendered(DrawColourPage, 1000); }, 2},
    {"one pixel a hair off grey stays colour", OnePixelOffGrey, 2},
    {"tiny white image 1x1", [] { return Filled(1, 1, qRgb(255, 255, 255)); }, 0},
    {"tiny black image 1x1", [] { return Filled(1, 1, qRgb(0, 0, 0)); }, 0},
    {"tiny colour image 3x2", [] { return Gradient(3, 2); }, 2},
    {"odd width gradient 333x7", [] { return Gradient(333, 7); }, 2},
    {"one row 2000 wide", [] { return Filled(2000, 1, qRgb(17, 17, 17)); }, 0},
    {"one column 2000 high", [] { return Filled(1, 2000, qRgb(1, 2, 3)); }, 2},
    {"image with alpha keeps it", HalfTransparent, 6},
    // Large enough to be compressed in many bands, joined into one stream.
    {"colour gradient 1200x900 in many bands", [] { return Gradient(1200, 900); }, 2},
    {"grey until the last pixel of many bands",
     [] {
       QImage image = Filled(1000, 2000, qRgb(90, 90, 90));
       image.setPixel(999, 1999, qRgb(90, 91, 90));
       return image;
     },
     2},
};

TEST(EncodePng, DecodesToTheDefaultWritersPixels) {
  for (const PngCase& c : PngCases) {
    SCOPED_TRACE(c.name);
    const QImage image = c.image();
    const std::vector<std::uint8_t> ours = EncodePng(image, "page.png");
    const QImage expected = Decoded(DefaultPng(image)).convertToFormat(QImage::Format_ARGB32);
    const QImage actual = Decoded(ours).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(actual.isNull());
    ASSERT_EQ(actual.size(), image.size());
    long differences = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) differences += expected.pixel(x, y) != actual.pixel(x, y);
    }
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(ColourType(ours), c.colourType);
  }
}

TEST(EncodePng, GreyPageIsSmallerThanTheDefaultWritersFile) {
  const QImage page = Rendered(DrawGreyPage, 1000);
  EXPECT_LT(EncodePng(page, "page.png").size(), DefaultPng(page).size());
}

TEST(WritePngFile, WritesWhatEncodePngGives) {
  const QImage page = Drawn(1300, 1500, DrawColourPage);
  const std::string path = testing::TempDir() + "png_qt_test_page.png";
  WritePngFile(page, path);
  const QImage read(QString::fromStdString(path));
  ASSERT_EQ(read.size(), page.size());
  EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), page);
}

}  // namespace
}  // namespace kelvane
