// Start-up of the desktop program against the floor of a bare Qt Widgets
// window (bare_window.cpp): both run as whole processes on Qt's offscreen
// platform until their first event-loop pass, in pairs, one after the other.
// Reports the medians of the paired runs, their ratio (ratio_vs_bare_window,
// target ≤ 1.5) and each process's resident memory at its peak.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

struct Run {
  double seconds;
  long maxRssKib;
};

// One whole process, from spawn to exit, with the measuring hook switched on.
Run RunProcess(const char* program) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.emplace_back("QT_QPA_PLATFORM=offscreen");
  env.emplace_back("KELVANE_QUIT_AFTER_START=1");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error(std::string("cannot start ") + program);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(std::string(program) + " did not end with status 0");
  }
  return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_StartupVsBareWindow(benchmark::State& state) {
  std::vector<double> program, bare, programRss, bareRss;
  // One warm-up pair, so that both start from a warm file cache.
  RunProcess(KELVANE3_PATH);
  RunProcess(BARE_WINDOW_PATH);
  for (auto _ : state) {
    const Run b = RunProcess(BARE_WINDOW_PATH);
    const Run p = RunProcess(KELVANE3_PATH);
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
