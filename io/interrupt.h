// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>

#include <exception>
#include <string>

namespace kelvane {

// The signals that end a run early: SIGINT, SIGTERM, SIGHUP and SIGPIPE.
//
// On such a signal the program removes what is its own (the temporary file
// beside a target being written, a print spool), then ends with the signal's
// usual status (128 + n) as if it had not caught it; an old target is never
// touched. Work that only code unsafe in a signal handler can undo (a job
// created on the print system, which must be cancelled) runs inside an
// InterruptDeferral: a signal then is only noted, the next ThrowIfInterrupted()
// throws Interrupted, the unwinding undoes the work, and main ends the program
// with EndWithSignal().
//
// Installs the handlers; called once at the start of main.
void InstallInterruptHandlers();

// A file of ours, removed if one of those signals ends the program. Watching
// stops (the file is not removed) when the object goes.
class RemovedOnSignal {
 public:
  // `dirFd` names the folder `name` is in (AT_FDCWD for the current one) and
  // must stay open while the object lives.
  RemovedOnSignal(int dirFd, const std::string& name);
  explicit RemovedOnSignal(const std::string& path);
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  int slot_ = -1;  // -1: too many files watched at once; this one is not
};

// While one lives, a signal does not end the program at once; a second one
// does. A signal noted when the last one ends without an exception ends the
// program then.
class InterruptDeferral {
 public:
  InterruptDeferral();
  ~InterruptDeferral();
  InterruptDeferral(const InterruptDeferral&) = delete;
  InterruptDeferral& operator=(const InterruptDeferral&) = delete;

 private:
  int exceptions_;  // those in flight when it began: more at its end is an unwinding
};

// A signal arrived during an InterruptDeferral. Not an Error: no handler that
// reports errors may take it for one.
class Interrupted : public std::exception {
 public:
  explicit Interrupted(int signal) : signal_(signal) {}
  int Signal() const { return signal_; }
  const char* what() const noexcept override { return "Interrupted by a signal"; }

 private:
  int signal_;
};

// Throws Interrupted when a signal arrived during a deferral.
void ThrowIfInterrupted();

// Removes every watched file and ends the program by `signal`, with its
// default action.
[[noreturn]] void EndWithSignal(int signal);

// Removes every watched file and ends the program at once with `status`, for
// a library that would otherwise abort (Qt after a fatal message).
[[noreturn]] void EndWithStatus(int status);

}  // namespace kelvane
