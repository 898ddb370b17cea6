// Loading a 1001-page page file through the preview's store, against the floor
// a load cannot go below: reading the same file and walking every record
// header of every page by its size field. Both run in each iteration, and the
// counter ratio_vs_walk is load time over walk time (aim: 6 or less), so a
// slower load shows as a larger ratio whatever the machine.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "preview/chart_pages.h"
#include "preview/page_store.h"
#include "print/current_printer.h"
#include "print/default_printer.h"
#include "print/fake_printer.h"
#include "tank/chart.h"

namespace kelvane {
namespace {

std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// Reads the file and walks each page's EMF records by their size fields;
// returns the records seen. Enhanced-metafile pages only, as the chart writes.
std::uint64_t WalkPageFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() < 4) return 0;
  const std::uint32_t count = U32(bytes.data());
  std::size_t offset = 4;
  std::uint64_t records = 0;
  for (std::uint32_t page = 0; page < count && offset + 52 <= bytes.size(); ++page) {
    const std::uint8_t* emf = bytes.data() + offset;
    if (U32(emf) != 1) break;
    const std::uint32_t total = U32(emf + 48);
    if (total < 100 || total > bytes.size() - offset) break;
    for (std::size_t at = 0; at + 8 <= total;) {
      const std::uint32_t size = U32(emf + at + 4);
      records += U32(emf + at) != 0;
      if (size < 8 || size > total - at) break;
      at += size;
    }
    offset += total;
  }
  return records;
}

// The chart of a tank 44000 inches deep, a row per inch, recorded as "Print
// chart" records it on the embedded default printer's sheets: 1001 pages.
std::string WriteChartPageFile() {
  ChartModel chart;
  WriteDepthHeadings(chart.TankGrid);
  CapacityBoxClick(chart);
  ChartTank(chart, "44000x44000x48 (1000 gal Round)");
  TPrintpreviewStore store;
  RecordChartPages(store, chart.TankLbl, DesignChartLabelFont(), chart.TankGrid);
  store.ClosePages();
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("kelvane3-load-ratio-bench-" + std::to_string(getpid()) + ".stm"))
                               .string();
  store.SavePages(file);
  return file;
}

void BM_LoadChartPageFileVsWalk(benchmark::State& state) {
  SetCurrentPrinter(std::make_unique<FakePrinter>(EmbeddedDefaultGeometry()));
  const std::string file = WriteChartPageFile();
  TPrintpreviewStore store;
  store.NewDocument();
  store.ClosePages();
  using Clock = std::chrono::steady_clock;
  Clock::duration load{}, walk{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    store.LoadPages(file);
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(WalkPageFile(file));
    const auto t2 = Clock::now();
    load += t1 - t0;
    walk += t2 - t1;
    benchmark::DoNotOptimize(store.PageCount());
  }
  state.counters["pages"] = store.PageCount();
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
  state.counters["ratio_vs_walk"] =
      walk.count() > 0 ? static_cast<double>(load.count()) / static_cast<double>(walk.count()) : 0;
  std::filesystem::remove(file);
}
BENCHMARK(BM_LoadChartPageFileVsWalk)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvane
