// SPDX-License-Identifier: MIT
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "io/output_file.h"
#include "text/number_settings.h"

int main(int argc, char** argv) {
  kelvane::IgnoreFileSizeSignal();
  kelvane::SetNumberSettings(kelvane::NumberSettingsFromLocale());
  const std::vector<std::string> args(argv + 1, argv + argc);
  return kelvane::RunCli(args, std::cout, std::cerr);
}
