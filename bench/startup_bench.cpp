// SPDX-License-Identifier: MIT
// Start-up of the desktop program against the floor of a bare Qt Widgets
// window (bare_window.cpp): both run as whole processes on Qt's offscreen
// platform until their first event-loop pass, in pairs, one after the other.
// Reports the medians of the paired runs, their ratio (ratio_vs_bare_window,
// target ≤ 1.5) and each process's resident memory at its peak.

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/whole_process.h"

namespace {

using kelvane::bench::Median;
using kelvane::bench::ProcessRun;

// One whole process, from spawn to exit, with the measuring hook switched on,
// on a tank book of the benchmark's own rather than the user's.
ProcessRun RunProcess(const char* program) {
  static const std::string book =
      "KELVANE_BOOK=" + (std::filesystem::temp_directory_path() / "kelvane-startup-bench.sqlite").string();
  return kelvane::bench::RunProcess({program}, {"QT_QPA_PLATFORM=offscreen", "KELVANE_TEST_HOOKS=1",
                                                "KELVANE_QUIT_AFTER_START=1", book});
}

void BM_StartupVsBareWindow(benchmark::State& state) {
  std::vector<double> program, bare, programRss, bareRss;
  // One warm-up pair, so that both start from a warm file cache.
  RunProcess(KELVANE3_PATH);
  RunProcess(BARE_WINDOW_PATH);
  for (auto _ : state) {
    const ProcessRun b = RunProcess(BARE_WINDOW_PATH);
    const ProcessRun p = RunProcess(KELVANE3_PATH);
    bare.push_back(b.seconds);
    program.push_back(p.seconds);
    bareRss.push_back(static_cast<double>(b.maxRssKib));
    programRss.push_back(static_cast<double>(p.maxRssKib));
    state.SetIterationTime(p.seconds);
  }
  const double programMedian = Median(program);
  const double bareMedian = Median(bare);
  state.counters["kelvane3_ms"] = programMedian * 1e3;
  state.counters["bare_window_ms"] = bareMedian * 1e3;
  state.counters["ratio_vs_bare_window"] = programMedian / bareMedian;
  state.counters["kelvane3_max_rss_MiB"] = Median(programRss) / 1024;
  state.counters["bare_window_max_rss_MiB"] = Median(bareRss) / 1024;
}
BENCHMARK(BM_StartupVsBareWindow)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

}  // namespace
