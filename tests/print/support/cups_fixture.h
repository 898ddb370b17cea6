// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/print/support/pdf_check.h"

namespace kelvane::test {

// Thrown when no scheduler of its own can be run here: cupsd, the PDF queue's
// driver or Ghostscript is missing, or cupsd will not start.
class CupsUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A CUPS scheduler of the test program's own, with one queue that turns each
// job into a PDF in a folder of the test's own.
//
// Everything lives in a temporary folder: cupsd.conf and cups-files.conf
// (server root, spool, cache, state, logs, temporary files), the socket cupsd
// listens on (its only listener), a server-bin folder that borrows the
// system's filters and adds a backend of its own, and the output folder. The
// process is pointed at it (CUPS_SERVER, CUPS_SERVERROOT, so that lpadmin,
// lpstat and lpoptions run by the tests use it too), so the machine's print
// system, its queues, default printer and settings are neither used nor
// changed. The queue uses the cups-pdf driver's PPD (300 dpi, Letter, no
// unprintable margin): its PostScript is turned into PDF by Ghostscript, one
// file a job, named after the job.
//
// Construction throws CupsUnavailable when no scheduler can be run, and
// std::runtime_error saying what else could not be set up. Destruction stops
// the scheduler and removes the folder.
class CupsPdfQueue {
 public:
  static constexpr const char* Name = "KelvaneTestPDF";

  CupsPdfQueue();
  ~CupsPdfQueue();
  CupsPdfQueue(const CupsPdfQueue&) = delete;
  CupsPdfQueue& operator=(const CupsPdfQueue&) = delete;

  // The PDF files the queue has written so far.
  std::set<std::string> OutputFiles() const;
  // Waits (30 s at most) for job `jobId` to complete; returns the path of its
  // PDF. Throws std::runtime_error, with the scheduler's log, when the job
  // fails or does not complete in time.
  std::string WaitForOutput(int jobId) const;
  // The ids of the queue's completed jobs.
  std::vector<int> CompletedJobs() const;
  // The ids of the queue's jobs that wait to be printed.
  std::vector<int> PendingJobs() const;
  // The copies a job of the queue was given, 0 when the scheduler does not
  // say (a job given none has 1).
  int JobCopies(int jobId) const;
  // The title of a job of the queue, completed or not.
  std::string JobTitle(int jobId) const;

  // Runs lpadmin on the queue with these options.
  void Administer(const std::string& options);
  // Makes the queue refuse jobs (cupsreject), with the operator's reason when
  // not empty, or take them again.
  void Reject(const std::string& reason = "");
  void Accept();
  // Stops the queue, which still takes jobs and holds them (cupsdisable),
  // or starts it again.
  void Pause(const std::string& reason = "");
  void Resume();

  // Stops this scheduler (only this one, by its pid) and starts it again; the
  // queue and its state are kept in between.
  void StopScheduler();
  void StartScheduler();

  // Restarts the scheduler with this MaxRequestSize (0: none, as at first), so
  // that a larger document is refused with HTTP 413.
  void LimitRequestSize(long bytes);
  // The scheduler's spool folder (RequestRoot): a job's control file c* and
  // document d*, and in its tmp folder (TempDir) the body of a request
  // while it comes in.
  std::string SpoolFolder() const;

  // The last lines of the scheduler's error log.
  std::string LogTail() const;

 private:
  void WriteConfiguration();
  void WriteSchedulerConfiguration();

  TempFolder folder_;
  std::string root_;  // folder_'s path
  std::string socket_;
  std::string out_;
  int cupsdPid_ = 0;
  long maxRequestSize_ = 0;
  // The process's CUPS settings, put back on destruction.
  std::vector<std::unique_ptr<EnvGuard>> environment_;
};

}  // namespace kelvane::test
