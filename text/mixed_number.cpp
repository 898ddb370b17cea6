// SPDX-License-Identifier: MIT
#include "text/mixed_number.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "text/convert.h"

namespace kelvane {

namespace {

// Unsigned decimal digits and nothing else.
std::optional<double> WholeNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // The digit check comes first because from_chars alone would also take "1.5", "1e3", "-2" or
  // "inf".
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A run of digits too long for a double comes back as an out-of-range error and so counts as no
  // number.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

struct Fraction {
  double numerator;
  double denominator;
};

// Splits at the first slash, so "1/2/3" fails because "2/3" is not all digits. A zero denominator
// is refused here, which lets MixedNumber divide unchecked.
std::optional<Fraction> FractionOf(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto numerator = WholeNumber(text.substr(0, slash));
  const auto denominator = WholeNumber(text.substr(slash + 1));
  if (!numerator || !denominator || *denominator == 0) return std::nullopt;
  return Fraction{*numerator, *denominator};
}

}  // namespace

std::optional<double> MixedNumber(std::string_view text) {
  text = Trim(text);
  if (text.find('/') == std::string_view::npos) {
    // NaN can mark failure because no text converts to it.
    const double value = TextToFloatDef(text, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(value)) return std::nullopt;
    return value;
  }
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) {
    const auto fraction = FractionOf(text);
    if (!fraction) return std::nullopt;
    // Without a whole number an improper fraction is allowed: "9/8" gives 1.125.
    return fraction->numerator / fraction->denominator;
  }
  const auto whole = WholeNumber(text.substr(0, blank));
  // Trim left no blank at the end, so a character is always found and substr cannot throw.
  const std::size_t rest = text.find_first_not_of(' ', blank);
  const auto fraction = FractionOf(text.substr(rest));
  // After a whole number the fraction is what a stick's marks show: below one.
  if (!whole || !fraction || !(fraction->numerator < fraction->denominator)) return std::nullopt;
  return *whole + fraction->numerator / fraction->denominator;
}

}  // namespace kelvane
