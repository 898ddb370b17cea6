// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

#include <gtest/gtest.h>

#include "app/cli.h"

namespace kelvane::test {

// One run of the command-line tool, in this process.
struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// `errTerminal`: run as if standard error were a terminal.
inline CliRun Cli(std::vector<std::string> args, bool errTerminal = false) {
  std::ostringstream out, err;
  const int status = RunCli(args, out, err, errTerminal);
  return {status, out.str(), err.str()};
}

// The lines of a command's output.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A folder of this test process's own under the test's temporary folder
// (ctest runs the cases of a program side by side), removed with everything
// in it when the process ends.
class ProcessTempFolder {
 public:
  explicit ProcessTempFolder(const std::string& program) {
    std::string pattern = testing::TempDir() + program + "_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
    path_ = pattern + "/";
  }
  ~ProcessTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A file in this process's temporary folder.
inline std::string TempPath(const std::string& program, const std::string& name) {
  static const ProcessTempFolder folder(program);
  return folder.Path() + name;
}

}  // namespace kelvane::test
