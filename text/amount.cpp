// SPDX-License-Identifier: MIT
#include "text/amount.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "text/mixed_number.h"
#include "text/number_settings.h"

namespace kelvane {

// Chooses how to read a typed amount by its slash and blanks. Without a slash the whole text is
// one number; a slash with a blank goes to MixedNumber; a slash alone divides the two sides, so
// 1/4 gives 0.25.
std::optional<double> ParseAmount(const std::string& text) {
  const auto number = [](std::string_view part) -> std::optional<double> {
    std::string plain(part);
    std::replace(plain.begin(), plain.end(), CurrentNumberSettings().decimalSeparator, '.');
    double value = 0;
    const char* end = plain.data() + plain.size();
    const auto [stop, error] = std::from_chars(plain.data(), end, value);
    // from_chars stops at the first character it cannot use, so 12x leaves stop short of end and
    // yields nothing.
    if (error != std::errc() || stop != end || plain.empty() || !std::isfinite(value)) {
      return std::nullopt;
    }
    return value;
  };
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return number(text);
  if (text.find(' ') != std::string::npos) return MixedNumber(text);
  const auto over = number(std::string_view(text).substr(0, slash));
  const auto under = number(std::string_view(text).substr(slash + 1));
  if (!over || !under || *under == 0) return std::nullopt;
  return *over / *under;
}

}  // namespace kelvane
