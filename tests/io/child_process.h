// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace kelvane::test {

// A forked child of the test running `body`, which reports what it saw as
// lines on a pipe; it ends with status 0 when the body returns, 1 after an
// exception (whose message is reported). What happens to the child (another
// user, closed descriptors, a signal) never touches the test process.
class ChildProcess {
 public:
  explicit ChildProcess(const std::function<void(ChildProcess&)>& body) {
    int ends[2];
    if (::pipe(ends) != 0) {
      ADD_FAILURE() << "pipe";
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ends[0]);
      report_ = ends[1];
      int status = 0;
      try {
        body(*this);
      } catch (const std::exception& e) {
        Report(std::string("exception: ") + e.what());
        status = 1;
      }
      ::_exit(status);
    }
    ::close(ends[1]);
    reader_ = ends[0];
  }
  ~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    if (reader_ >= 0) ::close(reader_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // In the child: one line for the test.
  void Report(const std::string& line) const {
    const std::string text = line + '\n';
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t written = ::write(report_, text.data() + done, text.size() - done);
      if (written <= 0) return;
      done += static_cast<std::size_t>(written);
    }
  }

  // In the test: the child's next line, empty once it has ended.
  std::string Read() {
    std::string line;
    char c;
    while (::read(reader_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  void Signal(int signal) const { ::kill(pid_, signal); }
  // The child's wait status.
  int Wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int reader_ = -1;
  int report_ = -1;
  bool reaped_ = false;
};

}  // namespace kelvane::test
