#pragma once

#include <set>
#include <string>
#include <vector>

namespace kelvane::test {

// A CUPS scheduler with a cups-pdf queue for the tests of one program. It
// starts cupsd only when none runs, adds the queue only when it is missing,
// never touches the default printer, and on destruction undoes what it did:
// removes the PDFs it saw appear, the queue it added, and stops the cupsd it
// started (by its pid). Construction throws std::runtime_error saying what
// could not be set up.
class CupsPdfQueue {
 public:
  static constexpr const char* Name = "KelvaneTestPDF";

  CupsPdfQueue();
  ~CupsPdfQueue();
  CupsPdfQueue(const CupsPdfQueue&) = delete;
  CupsPdfQueue& operator=(const CupsPdfQueue&) = delete;

  // The PDF files cups-pdf has written for this user so far.
  std::set<std::string> OutputFiles() const;
  // Waits (30 s at most) for job `jobId` to complete and for a PDF not in
  // `before` to appear; returns its path. Throws std::runtime_error on timeout.
  std::string WaitForOutput(int jobId, const std::set<std::string>& before);
  // The ids of the queue's completed jobs.
  std::vector<int> CompletedJobs() const;
  // The title of a job of the queue, completed or not.
  std::string JobTitle(int jobId) const;

  // Runs lpadmin on the queue with these options.
  void Administer(const std::string& options);
  // Makes the queue refuse jobs, or take them again.
  void Reject();
  void Accept();

 private:
  void StartScheduler();
  void StopScheduler();

  int cupsdPid_ = 0;
  bool madeRunFolder_ = false;
  bool addedQueue_ = false;
  std::vector<std::string> outputFolders_;
  std::vector<bool> outputFolderExisted_;
  std::set<std::string> seenOutput_;
};

}  // namespace kelvane::test
