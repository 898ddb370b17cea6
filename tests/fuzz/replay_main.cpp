// SPDX-License-Identifier: MIT
// Replays a fuzz target's inputs without libFuzzer: each argument is a file or
// a folder (every regular file in it, in name order), and each file's bytes go
// once through the target's LLVMFuzzerTestOneInput. An exception escaping the
// target is reported with the file's name and the run goes on; a crash stops
// the run, after the name of the file that caused it is written. The status is
// 0 only when every input ran through and there was at least one.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The line the crash handler writes: set before each input, so that the
// handler only copies bytes (it may do nothing that is not async-signal-safe).
char CrashLine[4096];
std::size_t CrashLineLength = 0;

void SetCrashLine(const fs::path& input) {
  CrashLineLength = static_cast<std::size_t>(
      std::snprintf(CrashLine, sizeof CrashLine, "replay: crashed on %s\n", input.c_str()));
  CrashLineLength = std::min(CrashLineLength, sizeof CrashLine - 1);
}

extern "C" void OnCrash(int signal) {
  (void)!write(STDERR_FILENO, CrashLine, CrashLineLength);
  // The handler was installed with SA_RESETHAND: the default action ends the process.
  raise(signal);
}

// Names the input on the fatal signals that nothing else handles. Where a
// sanitizer has installed its own handler, it keeps it: its report names the
// fault, and the "replaying" line before it names the file.
void InstallCrashHandlers() {
  for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction handler {};
    handler.sa_handler = OnCrash;
    handler.sa_flags = SA_RESETHAND;
    sigemptyset(&handler.sa_mask);
    sigaction(signal, &handler, nullptr);
  }
}

// The inputs an argument names; an argument that is neither a file nor a
// folder is reported and names none.
std::vector<fs::path> InputsOf(const fs::path& argument, std::vector<std::string>& problems) {
  std::error_code error;
  if (fs::is_regular_file(argument, error)) return {argument};
  if (!fs::is_directory(argument, error)) {
    problems.push_back(argument.string() + ": no such file or folder");
    return {};
  }
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(argument)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// The file's bytes in a buffer of exactly their size, so that AddressSanitizer
// sees a read past the end of the input.
std::unique_ptr<std::uint8_t[]> ReadInput(const fs::path& input, std::size_t& size) {
  size = static_cast<std::size_t>(fs::file_size(input));
  auto buffer = std::make_unique<std::uint8_t[]>(size);
  std::ifstream file(input, std::ios::binary);
  if (!file.read(reinterpret_cast<char*>(buffer.get()), static_cast<std::streamsize>(size))) {
    throw std::runtime_error("cannot be read");
  }
  return buffer;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
    return 2;
  }
  InstallCrashHandlers();

  std::vector<std::string> problems;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::vector<fs::path> named = InputsOf(argv[i], problems);
    inputs.insert(inputs.end(), named.begin(), named.end());
  }
  if (inputs.empty()) problems.push_back("no inputs to replay");

  for (const fs::path& input : inputs) {
    std::fprintf(stderr, "replaying %s\n", input.c_str());
    SetCrashLine(input);
    try {
      std::size_t size = 0;
      const auto data = ReadInput(input, size);
      LLVMFuzzerTestOneInput(data.get(), size);
    } catch (const std::exception& e) {
      problems.push_back(input.string() + ": " + e.what());
    } catch (...) {
      problems.push_back(input.string() + ": an exception that is no std::exception");
    }
  }

  for (const std::string& problem : problems) std::fprintf(stderr, "replay: FAILED %s\n", problem.c_str());
  std::fprintf(stderr, "replay: %zu inputs, %zu problems\n", inputs.size(), problems.size());
  return problems.empty() ? 0 : 1;
}
