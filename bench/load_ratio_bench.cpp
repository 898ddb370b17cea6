// SPDX-License-Identifier: MIT
// Loading a 1001-page page file as a user waits for it, against the floor a
// load cannot go below. Both run as whole processes, in pairs: the tool
// rendering the last page (kelvane3-cli render FILE --page 1001, which loads
// every page as Load does) and page_file_walk.c, which reads the same file and
// walks every record header of every page by its size field. The counter
// ratio_vs_walk is the medians' ratio (aim: 6 or less), so a slower load shows
// as a larger ratio whatever the machine; load_peak_vs_file is the load's peak
// resident memory over the file's size (aim: 3 or less).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/whole_process.h"

namespace kelvane {
namespace {

// The chart of a tank 44000 inches deep, a row per inch, as "Print chart"
// records it on the current printer's sheets: 1001 pages on a Letter or A4
// sheet. Made by the tool, so that this process stays small: a spawned
// child's peak memory counts what its parent held when it was spawned.
std::string WriteChartPageFile() {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("kelvane3-load-ratio-bench-" + std::to_string(getpid()) + ".stm"))
                               .string();
  bench::RunProcess({KELVANE3_CLI_PATH, "pages", "44000x44000x48 (1000 gal Round)", "-o", file});
  return file;
}

void BM_LoadChartPageFileVsWalk(benchmark::State& state) {
  const std::string file = WriteChartPageFile();
  const std::string png = file + ".png";
  const std::vector<std::string> load = {KELVANE3_CLI_PATH, "render", file, "--page", "1001",
                                         "--png", png, "--width", "200"};
  const std::vector<std::string> walk = {PAGE_FILE_WALK_PATH, file};
  // One warm-up pair, so that both start from a warm file cache.
  bench::RunProcess(load);
  bench::RunProcess(walk);
  std::vector<double> loads, walks, peaks;
  for (auto _ : state) {
    const bench::ProcessRun w = bench::RunProcess(walk);
    const bench::ProcessRun l = bench::RunProcess(load);
    walks.push_back(w.seconds);
    loads.push_back(l.seconds);
    peaks.push_back(static_cast<double>(l.maxRssKib) * 1024);
    state.SetIterationTime(l.seconds);
  }
  const double fileBytes = static_cast<double>(std::filesystem::file_size(file));
  state.counters["file_bytes"] = fileBytes;
  state.counters["load_ms"] = bench::Median(loads) * 1e3;
  state.counters["walk_ms"] = bench::Median(walks) * 1e3;
  state.counters["ratio_vs_walk"] = bench::Median(loads) / bench::Median(walks);
  state.counters["load_peak_vs_file"] = bench::Median(peaks) / fileBytes;
  std::filesystem::remove(file);
  std::filesystem::remove(png);
}
BENCHMARK(BM_LoadChartPageFileVsWalk)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvane
