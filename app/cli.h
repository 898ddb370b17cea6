// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kelvane {

// kelvane3-cli: args excludes the program name. Returns the exit status: 0 done,
// 1 an error (its message on err), 2 a usage error (the usage on err).
// `errTerminal` says that err is a terminal: the progress of printing is then
// one line written over in place.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool errTerminal = false);

}  // namespace kelvane
