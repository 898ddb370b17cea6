// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/cli_output.h"
#include "qt/gui_application.h"
#include "io/interrupt.h"
#include "io/output_file.h"
#include "io/standard_descriptors.h"
#include "text/number_settings.h"

int main(int argc, char** argv) {
  // Before anything opens a file: none may take the number of a closed
  // standard descriptor.
  kelvane::ReserveStandardDescriptors();
  kelvane::InstallInterruptHandlers();
  kelvane::IgnoreFileSizeSignal();
  kelvane::PrefixQtMessages("kelvane3-cli");
  kelvane::SetNumberSettings(kelvane::NumberSettingsFromLocale());
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Standard output through a buffer of our own whose every write is checked;
  // one closed at the start fails as it would have had it stayed closed.
  kelvane::DescriptorOutput output(STDOUT_FILENO, kelvane::ClosedAtStart(STDOUT_FILENO) ? EBADF : 0);
  std::ostream out(&output);
  // What the tool said on standard output comes before a message after it, on
  // a terminal both go to. The tie is undone before `out` goes: the streams'
  // own clean-up at exit flushes what standard error is tied to.
  struct TiedToOut {
    explicit TiedToOut(std::ostream& out) { std::cerr.tie(&out); }
    ~TiedToOut() { std::cerr.tie(nullptr); }
  } tied(out);
  try {
    int status = kelvane::RunCli(args, out, std::cerr, ::isatty(STDERR_FILENO) == 1);
    // A signal noted while an error was unwinding ends the run now, by itself.
    kelvane::ThrowIfInterrupted();
    if (const int failure = output.Close()) {
      std::cerr << "kelvane3-cli: cannot write standard output: " << std::strerror(failure) << '\n';
      // A usage error or a failed work keeps its own status.
      if (status == 0) status = 1;
    }
    return status;
  } catch (const kelvane::Interrupted& interrupted) {
    // What the signal interrupted has been undone on the way here.
    kelvane::EndWithSignal(interrupted.Signal());
  }
}
