// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <string>

#include <QImage>
#include <QPainter>

#include "metafile/emf_recorder.h"
#include "qt/gui_application.h"
#include "qt/painter_canvas.h"
#include "metafile/picture_drawing.h"

namespace {

using namespace kelvane;

// A printed chart page at 600 dpi on a letter sheet's printable area: 50 rows
// of 3 columns, the two heading rows on the button-face colour, every cell's
// text clipped to it, and the grid lines between the cells.
Metafile RecordGridPage() {
  EmfRecorder page(ReferenceDevice::FromPixels(600, 600, {4900, 6400}));
  page.font.SetPixelsPerInch(600);
  page.font.SetSize(10);
  constexpr int Left = 300, Top = 300, ColWidth = 1200, RowHeight = 115, Cols = 3, Rows = 50;
  for (int row = 0; row < Rows; ++row) {
    for (int col = 0; col < Cols; ++col) {
      const Rect cell{Left + col * ColWidth, Top + row * RowHeight, Left + (col + 1) * ColWidth,
                      Top + (row + 1) * RowHeight};
      const Point text{cell.left + 25, cell.top + 16};
      if (row < 2) {
        page.brush = {ButtonFace, BrushStyle::Solid};
        page.FillRect(cell);
        page.brush.Style = BrushStyle::Clear;
        page.TextRect(cell, text, row == 0 ? "\"Nominal\"" : "Gallons");
      } else {
        page.brush = {White, BrushStyle::Solid};
        page.TextRect(cell, text, col == 0 ? std::to_string(row - 1) + "\""
                                           : " " + std::to_string(row * 23) + " ");
      }
    }
  }
  page.pen = {Black, 5, PenStyle::Solid};
  for (int row = 0; row <= Rows; ++row) {
    page.Line({Left, Top + row * RowHeight}, {Left + Cols * ColWidth, Top + row * RowHeight});
  }
  for (int col = 0; col <= Cols; ++col) {
    page.Line({Left + col * ColWidth, Top}, {Left + col * ColWidth, Top + Rows * RowHeight});
  }
  return page.Release();
}

void RecordPage(benchmark::State& state) {
  for (auto _ : state) {
    const Metafile page = RecordGridPage();
    benchmark::DoNotOptimize(page.Bytes().data());
  }
}
BENCHMARK(RecordPage)->Unit(benchmark::kMillisecond);

// The page played onto an image the size of a print preview's page, as the
// preview window draws it.
void PlayPageOnImage(benchmark::State& state) {
  const Metafile page = RecordGridPage();
  QImage image(1000, 1300, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    StretchDrawPicture(canvas, {0, 0, image.width(), image.height()}, page);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(PlayPageOnImage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Text needs the application's fonts.
  EnsureGuiApplication();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
