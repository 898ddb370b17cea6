// SPDX-License-Identifier: MIT
#include "text/number_format.h"

#include <cmath>
#include <cstdlib>

#include "text/chars.h"
#include "text/number_settings.h"

namespace kelvane {

namespace {

// Places the separator in a bare digit string without sign; pointAfter counts the digits that
// stand before it.
std::string Decimal(std::string_view digits, int pointAfter) {
  // digits "425", pointAfter 2 -> "42.5"; pointAfter <= 0 gives leading zeros.
  std::string out;
  const char separator = CurrentNumberSettings().decimalSeparator;
  // For 0.005 the digits are "5" and pointAfter is -2: "0.", two zeros, then "5".
  if (pointAfter <= 0) {
    out = "0";
    out += separator;
    out.append(static_cast<std::size_t>(-pointAfter), '0');
    out += digits;
    return out;
  }
  const auto whole = static_cast<std::size_t>(pointAfter);
  // Digits that end before the separator are filled up with zeros and get no separator: "15" with
  // pointAfter 4 gives "1500".
  if (digits.size() <= whole) {
    out = digits;
    out.append(whole - digits.size(), '0');
    return out;
  }
  out = digits.substr(0, whole);
  out += separator;
  out += digits.substr(whole);
  return out;
}

}  // namespace

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Negative zero equals 0 too, so it leaves here without a minus.
  if (value == 0) return "0";

  // d.dddddddddddddde±x, already rounded to 15 significant digits.
  const std::string scientific = ToChars(value, std::chars_format::scientific, 14);
  const std::string_view text(scientific);
  const bool negative = text.front() == '-';
  const std::size_t mantissaStart = negative ? 1 : 0;
  const std::size_t ePos = text.find('e');
  std::string digits;
  for (std::size_t i = mantissaStart; i < ePos; ++i) {
    if (text[i] != '.') digits += text[i];
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // atoi takes the sign and leading zeros of the exponent: "+02" is 2, "-06" is -6.
  const int exponent = std::atoi(std::string(text.substr(ePos + 1)).c_str());

  std::string out = negative ? "-" : "";
  // The exponent is that of the rounded digits, so 999999999999999.9 becomes "1E15" and not
  // sixteen plain digits.
  if (exponent >= 15 || exponent < -5) {
    out += Decimal(digits, 1);
    out += 'E';
    out += std::to_string(exponent);
  } else {
    out += Decimal(digits, exponent + 1);
  }
  return out;
}

std::string FormatOneDecimal(double value) {
  if (!std::isfinite(value)) return FloatToStr(value);
  const char separator = CurrentNumberSettings().decimalSeparator;
  if (std::fabs(value) >= 1e15) {
    // No fractional bits are left at this size: the fixed form is exact.
    std::string out = ToChars(value, std::chars_format::fixed, 1);
    // One fixed decimal puts the point second from the end.
    out[out.size() - 2] = separator;
    return out;
  }
  // value × 10 needs at most 57 bits: exact in extended precision, so roundl
  // sees the exact half-way cases.
  const long double tenths = std::roundl(static_cast<long double>(value) * 10.0L);
  const auto scaled = static_cast<long long>(tenths);
  const long long magnitude = std::llabs(scaled);
  // The sign comes from the rounded tenths, not from value: -0.04 rounds to no tenths and gives
  // "0.0" without a minus, while -3.25 gives -33 tenths and "-3.3".
  std::string out = scaled < 0 ? "-" : "";
  out += std::to_string(magnitude / 10);
  out += separator;
  out += static_cast<char>('0' + magnitude % 10);
  return out;
}

std::string FormatDepthCell(int depth) { return std::to_string(depth) + "\""; }

std::string FormatInchFraction(double inches) {
  constexpr long double Sixteenths = 16;
  if (!std::isfinite(inches) || std::fabs(inches) >= 1e15) return FloatToStr(inches) + "\"";
  // inches × 16 is exact in extended precision, so the half-way sixteenths
  // are seen as they are.
  const long double count = std::nearbyint(static_cast<long double>(inches) * Sixteenths);
  // The 1e15 limit above keeps the count of sixteenths well within a long long.
  const auto magnitude = static_cast<long long>(std::fabs(count));
  long long whole = magnitude / 16;
  long long numerator = magnitude % 16;
  long long denominator = 16;
  // 12.375 is 198 sixteenths: 12 whole and 6/16, halved once to 3/8. Halving is enough because 16
  // has no other prime factor; the zero test stops an endless loop, as 0 is even.
  while (numerator != 0 && numerator % 2 == 0) {
    numerator /= 2;
    denominator /= 2;
  }
  std::string out = count < 0 ? "-" : "";
  // A zero whole part is written only when there is no fraction, so the text is never empty.
  if (whole != 0 || numerator == 0) out += std::to_string(whole);
  if (numerator != 0) {
    if (whole != 0) out += ' ';
    out += std::to_string(numerator) + "/" + std::to_string(denominator);
  }
  return out + "\"";
}

std::string FormatGallonCell(std::int64_t gallons) {
  std::string digits = std::to_string(gallons);
  // The size test also keeps the unsigned subtraction from wrapping. Longer numbers are not cut:
  // 12345 gives "12345 ", one character wider.
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), ' ');
  return digits + " ";
}

}  // namespace kelvane
