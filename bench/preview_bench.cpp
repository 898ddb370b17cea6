// Recording grids onto preview pages with the fake printer's geometry (600 dpi,
// 5100 x 6600 sheet): the chart of the 1000-gallon preset as the chart print
// job lays it out, and a 2000-row grid across many pages.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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

}  // namespace
}  // namespace kelvane
