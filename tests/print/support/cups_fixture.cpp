// SPDX-License-Identifier: MIT
#include "tests/print/support/cups_fixture.h"

#include <cups/cups.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace kelvane::test {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto SchedulerTimeout = std::chrono::seconds(10);
constexpr auto OutputTimeout = std::chrono::seconds(30);
constexpr auto PollInterval = std::chrono::milliseconds(50);

constexpr const char* Cupsd = "/usr/sbin/cupsd";
constexpr const char* SystemServerBin = "/usr/lib/cups";
// The cups-pdf driver's PPD: a PostScript printer of 300 dpi, Letter and A4,
// without unprintable margins.
constexpr const char* Ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
constexpr const char* Ghostscript = "/usr/bin/gs";
constexpr const char* Backend = "kelvanepdf";

// The administration tools live in /usr/sbin, which a CI PATH may lack.
std::string Tool(const std::string& name) {
  const fs::path sbin = fs::path("/usr/sbin") / name;
  return fs::exists(sbin) ? sbin.string() : name;
}

// The backend the queue prints through. Its device URI names the output
// folder (kelvanepdf:/folder); each job's PostScript becomes job-ID.pdf
// there, written under another name first so that a file that shows up is
// whole. Run without arguments it lists its device, as CUPS asks backends.
// Mode 0700 makes a root scheduler run it as root rather than as its user,
// so the output folder needs no permissions for anyone else.
constexpr const char* BackendScript = R"(#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct kelvanepdf "Unknown" "Kelvane test PDF output"'
  exit 0
fi
out=${DEVICE_URI#kelvanepdf:}
part="$out/.job-$1.part"
if [ -n "$6" ]; then exec <"$6"; fi
/usr/bin/gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile="$part" - >&2 || exit 1
exec mv "$part" "$out/job-$1.pdf"
)";

void WriteFile(const fs::path& path, const std::string& text, fs::perms mode) {
  std::ofstream file(path, std::ios::trunc);
  file << text;
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path.string());
  fs::permissions(path, mode);
}

// The name of this process's group: the scheduler's administrators.
std::string GroupName() {
  const group* own = getgrgid(getgid());
  return own != nullptr ? own->gr_name : "root";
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

struct JobSeen {
  int id;
  ipp_jstate_t state;
  std::string title;
};

std::vector<JobSeen> Jobs(int which) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, CupsPdfQueue::Name, 0, which);
  std::vector<JobSeen> seen;
  for (int i = 0; i < count; ++i) {
    seen.push_back({jobs[i].id, jobs[i].state, jobs[i].title != nullptr ? jobs[i].title : ""});
  }
  cupsFreeJobs(count, jobs);
  return seen;
}

std::vector<int> Ids(const std::vector<JobSeen>& jobs) {
  std::vector<int> ids;
  for (const JobSeen& job : jobs) ids.push_back(job.id);
  return ids;
}

}  // namespace

CupsPdfQueue::CupsPdfQueue() : root_(folder_.Path()) {
  for (const char* needed : {Cupsd, Ppd, Ghostscript}) {
    if (!fs::exists(needed)) {
      throw CupsUnavailable(std::string(needed) + " is missing (cups, printer-driver-cups-pdf: see scripts/setup)");
    }
  }
  socket_ = root_ + "/cups.sock";
  out_ = root_ + "/out";
  // Before any libcups call: libcups reads where its server and settings are
  // once. cupsSetServer points a process that already asked elsewhere here.
  environment_.push_back(std::make_unique<EnvGuard>("CUPS_SERVER", socket_.c_str()));
  environment_.push_back(std::make_unique<EnvGuard>("CUPS_SERVERROOT", (root_ + "/etc").c_str()));
  // lpoptions keeps a user's choices in ~/.cups/lpoptions, which every libcups
  // client of that user reads for a queue of that name: another test program's
  // scheduler, or the user's own programs. A home of this folder's keeps them
  // apart.
  environment_.push_back(std::make_unique<EnvGuard>("HOME", root_.c_str()));
  cupsSetServer(socket_.c_str());

  WriteConfiguration();
  StartScheduler();
  try {
    Run(Tool("lpadmin") + " -p " + Name + " -E -v " + ShellQuote(std::string(Backend) + ":" + out_) +
        " -P " + Ppd + " -o PageSize=Letter -o printer-is-shared=false 2>&1");
  } catch (const std::runtime_error& error) {
    StopScheduler();
    throw std::runtime_error(std::string(error.what()) + "\nthe scheduler's log says:\n" + LogTail());
  }
}

CupsPdfQueue::~CupsPdfQueue() {
  StopScheduler();
  cupsSetServer(nullptr);
}

void CupsPdfQueue::WriteConfiguration() {
  // The scheduler's filters run as its user (lp for a root scheduler) and
  // must reach the spool inside this folder.
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  for (const char* sub : {"etc", "spool", "spool/tmp", "cache", "state", "log", "out", "bin/backend"}) {
    fs::create_directories(root_ + "/" + sub);
  }
  // The system's filters and helper programs, and this queue's backend in
  // place of the system's.
  for (const char* sub : {"filter", "daemon", "cgi-bin", "monitor", "notifier", "driver"}) {
    const fs::path system = fs::path(SystemServerBin) / sub;
    if (fs::exists(system)) fs::create_directory_symlink(system, root_ + "/bin/" + sub);
  }
  WriteFile(root_ + "/bin/backend/" + Backend, BackendScript, fs::perms::owner_all);

  std::ostringstream files;
  files << "ServerRoot " << root_ << "/etc\n"
        << "ServerBin " << root_ << "/bin\n"
        << "RequestRoot " << root_ << "/spool\n"
        << "TempDir " << root_ << "/spool/tmp\n"
        << "CacheDir " << root_ << "/cache\n"
        << "StateDir " << root_ << "/state\n"
        << "AccessLog " << root_ << "/log/access_log\n"
        << "ErrorLog " << root_ << "/log/error_log\n"
        << "PageLog " << root_ << "/log/page_log\n"
        << "Printcap " << root_ << "/state/printcap\n"
        << "SystemGroup " << GroupName() << "\n";
  WriteFile(root_ + "/etc/cups-files.conf", files.str(), fs::perms::owner_read | fs::perms::owner_write);
  WriteSchedulerConfiguration();
}

void CupsPdfQueue::WriteSchedulerConfiguration() {
  // One listener, the socket; no sharing or browsing; every operation allowed
  // to whoever reaches the socket (only this folder's owner can). Changes are
  // written at once so that a restarted scheduler finds the queue as it was.
  std::ostringstream conf;
  conf << "Listen " << socket_ << "\n"
       << "Browsing No\n"
       << "WebInterface No\n"
       << "LogLevel info\n"
       << "DirtyCleanInterval 0\n";
  if (maxRequestSize_ != 0) conf << "MaxRequestSize " << maxRequestSize_ << "\n";
  conf
       << "<Policy default>\n"
       << "  <Limit All>\n"
       << "    Order deny,allow\n"
       << "  </Limit>\n"
       << "</Policy>\n";
  WriteFile(root_ + "/etc/cupsd.conf", conf.str(), fs::perms::owner_read | fs::perms::owner_write);
}

void CupsPdfQueue::StartScheduler() {
  if (cupsdPid_ != 0) return;
  const std::string conf = root_ + "/etc/cupsd.conf";
  const std::string files = root_ + "/etc/cups-files.conf";
  char* argv[] = {const_cast<char*>(Cupsd), const_cast<char*>("-f"),
                  const_cast<char*>("-c"),  const_cast<char*>(conf.c_str()),
                  const_cast<char*>("-s"),  const_cast<char*>(files.c_str()),
                  nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, Cupsd, nullptr, nullptr, argv, environ) != 0) {
    throw CupsUnavailable(std::string("cannot start ") + Cupsd);
  }
  cupsdPid_ = pid;
  const auto deadline = Clock::now() + SchedulerTimeout;
  while (!SchedulerRuns()) {
    int status = 0;
    if (waitpid(cupsdPid_, &status, WNOHANG) == cupsdPid_) {
      cupsdPid_ = 0;
      throw CupsUnavailable("cupsd stopped at once; its log says:\n" + LogTail());
    }
    if (Clock::now() > deadline) {
      StopScheduler();
      throw CupsUnavailable("cupsd did not come up within 10 s; its log says:\n" + LogTail());
    }
    std::this_thread::sleep_for(PollInterval);
  }
}

void CupsPdfQueue::StopScheduler() {
  if (cupsdPid_ == 0) return;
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

void CupsPdfQueue::LimitRequestSize(long bytes) {
  StopScheduler();
  maxRequestSize_ = bytes;
  WriteSchedulerConfiguration();
  StartScheduler();
}

std::string CupsPdfQueue::SpoolFolder() const { return root_ + "/spool"; }

std::string CupsPdfQueue::LogTail() const {
  std::ifstream log(root_ + "/log/error_log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  const std::size_t from = lines.size() > 20 ? lines.size() - 20 : 0;
  std::string tail;
  for (std::size_t i = from; i < lines.size(); ++i) tail += lines[i] + "\n";
  return tail;
}

std::set<std::string> CupsPdfQueue::OutputFiles() const {
  std::set<std::string> files;
  std::error_code error;
  for (fs::directory_iterator it(out_, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() == ".pdf") files.insert(it->path().string());
  }
  return files;
}

std::vector<int> CupsPdfQueue::CompletedJobs() const { return Ids(Jobs(CUPS_WHICHJOBS_COMPLETED)); }

std::vector<int> CupsPdfQueue::PendingJobs() const { return Ids(Jobs(CUPS_WHICHJOBS_ACTIVE)); }

int CupsPdfQueue::JobCopies(int jobId) const {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(jobId);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "copies");
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  int copies = 0;
  if (response != nullptr) {
    if (ipp_attribute_t* attr = ippFindAttribute(response, "copies", IPP_TAG_INTEGER)) {
      copies = ippGetInteger(attr, 0);
    }
    ippDelete(response);
  }
  return copies;
}

std::string CupsPdfQueue::JobTitle(int jobId) const {
  for (const JobSeen& job : Jobs(CUPS_WHICHJOBS_ALL)) {
    if (job.id == jobId) return job.title;
  }
  return "";
}

std::string CupsPdfQueue::WaitForOutput(int jobId) const {
  const std::string pdf = out_ + "/job-" + std::to_string(jobId) + ".pdf";
  const auto deadline = Clock::now() + OutputTimeout;
  for (;;) {
    for (const JobSeen& job : Jobs(CUPS_WHICHJOBS_ALL)) {
      if (job.id != jobId) continue;
      if (job.state == IPP_JSTATE_COMPLETED && fs::exists(pdf)) return pdf;
      if (job.state == IPP_JSTATE_ABORTED || job.state == IPP_JSTATE_CANCELED) {
        throw std::runtime_error("job " + std::to_string(jobId) + " of " + Name +
                                 " failed; the scheduler's log says:\n" + LogTail());
      }
    }
    if (Clock::now() > deadline) {
      throw std::runtime_error("job " + std::to_string(jobId) + " of " + Name +
                               " made no PDF within 30 s; the scheduler's log says:\n" + LogTail());
    }
    std::this_thread::sleep_for(PollInterval);
  }
}

void CupsPdfQueue::Administer(const std::string& options) {
  Run(Tool("lpadmin") + " -p " + Name + " " + options + " 2>&1");
}

void CupsPdfQueue::Reject(const std::string& reason) {
  Run(Tool("cupsreject") + (reason.empty() ? "" : " -r " + ShellQuote(reason)) + " " + Name + " 2>&1");
}
void CupsPdfQueue::Accept() { Run(Tool("cupsaccept") + " " + Name + " 2>&1"); }

void CupsPdfQueue::Pause(const std::string& reason) {
  Run(Tool("cupsdisable") + (reason.empty() ? "" : " -r " + ShellQuote(reason)) + " " + Name + " 2>&1");
}
void CupsPdfQueue::Resume() { Run(Tool("cupsenable") + " " + Name + " 2>&1"); }

}  // namespace kelvane::test
