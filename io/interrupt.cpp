// SPDX-License-Identifier: MIT
#include "io/interrupt.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <exception>
#include <mutex>

namespace kelvane {

namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The watched files. A slot is filled by the thread that claims it and read
// by the signal handler, which takes only slots marked Ready and marks them
// Removing before it reads the name: a slot being removed is never given back,
// so the handler (on any thread) never sees a name half written or a folder
// descriptor closed under it. Everything the handler calls is
// async-signal-safe, and every atomic here is lock-free.
enum SlotState : int { Free = 0, Claimed = 1, Ready = 2, Removing = 3 };
struct Slot {
  std::atomic<int> state{Free};
  int dirFd = AT_FDCWD;
  char name[PATH_MAX];
};
constexpr int SlotCount = 32;
Slot slots[SlotCount];
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<int> deferrals{0};
std::atomic<int> pending{0};  // the signal noted during a deferral, 0 for none

void RemoveWatched() {
  for (Slot& slot : slots) {
    int expected = Ready;
    if (slot.state.compare_exchange_strong(expected, Removing)) {
      ::unlinkat(slot.dirFd, slot.name, 0);
    }
  }
}

void OnSignal(int signal) {
  const int savedErrno = errno;
  // The first signal of a deferral is noted, whichever thread takes it; any
  // other ends the program. Two signals at once on two threads: one is noted,
  // the other ends it.
  int none = 0;
  if (deferrals.load() > 0 && pending.compare_exchange_strong(none, signal)) {
    errno = savedErrno;
    return;
  }
  EndWithSignal(signal);
}

int Claim(int dirFd, const std::string& name) {
  if (name.empty() || name.size() >= PATH_MAX) return -1;
  for (int k = 0; k < SlotCount; ++k) {
    int expected = Free;
    if (!slots[k].state.compare_exchange_strong(expected, Claimed)) continue;
    slots[k].dirFd = dirFd;
    ::memcpy(slots[k].name, name.c_str(), name.size() + 1);
    slots[k].state.store(Ready);
    return k;
  }
  return -1;
}

}  // namespace

void InstallInterruptHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : EndingSignals) sigaddset(&action.sa_mask, signal);
    // No SA_RESTART: a blocking call returns EINTR, so that work in a
    // deferral reaches its next check soon.
    action.sa_flags = 0;
    for (int signal : EndingSignals) {
      struct sigaction old {};
      // A signal the caller ignores (nohup, a shell's background job) stays
      // ignored.
      if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
      ::sigaction(signal, &action, nullptr);
    }
  });
}

RemovedOnSignal::RemovedOnSignal(int dirFd, const std::string& name)
    : slot_(Claim(dirFd, name)) {}

RemovedOnSignal::RemovedOnSignal(const std::string& path) : RemovedOnSignal(AT_FDCWD, path) {}

RemovedOnSignal::~RemovedOnSignal() {
  if (slot_ < 0) return;
  int expected = Ready;
  if (slots[slot_].state.compare_exchange_strong(expected, Free)) return;
  // A handler on another thread is removing the file and ending the program:
  // the folder descriptor the caller closes next must outlive its unlinkat.
  for (;;) ::pause();
}

InterruptDeferral::InterruptDeferral() : exceptions_(std::uncaught_exceptions()) {
  deferrals.fetch_add(1);
}

InterruptDeferral::~InterruptDeferral() {
  // A signal noted in deferrals that ended without an exception (the work was
  // done, nothing to undo) ends the program now, as it would have at once;
  // while one unwinds, it stays noted for main.
  if (deferrals.fetch_sub(1) == 1 && std::uncaught_exceptions() == exceptions_) {
    if (const int signal = pending.load(); signal != 0) EndWithSignal(signal);
  }
}

void ThrowIfInterrupted() {
  if (const int signal = pending.load(); signal != 0) throw Interrupted(signal);
}

void EndWithSignal(int signal) {
  RemoveWatched();
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  // A signal whose default is to go on (none of ours): end as the shell would
  // report it.
  ::_exit(128 + signal);
}

void EndWithStatus(int status) {
  RemoveWatched();
  ::_exit(status);
}

}  // namespace kelvane
