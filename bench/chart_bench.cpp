// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include "tank/chart.h"
#include "tank/presets.h"

namespace {

// The whole tank-selection step on a started chart, as a click on the list runs it.
void ChartDescription(benchmark::State& state, const char* description) {
  kelvane::ChartModel chart;
  kelvane::WriteDepthHeadings(chart.TankGrid);
  kelvane::CapacityBoxClick(chart);
  for (auto _ : state) {
    kelvane::ChartTank(chart, description);
    benchmark::DoNotOptimize(chart.TankGrid.Cell(2, chart.TankGrid.RowCount() - 1).data());
  }
}

void Preset(benchmark::State& state) {
  ChartDescription(state, kelvane::PresetTanks[static_cast<std::size_t>(state.range(0))]);
}
BENCHMARK(Preset)->DenseRange(0, 8);

void TankOf1000Inches(benchmark::State& state) {
  ChartDescription(state, "1000x600x2000 (20000 gal Vertical)");
}
BENCHMARK(TankOf1000Inches);

}  // namespace
