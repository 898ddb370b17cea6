// SPDX-License-Identifier: MIT
// The 1/16-inch chart of a tank (768 rows for a 48-inch one, as the tool's
// `chart --step 1/16` builds it) for pitched tanks and for a round tank with
// F&D heads, against the same chart of a level round tank of the oval
// cross-section. The figure to read is each benchmark's time over the first
// one's: the new shapes are to stay within 20 times it.
#include <benchmark/benchmark.h>

#include "tank/description.h"
#include "tank/gauge.h"

namespace {

void SixteenthChart(benchmark::State& state, const char* description) {
  const kelvane::TankValues tank = kelvane::DecodeTank(description);
  const int nominal = kelvane::NominalCapacity(tank.paren);
  for (auto _ : state) {
    const kelvane::TankChart chart = kelvane::MakeChart(tank, nominal, 1.0 / 16, false);
    benchmark::DoNotOptimize(chart.rows.back().actual);
  }
}

BENCHMARK_CAPTURE(SixteenthChart, level_round, "48x48x120 (1000 gal Round)")
    ->Name("level 48x48x120 round");
BENCHMARK_CAPTURE(SixteenthChart, pitched_round,
                  "48x48x120 (1000 gal Round, pitch 1/4 in/ft, stick 6)")
    ->Name("pitched 1/4 in/ft stick 6, 48x48x120 round");
BENCHMARK_CAPTURE(SixteenthChart, pitched_vertical,
                  "44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick 6)")
    ->Name("pitched 1/4 in/ft stick 6, 44x27x60 vertical oval");
BENCHMARK_CAPTURE(SixteenthChart, fd_heads, "48x48x120 (1000 gal Round, f&d heads)")
    ->Name("level 48x48x120 round, F&D heads");
BENCHMARK_CAPTURE(SixteenthChart, pitched_fd_heads,
                  "48x48x120 (1000 gal Round, f&d heads, pitch 1/4 in/ft, stick 6)")
    ->Name("pitched 1/4 in/ft stick 6, 48x48x120 round, F&D heads");

}  // namespace
