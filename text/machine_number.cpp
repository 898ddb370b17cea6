// SPDX-License-Identifier: MIT
#include "text/machine_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "text/chars.h"
#include "text/number_settings.h"

namespace kelvane {

std::string MachineNumber(double value, int decimals) {
  // to_chars never looks at the locale: the point is always a point.
  std::string number = decimals == RoundTrip ? ToChars(value)
                       : decimals < 0        ? ToChars(value, std::chars_format::general, 15)
                                             : ToChars(value, std::chars_format::fixed, decimals);
  if (decimals == GeneralDigits && std::isfinite(value)) {
    // Next to the largest doubles, 15 digits round up past them
    // (1.79769313486232e+308): the shortest exact form is a number a reader takes.
    double back = 0;
    const auto read = std::from_chars(number.data(), number.data() + number.size(), back);
    if (read.ec != std::errc()) number = ToChars(value);
  }
  if (number == "-0" || number.find_first_not_of("-0.") == std::string::npos) {
    // No negative zero in output: -0.00 is 0.00.
    if (!number.empty() && number[0] == '-') number.erase(0, 1);
  }
  return number;
}

std::string LocalNumber(double value, int decimals) {
  std::string number = MachineNumber(value, decimals);
  std::replace(number.begin(), number.end(), '.', CurrentNumberSettings().decimalSeparator);
  return number;
}

std::optional<double> ReadMachineNumber(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace kelvane
