// SPDX-License-Identifier: MIT
#include "io/file_error.h"

#include <cstring>

#include "text/error.h"
#include "text/shown_text.h"

namespace kelvane {

namespace {
// A path the system takes is never longer (PATH_MAX): only a name that could
// never open is shortened.
constexpr std::size_t ShownNameLimit = 4096;
}  // namespace

std::string QuotedName(const std::string& name) {
  return '"' + ShownText(name, ShownNameLimit) + '"';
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
