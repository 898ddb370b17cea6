// SPDX-License-Identifier: MIT
// A chart of 768 rows (1/16-inch steps of a 48-inch tank) for the new shapes
// against the same chart of a level tank of the old cross-sections. The ratio
// to read is each benchmark's time over LevelRound's; the shapes must stay
// within 20 times it.
#include <benchmark/benchmark.h>

#include "tank/pitched.h"
#include "tank/volume.h"

namespace {

constexpr int Rows = 768;
constexpr double QuarterInchPerFoot = 0.25 / 12;

void LevelRound(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0;
    for (int k = 0; k < Rows; ++k) sum += kelvane::GallonsAtDepth(k / 16.0, 24, 48, 48, 120);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(LevelRound)->Name("level 48x48x120 round");

// Readings spread evenly over the height, k / 16 for the 48-inch tank.
void Pitched(benchmark::State& state, kelvane::LyingBody body) {
  for (auto _ : state) {
    const kelvane::PitchedVolume volume(body, QuarterInchPerFoot, 6);
    double sum = 0;
    for (int k = 0; k < Rows; ++k) sum += volume.Gallons(body.height * k / Rows);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK_CAPTURE(Pitched, vertical_oval, kelvane::LyingBody{kelvane::SectionKind::Oval, 44, 27, 60})
    ->Name("pitched 0.25 in/ft stick 6, 44x27x60 vertical oval");
BENCHMARK_CAPTURE(Pitched, round, kelvane::LyingBody{kelvane::SectionKind::Oval, 48, 48, 120})
    ->Name("pitched 0.25 in/ft stick 6, 48x48x120 round");

void LevelRoundWithDishedAndFlangedHeads(benchmark::State& state) {
  const double headLength = kelvane::HeadLength(kelvane::HeadKind::Torispherical, 48, 0);
  const kelvane::LyingBody body{kelvane::SectionKind::Oval, 48, 48, 120,
                                kelvane::HeadKind::Torispherical, headLength};
  for (auto _ : state) {
    double sum = 0;
    for (int k = 0; k < Rows; ++k) sum += kelvane::LevelBodyGallons(body, k / 16.0);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(LevelRoundWithDishedAndFlangedHeads)->Name("level 48x48x120 round, F&D heads");

}  // namespace
