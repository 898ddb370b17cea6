// SPDX-License-Identifier: MIT
#include "io/file_error.h"

#include <cstring>

#include "text/error.h"

namespace kelvane {

// Words file failures and throws them as Error: the errno overload turns its number into text and
// passes it to the string overload, which quotes the name through QuotedName.
std::string QuotedName(const std::string& name) {
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted.append(1, '"').append(name).append(1, '"');
  return quoted;
}

void ThrowFileError(const char* verb, const std::string& name, const std::string& reason) {
  std::string message = "Cannot ";
  message.append(verb).append(" file ").append(QuotedName(name)).append(". ").append(reason);
  throw Error(message);
}

void ThrowFileError(const char* verb, const std::string& name, int error) {
  // The number was passed by value, so building strings here cannot disturb it as it could errno
  // itself.
  ThrowFileError(verb, name, std::string(std::strerror(error)));
}

}  // namespace kelvane
