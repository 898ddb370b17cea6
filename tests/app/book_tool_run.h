// SPDX-License-Identifier: MIT
#pragma once
// The built kelvane3-cli run as a child process of its own, for the tests of
// the book's commands: its environment, standard input and user chosen, its
// output and messages read back from files.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#ifndef KELVANE_CLI_PROGRAM
#error "KELVANE_CLI_PROGRAM names the built kelvane3-cli"
#endif

namespace kelvane::test {

struct ToolRun {
  int status = -1;  // the exit status, or -signal
  std::string out;
  std::string err;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A folder of the test's own, removed with everything in it at the end.
class Folder {
 public:
  Folder() {
    std::string pattern = testing::TempDir() + "cli_book_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
    chmod(path_.c_str(), 0755);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// How a child is started: its environment's extras, its standard input, and
// the user it runs as (0: the test's own).
struct Child {
  std::vector<std::string> env = {"KELVANE_TODAY=2027-02-01", "LC_ALL=C.UTF-8"};
  std::string stdinFile;  // empty: /dev/null
  uid_t user = 0;
  bool asUser = false;
};

// The tool as any user can run it: the build's own may lie in a folder only
// its owner can enter (a checkout under /root), so a run as another user
// execs a copy in a folder of the test's, made once and removed at exit.
inline const std::string& ProgramForAnyone() {
  static const std::string copy = [] {
    std::string pattern = testing::TempDir() + "cli_book_program_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    chmod(pattern.c_str(), 0755);
    const std::string program = pattern + "/kelvane3-cli";
    std::filesystem::copy_file(KELVANE_CLI_PROGRAM, program);
    chmod(program.c_str(), 0755);
    static const std::string folder = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return program;
  }();
  return copy;
}

inline pid_t Start(const std::vector<std::string>& args, const Child& child, const std::string& outFile,
            const std::string& errFile) {
  const std::string program = child.asUser ? ProgramForAnyone() : KELVANE_CLI_PROGRAM;
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (const std::string& e : child.env) putenv(const_cast<char*>(e.c_str()));
  unsetenv("KELVANE_BOOK");
  const int in = open(child.stdinFile.empty() ? "/dev/null" : child.stdinFile.c_str(), O_RDONLY);
  const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  if (child.asUser && (setgid(child.user) != 0 || setuid(child.user) != 0)) _exit(126);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

inline int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

inline ToolRun Tool(const std::vector<std::string>& args, const Child& child = {}) {
  static std::atomic<int> serial = 0;
  const std::string base = testing::TempDir() + "cli_book_run_" + std::to_string(getpid()) + "_" +
                           std::to_string(serial++);
  ToolRun run;
  run.status = Wait(Start(args, child, base + ".out", base + ".err"));
  run.out = ReadAll(base + ".out");
  run.err = ReadAll(base + ".err");
  std::remove((base + ".out").c_str());
  std::remove((base + ".err").c_str());
  return run;
}

// Runs `writers` tools at once, each logging `each` readings of its own
// (stick w + k/1000) into tank `tank` of `book`, one tool a reading, dated
// 2027-01-01. Returns how many of each writer's commands failed.
inline std::vector<int> LogReadingsAtOnce(const std::string& book, const std::string& tank,
                                          int writers, int each) {
  std::vector<int> failures(writers, 0);
  std::vector<std::thread> threads;
  for (int w = 0; w < writers; ++w) {
    threads.emplace_back([&, w] {
      for (int k = 0; k < each; ++k) {
        const std::string stick = std::to_string(w + 1) + "." + std::to_string(1000 + k).substr(1);
        if (Tool({"book", "--book", book, "log", tank, "2027-01-01", "reading", stick}).status != 0) {
          ++failures[w];
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  return failures;
}

}  // namespace kelvane::test
