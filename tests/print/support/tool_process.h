// SPDX-License-Identifier: MIT
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kelvane::test {

// The built kelvane3-cli, run as a child of the test with a temporary folder
// (TMPDIR) of the test's choosing, its standard error in a file and its
// standard output in a file or a pipe the test reads, and, when asked, a limit
// on its address space. A child still running when the object goes is killed
// (by its pid) and reaped.
class ToolProcess {
 public:
  struct Options {
    std::string tmpdir;
    std::string errorFile;            // the child's standard error
    std::string outputFile;           // its standard output, unless pipeOutput
    bool pipeOutput = false;          // standard output a pipe: Output()
    rlim_t addressSpaceBytes = 0;     // RLIMIT_AS, 0 for none
  };

  ToolProcess(const std::vector<std::string>& args, const Options& options) {
    // Everything the child needs is made before the fork: between fork and
    // exec it only calls what is safe there.
    std::vector<std::string> argStrings{KELVANE_CLI_PATH};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string runtime =
        std::filesystem::path(options.errorFile).parent_path().string();
    std::vector<std::string> envStrings{"TMPDIR=" + options.tmpdir, "QT_QPA_PLATFORM=offscreen",
                                        "XDG_RUNTIME_DIR=" + runtime};
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "TMPDIR=", 7) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 &&
          std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0) {
        envStrings.emplace_back(*e);
      }
    }
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    if (options.pipeOutput && ::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    const int err = ::open(options.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int out = options.pipeOutput ? pipeFds[1]
                                       : ::open(options.outputFile.c_str(),
                                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (options.addressSpaceBytes != 0) {
        const rlimit limit{options.addressSpaceBytes, options.addressSpaceBytes};
        ::setrlimit(RLIMIT_AS, &limit);
      }
      // The test's own signal settings are not the child's.
      ::signal(SIGPIPE, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::dup2(out, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(err);
    ::close(out);
    output_ = pipeFds[0];
    errorFile_ = options.errorFile;
  }
  ~ToolProcess() {
    if (output_ >= 0) ::close(output_);
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // The read end of the child's standard output, with Options::pipeOutput.
  int Output() const { return output_; }
  void CloseOutput() {
    if (output_ >= 0) ::close(output_);
    output_ = -1;
  }
  bool Running() {
    if (ended_) return false;
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return !ended_;
  }
  // Waits for the child to end; its wait status.
  int Wait() {
    while (!ended_) {
      if (::waitpid(pid_, &status_, 0) == pid_) ended_ = true;
      else if (errno != EINTR) break;
    }
    return status_;
  }
  // What the child wrote on its standard error so far.
  std::string Errors() const {
    std::ifstream in(errorFile_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  int status_ = 0;
  bool ended_ = false;
  std::string errorFile_;
};

// Polls `condition` until it holds or `seconds` pass; whether it held.
inline bool WaitUntil(const std::function<bool()>& condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// How a child ended, for messages: "status 1" or "signal 15".
inline std::string Ending(int status) {
  if (WIFEXITED(status)) return "status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "still running";
}

}  // namespace kelvane::test
