// SPDX-License-Identifier: MIT
// A chart page (the 1000-gallon preset on the fake printer's 600 dpi letter
// sheet) rendered 1000 pixels wide and encoded as PNG, by our writer and by
// Qt's default PNG writer. ratio_vs_default_png is our whole render-and-encode
// time over the same with the default writer: it rises when the encoder slows.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include "qt/gui_application.h"
#include "qt/render.h"
#include "preview/chart_pages.h"
#include "preview/page_store.h"
#include "print/current_printer.h"
#include "print/fake_printer.h"
#include "tank/chart.h"

namespace kelvane {
namespace {

constexpr int Width = 1000;

const Metafile& ChartPage() {
  static const Metafile page = [] {
    SetCurrentPrinter(std::make_unique<FakePrinter>());
    ChartModel chart;
    WriteDepthHeadings(chart.TankGrid);
    CapacityBoxClick(chart);
    ChartTank(chart, "48x48x130 (1000 gal Round)");
    TPrintpreviewStore store;
    RecordChartPages(store, chart.TankLbl, DesignChartLabelFont(), chart.TankGrid);
    store.ClosePages();
    return *store.PageImage(1);
  }();
  return page;
}

std::size_t DefaultPngSize(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "PNG");
  writer.write(image);
  return static_cast<std::size_t>(png.size());
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_RenderChartPage(benchmark::State& state) {
  const Metafile& page = ChartPage();
  for (auto _ : state) benchmark::DoNotOptimize(RenderMetafile(page, Width).constBits());
}
BENCHMARK(BM_RenderChartPage)->Unit(benchmark::kMillisecond);

void BM_EncodePngOurs(benchmark::State& state) {
  const QImage image = RenderMetafile(ChartPage(), Width);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = EncodePng(image, "page.png").size();
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePngOurs)->Unit(benchmark::kMillisecond);

void BM_EncodePngDefault(benchmark::State& state) {
  const QImage image = RenderMetafile(ChartPage(), Width);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = DefaultPngSize(image);
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePngDefault)->Unit(benchmark::kMillisecond);

// Each iteration renders and encodes the page both ways; the reported time is
// ours, the counter our total over the default's.
void BM_RenderToPngRatio(benchmark::State& state) {
  const Metafile& page = ChartPage();
  using Clock = std::chrono::steady_clock;
  double ours = 0, reference = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(EncodePng(RenderMetafile(page, Width), "page.png").data());
    const Clock::time_point middle = Clock::now();
    benchmark::DoNotOptimize(DefaultPngSize(RenderMetafile(page, Width)));
    const Clock::time_point end = Clock::now();
    ours += Seconds(middle - start);
    reference += Seconds(end - middle);
    state.SetIterationTime(Seconds(middle - start));
  }
  state.counters["ratio_vs_default_png"] = reference > 0 ? ours / reference : 0;
}
BENCHMARK(BM_RenderToPngRatio)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvane

int main(int argc, char** argv) {
  // Text needs the application's fonts.
  kelvane::EnsureGuiApplication();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
