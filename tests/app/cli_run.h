#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/cli.h"

namespace kelvane::test {

// One run of the command-line tool, in this process.
struct CliRun {
  int status;
  std::string out;
  std::string err;
};

inline CliRun Cli(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = RunCli(args, out, err);
  return {status, out.str(), err.str()};
}

// The lines of a command's output.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A file in the test's temporary folder, named for this test program and
// process: ctest runs the cases of a program side by side.
inline std::string TempPath(const std::string& program, const std::string& name) {
  return testing::TempDir() + program + "_" + std::to_string(getpid()) + "_" + name;
}

}  // namespace kelvane::test
