// SPDX-License-Identifier: MIT
#include "io/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kelvane {

namespace {

// Written once, before the program starts any thread; only read after.
bool closedAtStart[3] = {false, false, false};

// Something to hold a closed descriptor's number: /dev/null, or where there is
// none (a bare chroot), the root folder opened as a path only, on which every
// read and write fails with "Bad file descriptor".
int Placeholder() {
  const int null = ::open("/dev/null", O_RDWR | O_NOCTTY);
  if (null >= 0) return null;
  return ::open("/", O_PATH | O_DIRECTORY);
}

}  // namespace

void ReserveStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closedAtStart[fd] = true;
    // open() takes the lowest free number, which is this one: the lower ones
    // are open or were reserved by the turns before.
    const int holder = Placeholder();
    if (holder >= 0 && holder != fd) {
      ::dup2(holder, fd);
      ::close(holder);
    }
  }
}

bool ClosedAtStart(int fd) { return fd >= 0 && fd <= 2 && closedAtStart[fd]; }

}  // namespace kelvane
