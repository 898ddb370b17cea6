// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "tests/print/support/cups_fixture.h"

namespace kelvane::test {

// A fault of the print system that keeps a job from being handed over: put in
// place before the job ends, mended after.
struct CupsFault {
  const char* name;
  void (*make)(CupsPdfQueue&);
  void (*mend)(CupsPdfQueue&);
  // What follows "Cannot print on QUEUE: " in the error.
  const char* reason;
};

inline const CupsFault CupsFaults[] = {
    {"scheduler stopped", [](CupsPdfQueue& q) { q.StopScheduler(); },
     [](CupsPdfQueue& q) { q.StartScheduler(); },
     "the print system (CUPS) is not running or cannot be reached"},
    {"queue rejecting jobs", [](CupsPdfQueue& q) { q.Reject(); }, [](CupsPdfQueue& q) { q.Accept(); },
     "the queue is rejecting jobs"},
    {"queue rejecting jobs for a reason", [](CupsPdfQueue& q) { q.Reject("Out of toner"); },
     [](CupsPdfQueue& q) { q.Accept(); }, "the queue is rejecting jobs (Out of toner)"},
    {"queue rejecting jobs and paused",
     [](CupsPdfQueue& q) {
       q.Pause();
       q.Reject();
     },
     [](CupsPdfQueue& q) {
       q.Accept();
       q.Resume();
     },
     "the queue is rejecting jobs and is paused"},
};

inline std::string CannotPrint(const CupsFault& fault) {
  return std::string("Cannot print on ") + CupsPdfQueue::Name + ": " + fault.reason;
}

}  // namespace kelvane::test
