// SPDX-License-Identifier: MIT
// Recording grids onto preview pages with the fake printer's geometry (600 dpi,
// 5100 x 6600 sheet): the chart of the 1000-gallon preset as the chart print
// job lays it out, and a 2000-row grid across many pages. And the page file:
// saving and loading 1000 chart pages (aim: a load within one second).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gfx/canvas.h"
#include "grid/string_grid.h"
#include "preview/page_store.h"
#include "preview/print_grid.h"
#include "print/current_printer.h"
#include "print/fake_printer.h"
#include "tank/chart.h"

namespace kelvane {
namespace {

// Lays the grid out on a fresh document and closes the pages.
int RecordGrid(TPrintpreviewStore& store, const StringGrid& grid) {
  store.NewDocument();
  store.SetMarginsInches(1, 1, 1, 1);
  int height = 0;
  PrintGrid(store, grid, 1530, {0, 150}, true, true, height);
  store.ClosePages();
  return store.PageCount();
}

void BM_RecordChart1000Gallon(benchmark::State& state) {
  SetCurrentPrinter(std::make_unique<FakePrinter>());
  ChartModel chart;
  WriteDepthHeadings(chart.TankGrid);
  CapacityBoxClick(chart);
  ChartTank(chart, "48x48x130 (1000 gal Round)");
  TPrintpreviewStore store;
  for (auto _ : state) benchmark::DoNotOptimize(RecordGrid(store, chart.TankGrid));
}
BENCHMARK(BM_RecordChart1000Gallon)->Unit(benchmark::kMicrosecond);

void BM_Record2000RowGrid(benchmark::State& state) {
  SetCurrentPrinter(std::make_unique<FakePrinter>());
  StringGrid grid = NewTankGrid();
  grid.SetRowCount(2000);
  for (int r = 0; r < grid.RowCount(); ++r) {
    for (int c = 0; c < grid.ColCount(); ++c) grid.SetCell(c, r, std::to_string(r * 7 + c));
  }
  TPrintpreviewStore store;
  for (auto _ : state) benchmark::DoNotOptimize(RecordGrid(store, grid));
}
BENCHMARK(BM_Record2000RowGrid)->Unit(benchmark::kMillisecond);

// A chart page on every page: the label at the printing box's corner and 50
// rows of three cells, each row ruled off, the columns ruled down.
void RecordChartPages(TPrintpreviewStore& store, int pages) {
  store.NewDocument();
  store.SetMarginsInches(1, 1, 1, 1);
  constexpr int Left = 600, Top = 800, RowHeight = 110, ColumnWidth = 1200, Rows = 50;
  for (int n = 1; n <= pages; ++n) {
    if (n > 1) store.NewPage();
    store.TextAt(store.MarginRect.left, store.MarginRect.top,
                 "1000 gal Round (H:48.0 W:48.0 L:130.0)");
    Canvas& page = *store.PageCanvas(n);
    page.pen.Width = 5;
    for (int row = 0; row < Rows; ++row) {
      const int top = Top + row * RowHeight;
      const int depth = (n - 1) * Rows + row + 1;
      page.TextOut({Left + 20, top + 10}, std::to_string(depth) + "\"");
      page.TextOut({Left + ColumnWidth + 20, top + 10}, std::to_string(depth * 7) + " gal");
      page.TextOut({Left + 2 * ColumnWidth + 20, top + 10}, std::to_string(depth * 7 + 3) + " gal");
      page.Line({Left, top}, {Left + 3 * ColumnWidth, top});
    }
    for (int column = 0; column <= 3; ++column) {
      page.Line({Left + column * ColumnWidth, Top},
                {Left + column * ColumnWidth, Top + Rows * RowHeight});
    }
  }
  store.ClosePages();
}

std::string BenchFile() {
  return (std::filesystem::temp_directory_path() /
          ("kelvane3-page-file-bench-" + std::to_string(getpid()) + ".stm"))
      .string();
}

void BM_Save1000PageFile(benchmark::State& state) {
  SetCurrentPrinter(std::make_unique<FakePrinter>());
  TPrintpreviewStore store;
  RecordChartPages(store, 1000);
  const std::string file = BenchFile();
  for (auto _ : state) store.SavePages(file);
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove(file);
}
BENCHMARK(BM_Save1000PageFile)->Unit(benchmark::kMillisecond);

// Each load checks the whole file's records, then plays every page once onto
// a new page recorded for the printer.
void BM_Load1000PageFile(benchmark::State& state) {
  SetCurrentPrinter(std::make_unique<FakePrinter>());
  TPrintpreviewStore store;
  RecordChartPages(store, 1000);
  const std::string file = BenchFile();
  store.SavePages(file);
  for (auto _ : state) {
    store.LoadPages(file);
    benchmark::DoNotOptimize(store.PageCount());
  }
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove(file);
}
BENCHMARK(BM_Load1000PageFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvane
