#include "tests/print/support/cups_fixture.h"

#include <cups/cups.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/print/support/pdf_check.h"

extern char** environ;

namespace kelvane::test {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto SchedulerTimeout = std::chrono::seconds(10);
constexpr auto OutputTimeout = std::chrono::seconds(30);
constexpr auto PollInterval = std::chrono::milliseconds(50);

// The administration tools live in /usr/sbin, which a CI PATH may lack.
std::string Tool(const std::string& name) {
  const fs::path sbin = fs::path("/usr/sbin") / name;
  return fs::exists(sbin) ? sbin.string() : name;
}

bool SchedulerRuns() {
  int status = 0;
  FILE* pipe = popen("lpstat -r 2>&1", "r");
  if (pipe == nullptr) return false;
  char line[256] = {};
  const bool read = fgets(line, sizeof line, pipe) != nullptr;
  status = pclose(pipe);
  return read && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         std::string(line).find("scheduler is running") != std::string::npos;
}

std::string ErrorLogTail() {
  try {
    return Run("tail -n 20 /var/log/cups/error_log 2>/dev/null");
  } catch (const std::runtime_error& error) {
    return error.what();
  }
}

// The folders cups-pdf writes to for the user running the tests: its "Out"
// setting (${HOME} and ${USER} from the password file) and its folder for
// anonymous jobs.
std::vector<std::string> CupsPdfFolders() {
  std::string out = "${HOME}/PDF";
  std::string anonymous = "/var/spool/cups-pdf/ANONYMOUS";
  std::ifstream conf("/etc/cups/cups-pdf.conf");
  std::string line;
  while (std::getline(conf, line)) {
    if (line.rfind("Out ", 0) == 0) out = line.substr(4);
    if (line.rfind("AnonDirName ", 0) == 0) anonymous = line.substr(12);
  }
  const passwd* user = getpwuid(getuid());
  const std::string home = user != nullptr ? user->pw_dir : "/root";
  const std::string name = user != nullptr ? user->pw_name : "root";
  for (const auto& [key, value] : {std::pair{"${HOME}", home}, std::pair{"${USER}", name}}) {
    for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key)) {
      out.replace(at, std::string(key).size(), value);
    }
  }
  return {out, anonymous};
}

}  // namespace

CupsPdfQueue::CupsPdfQueue() {
  if (!fs::exists("/usr/lib/cups/backend/cups-pdf")) {
    throw std::runtime_error("cups-pdf is not installed (printer-driver-cups-pdf, see scripts/setup)");
  }
  outputFolders_ = CupsPdfFolders();
  for (const std::string& folder : outputFolders_) outputFolderExisted_.push_back(fs::exists(folder));
  if (!SchedulerRuns()) StartScheduler();

  const int exists = RunStatus("lpstat -p " + std::string(Name));
  if (exists != 0) {
    const std::string ppd = Run("lpinfo -m | grep -i 'cups-pdf.*_opt.ppd' | head -n 1 | cut -d' ' -f1");
    const std::string model = ppd.substr(0, ppd.find('\n'));
    if (model.empty()) {
      StopScheduler();
      throw std::runtime_error("CUPS lists no cups-pdf driver (lpinfo -m)");
    }
    try {
      Run(Tool("lpadmin") + " -p " + Name + " -E -v cups-pdf:/ -m " + ShellQuote(model) +
          " -o PageSize=Letter -o printer-is-shared=false 2>&1");
    } catch (const std::runtime_error&) {
      StopScheduler();
      throw;
    }
    addedQueue_ = true;
  }
  seenOutput_ = OutputFiles();
}

CupsPdfQueue::~CupsPdfQueue() {
  // Only the PDFs that appeared while this fixture ran.
  std::error_code ignored;
  for (const std::string& file : OutputFiles()) {
    if (!seenOutput_.contains(file)) fs::remove(file, ignored);
  }
  for (std::size_t i = 0; i < outputFolders_.size(); ++i) {
    if (!outputFolderExisted_[i] && fs::is_empty(outputFolders_[i], ignored)) {
      fs::remove(outputFolders_[i], ignored);
    }
  }
  if (addedQueue_) RunStatus(Tool("lpadmin") + " -x " + Name);
  StopScheduler();
}

void CupsPdfQueue::StartScheduler() {
  // cupsd listens on /run/cups/cups.sock.
  if (!fs::exists("/run/cups")) {
    fs::create_directories("/run/cups");
    madeRunFolder_ = true;
  }
  const std::string cupsd = Tool("cupsd");
  char* argv[] = {const_cast<char*>(cupsd.c_str()), const_cast<char*>("-f"), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, cupsd.c_str(), nullptr, nullptr, argv, environ) != 0) {
    throw std::runtime_error("cannot start " + cupsd);
  }
  cupsdPid_ = pid;
  const auto deadline = Clock::now() + SchedulerTimeout;
  while (!SchedulerRuns()) {
    int status = 0;
    if (waitpid(cupsdPid_, &status, WNOHANG) == cupsdPid_) {
      cupsdPid_ = 0;
      throw std::runtime_error("cupsd stopped at once; its log says:\n" + ErrorLogTail());
    }
    if (Clock::now() > deadline) {
      StopScheduler();
      throw std::runtime_error("cupsd did not come up within 10 s; its log says:\n" + ErrorLogTail());
    }
    std::this_thread::sleep_for(PollInterval);
  }
}

void CupsPdfQueue::StopScheduler() {
  if (cupsdPid_ != 0) {
    kill(cupsdPid_, SIGTERM);
    const auto deadline = Clock::now() + SchedulerTimeout;
    int status = 0;
    while (waitpid(cupsdPid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(cupsdPid_, SIGKILL);
        waitpid(cupsdPid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(PollInterval);
    }
    cupsdPid_ = 0;
  }
  if (madeRunFolder_) {
    std::error_code ignored;
    fs::remove_all("/run/cups", ignored);
    madeRunFolder_ = false;
  }
}

std::set<std::string> CupsPdfQueue::OutputFiles() const {
  std::set<std::string> files;
  for (const std::string& folder : outputFolders_) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      if (it->path().extension() == ".pdf") files.insert(it->path().string());
    }
  }
  return files;
}

std::vector<int> CupsPdfQueue::CompletedJobs() const {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, Name, 0, CUPS_WHICHJOBS_COMPLETED);
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(jobs[i].id);
  cupsFreeJobs(count, jobs);
  return ids;
}

std::string CupsPdfQueue::JobTitle(int jobId) const {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, Name, 0, CUPS_WHICHJOBS_ALL);
  std::string title;
  for (int i = 0; i < count; ++i) {
    if (jobs[i].id == jobId && jobs[i].title != nullptr) title = jobs[i].title;
  }
  cupsFreeJobs(count, jobs);
  return title;
}

std::string CupsPdfQueue::WaitForOutput(int jobId, const std::set<std::string>& before) {
  const auto deadline = Clock::now() + OutputTimeout;
  for (;;) {
    const std::vector<int> done = CompletedJobs();
    if (std::find(done.begin(), done.end(), jobId) != done.end()) {
      for (const std::string& file : OutputFiles()) {
        if (!before.contains(file)) return file;
      }
    }
    if (Clock::now() > deadline) {
      throw std::runtime_error("job " + std::to_string(jobId) + " of " + Name +
                               " made no PDF within 30 s; the CUPS log says:\n" + ErrorLogTail() +
                               "\n" + Run("tail -n 20 /var/log/cups/cups-pdf*_log 2>/dev/null || true"));
    }
    std::this_thread::sleep_for(PollInterval);
  }
}

void CupsPdfQueue::Administer(const std::string& options) {
  Run(Tool("lpadmin") + " -p " + Name + " " + options + " 2>&1");
}

void CupsPdfQueue::Reject() { Run(Tool("cupsreject") + " " + Name); }
void CupsPdfQueue::Accept() { Run(Tool("cupsaccept") + " " + Name); }

}  // namespace kelvane::test
