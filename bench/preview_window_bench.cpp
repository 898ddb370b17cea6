// SPDX-License-Identifier: MIT
// The preview window's paint over the fake printer (600 dpi, 5100 x 6600
// sheet): page 1 of the first preset's chart, recorded as the chart print job
// lays it out, painted at the page-width view with the grid on; and zooming in
// five steps, each step painted at its new size.

#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "qt/painter_canvas.h"
#include "print/current_printer.h"
#include "print/fake_printer.h"
#include "tank/chart.h"
#include "tank/presets.h"
#include "ui/UPrintPreview3.h"
#include "ui/paint_box.h"

namespace kelvane {
namespace {

// The preview at design size holding the first preset's chart, shown from
// page 1 with the grid on.
std::unique_ptr<TPrintpreview> ChartPreview() {
  SetCurrentPrinter(std::make_unique<FakePrinter>());
  ChartModel chart;
  WriteDepthHeadings(chart.TankGrid);
  CapacityBoxClick(chart);
  ChartTank(chart, PresetTanks[0]);
  auto preview = std::make_unique<TPrintpreview>(nullptr, 1.0);
  preview->NewDocument();
  preview->SetMarginsInches(1, 1, 1, 1);
  preview->PageFont().SetSize(12);
  preview->TextAt(preview->MarginRect.left, preview->MarginRect.top, chart.TankLbl);
  int height = 0;
  preview->PrintGrid(chart.TankGrid, 1530, {0, 150}, true, true, height);
  preview->ShowPreview();
  preview->ShwGrdBtnClick(nullptr);
  return preview;
}

// What the paint handler does: page 1 onto a painter over the paint box.
void Paint(TPrintpreview& preview, QImage& target) {
  const QSize size = preview.PaintBox1->size();
  if (target.size() != size) target = QImage(size, QImage::Format_RGB32);
  QPainter painter(&target);
  PainterCanvas canvas(painter);
  preview.ShowPage(1, canvas);
}

void BM_PaintPageWidthWithGrid(benchmark::State& state) {
  const auto preview = ChartPreview();
  preview->PageWidthBtnClick(nullptr);
  QImage target;
  for (auto _ : state) Paint(*preview, target);
  state.counters["width"] = preview->PaintBox1->width();
}
BENCHMARK(BM_PaintPageWidthWithGrid)->Unit(benchmark::kMillisecond);

void BM_ZoomInFiveSteps(benchmark::State& state) {
  const auto preview = ChartPreview();
  QImage target;
  for (auto _ : state) {
    preview->FullPageBtnClick(nullptr);
    for (int step = 0; step < 5; ++step) {
      preview->PaintBox1MouseDown(preview->PaintBox1, Qt::LeftButton);
      Paint(*preview, target);
    }
  }
  state.counters["width"] = preview->PaintBox1->width();
}
BENCHMARK(BM_ZoomInFiveSteps)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvane

int main(int argc, char** argv) {
  // Widgets need an application; no window is shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
