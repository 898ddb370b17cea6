// SPDX-License-Identifier: MIT
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"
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
  kelvane::SetNumberSettings(kelvane::NumberSettingsFromLocale());
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return kelvane::RunCli(args, std::cout, std::cerr);
  } catch (const kelvane::Interrupted& interrupted) {
    // What the signal interrupted has been undone on the way here.
    kelvane::EndWithSignal(interrupted.Signal());
  }
}
