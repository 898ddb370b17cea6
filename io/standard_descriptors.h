// SPDX-License-Identifier: MIT
#pragma once

namespace kelvane {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed when the
// program starts, so that no file the program opens later takes one of their
// numbers (a spool on descriptor 2 would receive the error messages). Which
// ones were closed is remembered. Called first thing in main.
void ReserveStandardDescriptors();

// Whether descriptor `fd` (0, 1 or 2) was closed when the program started:
// output meant for it fails with "Bad file descriptor" rather than vanishing
// into the /dev/null that holds its place.
bool ClosedAtStart(int fd);

}  // namespace kelvane
