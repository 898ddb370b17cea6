// SPDX-License-Identifier: MIT
// kelvane3-cli at its edges, as a whole process: the built tool run in a child
// of its own, with its own environment, descriptors and limits, its standard
// output onto a full disk, a full device, a closed descriptor or a pipe no one
// reads, and what it must say, the status it must end with, the old file it
// must keep and the nothing it must leave behind.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/fault_folder.h"

#ifndef KELVANE_CLI_PROGRAM
#error "KELVANE_CLI_PROGRAM names the built kelvane3-cli"
#endif

extern char** environ;

namespace kelvane {
namespace {

using test::FaultFolder;

// Where the child's standard output goes.
enum class Out {
  Pipe,        // a pipe the test reads to the end
  File,        // the file "out" in the row's folder
  FullDevice,  // a character device of the test's own (1, 7), every write "No space left"
  Closed,      // closed when the tool starts
  BrokenPipe,  // a pipe whose reading end is closed before the tool writes
};

// Where the child's standard input comes from.
enum class In {
  Empty,     // a pipe closed at once: end of file
  OpenPipe,  // a pipe never written nor closed: a read waits
};

struct Limit {
  int resource;  // RLIMIT_*
  rlim_t value;
};

// One row. In args, err, out and the file names, "{dir}" is the row's own
// folder and "{data}" the folder of the files every row may read (a page file
// r.stm of two pages, a file bad.emf that is no metafile).
struct FaultCase {
  const char* name;
  std::vector<std::string> args;
  Out to = Out::Pipe;
  In in = In::Empty;
  bool fullDisk = false;             // the row's folder a tmpfs filled to its last byte (root)
  std::vector<std::string> env = {};  // "NAME=value" set, "NAME" removed
  std::optional<Limit> limit = {};
  int signal = 0;                    // sent after signalDelay
  std::chrono::milliseconds signalDelay{0};
  int status = 0;                    // the exit status wanted, or
  int endSignal = 0;                 // the signal the child is to end by
  std::string printed = "";          // found on standard output (Out::Pipe)
  std::string err = "";              // found on standard error
  std::string kept = "";             // a file in {dir} made before the run, kept byte for byte
  std::string made = "";             // a file in {dir} the run makes; nothing else may appear
  std::vector<std::string> errNot = {};  // found nowhere on standard error
};

const std::vector<FaultCase>& Cases() {
  using namespace std::chrono_literals;
  static const std::vector<FaultCase> cases = {
      // Standard output checked to its final close.
      {.name = "a chart onto a full disk",
       .args = {"chart", "20000x48x48 (600000 gal Round)", "--csv"},
       .to = Out::File,
       .fullDisk = true,
       .status = 1,
       .err = "kelvane3-cli: cannot write standard output: No space left on device\n"},
      {.name = "a chart onto a full device",
       .args = {"chart", "44x27x60 (275 gal Vertical)"},
       .to = Out::FullDevice,
       .status = 1,
       .err = "kelvane3-cli: cannot write standard output: No space left on device\n"},
      {.name = "volume as JSON onto a full device",
       .args = {"volume", "44x27x60 (275 gal Vertical)", "10", "--json"},
       .to = Out::FullDevice,
       .status = 1,
       .err = "cannot write standard output: No space left on device"},
      {.name = "depth onto a full device",
       .args = {"depth", "44x27x60 (275 gal Vertical)", "100"},
       .to = Out::FullDevice,
       .status = 1,
       .err = "cannot write standard output: No space left on device"},
      {.name = "info onto a full device",
       .args = {"info", "{data}/r.stm"},
       .to = Out::FullDevice,
       .status = 1,
       .err = "cannot write standard output: No space left on device"},
      {.name = "--help onto a full device",
       .args = {"--help"},
       .to = Out::FullDevice,
       .status = 1,
       .err = "cannot write standard output: No space left on device"},
      {.name = "--version onto a closed standard output",
       .args = {"--version"},
       .to = Out::Closed,
       .status = 1,
       .err = "kelvane3-cli: cannot write standard output: Bad file descriptor\n"},
      {.name = "a chart onto a closed standard output",
       .args = {"chart", "44x27x60 (275 gal Vertical)"},
       .to = Out::Closed,
       .status = 1,
       .err = "cannot write standard output: Bad file descriptor"},
      {.name = "a page file onto a closed standard output",
       .args = {"pages", "48x48x130 (1000 gal Round)", "-o", "-"},
       .to = Out::Closed,
       .status = 1,
       .err = "kelvane3-cli: Cannot write file \"standard output\". Bad file descriptor\n"},
      {.name = "nothing written, a closed standard output is no failure",
       .args = {"render", "{data}/r.stm", "--png", "{dir}/r.png"},
       .to = Out::Closed,
       .made = "r.png"},
      {.name = "a usage error onto a full device stays a usage error",
       .args = {"chart"},
       .to = Out::FullDevice,
       .status = 2,
       .err = "kelvane3-cli: DESCRIPTION is required\n",
       .errNot = {"cannot write"}},
      {.name = "a pipe no one reads ends the tool by SIGPIPE",
       .args = {"chart", "20000x48x48 (600000 gal Round)", "--csv"},
       .to = Out::BrokenPipe,
       .endSignal = SIGPIPE},
      // Qt on the offscreen platform whatever the session says, its
      // messages ours, and no runtime folder asked for.
      {.name = "an X11 session's platform with no display",
       .args = {"render", "{data}/r.stm", "--png", "{dir}/r.png"},
       .env = {"QT_QPA_PLATFORM=xcb", "DISPLAY"},
       .made = "r.png",
       .errNot = {"platform plugin", "XDG_RUNTIME_DIR"}},
      {.name = "a Wayland session's platform with no display",
       .args = {"print", "{data}/r.stm", "--pdf", "{dir}/round.pdf"},
       .env = {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-9"},
       .printed = "printed on PDF file {dir}/round.pdf\n",
       .made = "round.pdf",
       .errNot = {"platform plugin", "XDG_RUNTIME_DIR", "Printing page"}},
      {.name = "no temporary folder to write in: laying out pages needs none",
       .args = {"pages", "48x48x130 (1000 gal Round)", "-o", "{dir}/round.stm"},
       .env = {"TMPDIR={dir}/missing", "XDG_RUNTIME_DIR"},
       .printed = "2 pages for PDF file written to {dir}/round.stm\n",
       .made = "round.stm",
       .errNot = {"QStandardPaths", "spool"}},
      {.name = "no runtime folder set: nothing about it, nothing left of ours",
       .args = {"pages", "48x48x130 (1000 gal Round)", "-o", "{dir}/round.stm"},
       .env = {"XDG_RUNTIME_DIR"},
       .printed = "2 pages for PDF file written to {dir}/round.stm\n",
       .made = "round.stm",
       .errNot = {"XDG_RUNTIME_DIR", "QStandardPaths"}},
      // Messages that name what they are about.
      {.name = "a description that is no number is named",
       .args = {"chart", "44X23"},
       .status = 1,
       .err = "kelvane3-cli: \"44X23\": '' is not a valid floating point value\n"},
      {.name = "a tank too low for a whole-inch chart is named",
       .args = {"chart", "0.5x26x65 (275 gal Vertical)"},
       .status = 1,
       .err = "kelvane3-cli: \"0.5x26x65 (275 gal Vertical)\": the tank is 0.5 in high, under an "
              "inch: its whole-inch chart has no row; chart it with --step, such as --step 1/16\n"},
      {.name = "a word that is no command is named",
       .args = {"bogus"},
       .status = 2,
       .err = "kelvane3-cli: 'bogus' is not a command\nTry 'kelvane3-cli --help'"},
      {.name = "a picture that is no metafile is named",
       .args = {"render", "{data}/bad.emf", "--png", "{dir}/bad.png"},
       .status = 1,
       .err = "kelvane3-cli: \"{data}/bad.emf\": Metafile is not valid\n"},
      {.name = "extra arguments in the order given",
       .args = {"info", "a", "b", "c"},
       .status = 2,
       .err = "The following arguments were not expected: b c\n"},
      {.name = "a PDF on standard output is named so",
       .args = {"print", "{data}/r.stm", "--pdf", "-"},
       .printed = "%PDF-",
       .err = "printed on PDF file standard output\n"},
      {.name = "out of memory for an image: said, the old image kept",
       .args = {"render", "{data}/r.stm", "--png", "{dir}/old.png", "--width", "16000"},
       .limit = Limit{RLIMIT_AS, rlim_t{1} << 30},
       .status = 1,
       .err = "kelvane3-cli: Not enough memory for the image\n",
       .kept = "old.png"},
      {.name = "too few descriptors for Qt's platform: an error, never an abort",
       .args = {"render", "{data}/r.stm", "--png", "{dir}/r.png"},
       .limit = Limit{RLIMIT_NOFILE, 4},
       .status = 1,
       .err = "kelvane3-cli: "},
      // Empty targets are usage errors naming the option.
      {.name = "an empty --pdf",
       .args = {"print", "{data}/r.stm", "--pdf", ""},
       .status = 2,
       .err = "kelvane3-cli: --pdf: "},
      {.name = "an empty --printer",
       .args = {"print", "{data}/r.stm", "--printer", ""},
       .status = 2,
       .err = "kelvane3-cli: --printer: "},
      {.name = "an empty --printer for pages",
       .args = {"pages", "48x48x130 (1000 gal Round)", "-o", "{dir}/p.stm", "--printer", ""},
       .status = 2,
       .err = "kelvane3-cli: --printer: "},
      {.name = "an empty -o",
       .args = {"pages", "48x48x130 (1000 gal Round)", "-o", ""},
       .status = 2,
       .err = "kelvane3-cli: --output: "},
      {.name = "an empty --png",
       .args = {"render", "{data}/r.stm", "--png", ""},
       .status = 2,
       .err = "kelvane3-cli: --png: "},
      // Progress: off a terminal only the result, a line a page on request.
      {.name = "print off a terminal says only the result",
       .args = {"print", "{data}/r.stm", "--pdf", "{dir}/round.pdf"},
       .printed = "printed on PDF file {dir}/round.pdf\n",
       .made = "round.pdf",
       .errNot = {"Printing page"}},
      {.name = "print --verbose logs a line a page",
       .args = {"print", "{data}/r.stm", "--pdf", "{dir}/round.pdf", "--verbose"},
       .err = "Printing page 1 of 2\nPrinting page 2 of 2\n",
       .made = "round.pdf"},
      // Signals: what the signal interrupts is undone, the status is the signal's.
      {.name = "a page file awaited on standard input, ended by SIGTERM",
       .args = {"print", "-", "--pdf", "{dir}/old.pdf"},
       .in = In::OpenPipe,
       .signal = SIGTERM,
       .signalDelay = 300ms,
       .endSignal = SIGTERM,
       .kept = "old.pdf"},
  };
  return cases;
}

std::string Replace(std::string text, const std::map<std::string, std::string>& words) {
  for (const auto& [word, value] : words) {
    for (std::size_t at = text.find(word); at != std::string::npos;
         at = text.find(word, at + value.size())) {
      text.replace(at, word.size(), value);
    }
  }
  return text;
}

// The child's environment: a plain one of the test's making, as a service or
// root's shell has it (no display, no session, no runtime folder), the
// sanitizers' settings passed on, the row's changes applied.
std::vector<std::string> ChildEnvironment(const FaultCase& c, const std::string& home,
                                          const std::string& tmp) {
  std::map<std::string, std::string> env = {
      {"PATH", "/usr/bin:/bin"}, {"HOME", home}, {"TMPDIR", tmp}, {"LANG", "C.UTF-8"}};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::size_t eq = text.find('=');
    const std::string name = text.substr(0, eq);
    if (name.ends_with("SAN_OPTIONS")) env[name] = text.substr(eq + 1);
  }
  for (const std::string& change : c.env) {
    const std::size_t eq = change.find('=');
    if (eq == std::string::npos) {
      env.erase(change);
    } else {
      env[change.substr(0, eq)] = change.substr(eq + 1);
    }
  }
  std::vector<std::string> list;
  for (const auto& [name, value] : env) list.push_back(name + "=" + value);
  return list;
}

struct Ended {
  int status = -1;  // the exit status, or -1
  int signal = 0;   // the ending signal, or 0
  std::string out, err;
};

// Runs the tool with its standard output as the row says (outFd, or -1 for a
// pipe read here, or closed), input as it says, and its limit; every other
// descriptor closed.
Ended RunChild(const FaultCase& c, const std::vector<std::string>& args,
               const std::vector<std::string>& env, int outFd) {
  int outPipe[2] = {-1, -1}, errPipe[2], inPipe[2];
  const bool readOut = c.to == Out::Pipe;
  if (readOut || c.to == Out::BrokenPipe) {
    EXPECT_EQ(::pipe2(outPipe, O_CLOEXEC), 0);
  }
  EXPECT_EQ(::pipe2(errPipe, O_CLOEXEC), 0);
  EXPECT_EQ(::pipe2(inPipe, O_CLOEXEC), 0);
  if (c.to == Out::BrokenPipe) {
    ::close(outPipe[0]);
    outFd = outPipe[1];
  }
  if (readOut) outFd = outPipe[1];
  if (c.in == In::Empty) {
    ::close(inPipe[1]);
    inPipe[1] = -1;
  }

  std::vector<char*> argv = {const_cast<char*>(KELVANE_CLI_PROGRAM)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child: only async-signal-safe calls until exec.
    ::dup2(inPipe[0], 0);
    if (outFd >= 0) ::dup2(outFd, 1);
    ::dup2(errPipe[1], 2);
    if (c.to == Out::Closed) ::close(1);
    ::close_range(3, ~0U, 0);
    ::signal(SIGPIPE, SIG_DFL);
    if (c.limit) {
      const rlimit limit = {c.limit->value, c.limit->value};
      ::setrlimit(c.limit->resource, &limit);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(errPipe[1]);
  ::close(inPipe[0]);
  if (outPipe[1] >= 0) ::close(outPipe[1]);

  Ended ended;
  const auto start = std::chrono::steady_clock::now();
  bool signalled = c.signal == 0;
  std::vector<pollfd> fds = {{errPipe[0], POLLIN, 0}};
  if (readOut) fds.push_back({outPipe[0], POLLIN, 0});
  while (!fds.empty()) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (!signalled && elapsed >= c.signalDelay) {
      ::kill(pid, c.signal);
      signalled = true;
    }
    if (elapsed > std::chrono::seconds(60)) {
      ADD_FAILURE() << "the tool did not end within a minute";
      ::kill(pid, SIGKILL);
      break;
    }
    if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
    for (std::size_t k = 0; k < fds.size();) {
      if (fds[k].revents == 0) {
        ++k;
        continue;
      }
      char buffer[65536];
      const ssize_t got = ::read(fds[k].fd, buffer, sizeof buffer);
      if (got > 0) {
        (fds[k].fd == errPipe[0] ? ended.err : ended.out).append(buffer, static_cast<std::size_t>(got));
        ++k;
      } else {
        fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(k));
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(errPipe[0]);
  if (readOut) ::close(outPipe[0]);
  if (inPipe[1] >= 0) ::close(inPipe[1]);
  if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  return ended;
}

class CliFaults : public testing::Test {
 protected:
  // The files every row may read, made once by the tool itself.
  static void SetUpTestSuite() {
    data_ = new FaultFolder("cli_faults_data");
    const std::string stm = data_->File("r.stm");
    const std::string command = std::string("QT_QPA_PLATFORM=offscreen '") + KELVANE_CLI_PROGRAM +
                                "' pages '48x48x130 (1000 gal Round)' -o '" + stm + "' >&2";
    ASSERT_EQ(std::system(command.c_str()), 0);
    test::WriteFileBytes(data_->File("bad.emf"), std::vector<std::uint8_t>(200, 'x'));
  }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }
  static FaultFolder* data_;
};

FaultFolder* CliFaults::data_ = nullptr;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

TEST_F(CliFaults, EachEdgeEndsAsItShould) {
  const bool root = FaultFolder::Root();
  for (const FaultCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const bool needsRoot = c.fullDisk || c.to == Out::FullDevice;
    if (needsRoot && !root) continue;  // tmpfs mounts and device nodes: root only
    // A limit of memory or descriptors leaves a sanitizer's runtime no room.
    if (Sanitized && c.limit) continue;

    FaultFolder folder("cli_fault");
    FaultFolder tmp("cli_fault_tmp");
    FaultFolder home("cli_fault_home");  // for what fontconfig keeps
    if (c.fullDisk) {
      ASSERT_TRUE(folder.Mount(1 << 20));
    }
    const std::map<std::string, std::string> words = {{"{dir}", folder.Path()},
                                                      {"{data}", data_->Path()}};
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(Replace(arg, words));

    std::vector<std::uint8_t> old;
    if (!c.kept.empty()) {
      old = std::vector<std::uint8_t>(3000, 'k');
      test::WriteFileBytes(folder.File(c.kept), old);
    }
    int outFd = -1;
    if (c.to == Out::File) {
      outFd = ::open(folder.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } else if (c.to == Out::FullDevice) {
      const std::string device = folder.File("full");
      ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << std::strerror(errno);
      outFd = ::open(device.c_str(), O_WRONLY | O_CLOEXEC);
    }
    if (c.fullDisk) folder.Fill();
    const std::set<std::string> before = folder.Names();

    FaultCase run = c;
    for (std::string& change : run.env) change = Replace(change, words);
    const Ended ended = RunChild(c, args, ChildEnvironment(run, home.Path(), tmp.Path()), outFd);
    if (outFd >= 0) ::close(outFd);

    if (c.endSignal != 0) {
      EXPECT_EQ(ended.signal, c.endSignal) << "status " << ended.status << "\n" << ended.err;
    } else {
      EXPECT_EQ(ended.signal, 0) << ended.err;
      EXPECT_EQ(ended.status, c.status) << ended.err;
    }
    EXPECT_NE(ended.err.find(Replace(c.err, words)), std::string::npos) << ended.err;
    for (const std::string& absent : c.errNot) {
      EXPECT_EQ(ended.err.find(absent), std::string::npos) << ended.err;
    }
    EXPECT_NE(ended.out.find(Replace(c.printed, words)), std::string::npos) << ended.out;
    if (!c.kept.empty()) {
      EXPECT_EQ(test::FileBytes(folder.File(c.kept)), old);
    }
    std::set<std::string> after = folder.Names();
    if (!c.made.empty()) {
      EXPECT_EQ(after.erase(c.made), 1u) << c.made << " was not made";
    }
    EXPECT_EQ(after, before) << "nothing but what the run makes appears beside it";
    EXPECT_TRUE(tmp.Names().empty()) << "nothing is left in the tool's TMPDIR";
  }
}

}  // namespace
}  // namespace kelvane
