// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace kelvane {

// "Cannot open file "NAME". No such file or directory": a failed file
// operation in the form the platform's file streams report it, with the
// system's own reason for errno `error`.
[[noreturn]] void ThrowFileError(const char* verb, const std::string& name, int error);

// The same with a reason of our own ("It is not a regular file").
[[noreturn]] void ThrowFileError(const char* verb, const std::string& name,
                                 const std::string& reason);

// The name in double quotes, as the messages show it: what does not print
// escaped (ShownText), so that a name with a control or an invisible character
// in it reads as it is.
std::string QuotedName(const std::string& name);

}  // namespace kelvane
