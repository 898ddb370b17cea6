// SPDX-License-Identifier: MIT
#include "io/interrupt.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <mutex>

namespace kelvane {

namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The watched files. A slot is written by the thread that claims it and read
// by the signal handler, which takes only slots marked Ready, so it never sees
// a name half written. Everything the handler calls is async-signal-safe.
enum SlotState : int { Free = 0, Claimed = 1, Ready = 2 };
struct Slot {
  std::atomic<int> state{Free};
  int dirFd = AT_FDCWD;
  char name[PATH_MAX];
};
constexpr int SlotCount = 32;
Slot slots[SlotCount];

std::atomic<int> deferrals{0};
volatile std::sig_atomic_t pending = 0;

void RemoveWatched() {
  for (Slot& slot : slots) {
    if (slot.state.load() == Ready) ::unlinkat(slot.dirFd, slot.name, 0);
  }
}

void OnSignal(int signal) {
  if (deferrals.load() > 0 && pending == 0) {
    pending = signal;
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
  if (slot_ >= 0) slots[slot_].state.store(Free);
}

InterruptDeferral::InterruptDeferral() { deferrals.fetch_add(1); }

InterruptDeferral::~InterruptDeferral() { deferrals.fetch_sub(1); }

void ThrowIfInterrupted() {
  if (pending != 0) throw Interrupted(pending);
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

}  // namespace kelvane
