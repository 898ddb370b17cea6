// SPDX-License-Identifier: MIT
#include "io/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kelvane {

namespace {

bool closedAtStart[3] = {false, false, false};

}  // namespace

void ReserveStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free number, which is this one.
    const int null = ::open("/dev/null", O_RDWR | O_NOCTTY);
    if (null < 0) continue;
    if (null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
    closedAtStart[fd] = true;
  }
}

bool ClosedAtStart(int fd) { return fd >= 0 && fd <= 2 && closedAtStart[fd]; }

}  // namespace kelvane
