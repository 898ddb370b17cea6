// SPDX-License-Identifier: MIT
#include "text/chars.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace kelvane {

namespace {

// Sign, 309 whole digits, point, and room for an exponent: more than the
// longest fixed, scientific or general form of a double before its decimals.
constexpr std::size_t WholeRoom = 330;

std::string Checked(std::string& buffer, std::to_chars_result result) {
  if (result.ec != std::errc()) {
    throw std::length_error("a number does not fit its buffer of " +
                            std::to_string(buffer.size()) + " characters");
  }
  buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
  return std::move(buffer);
}

}  // namespace

std::string ToChars(double value, std::chars_format format, int precision) {
  std::string buffer(WholeRoom + static_cast<std::size_t>(std::max(precision, 0)), '\0');
  return Checked(buffer, std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       format, precision));
}

std::string ToChars(double value) {
  std::string buffer(WholeRoom, '\0');
  return Checked(buffer, std::to_chars(buffer.data(), buffer.data() + buffer.size(), value));
}

}  // namespace kelvane
