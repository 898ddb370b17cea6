// SPDX-License-Identifier: MIT
#include "text/convert.h"

#include <charconv>
#include <climits>
#include <optional>

#include "text/error.h"
#include "text/number_settings.h"

namespace kelvane {

namespace {

// Two parsers do the work here, and the public functions differ only in what they do when a parser
// returns nothing: throw ConvertError or hand back a fallback. ParseFloat rewrites its text with a
// point and lets from_chars compute the value, while ParseInt adds up the digits itself. The
// decimal separator is read from the current number settings at each floating-point conversion.
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

std::optional<double> ParseFloat(std::string_view text, Separators separators) {
  const char userSeparator = CurrentNumberSettings().decimalSeparator;
  const bool acceptPoint = separators == Separators::UserAndPoint;

  std::size_t i = 0;
  std::size_t end = text.size();
  while (i < end && text[i] == ' ') ++i;
  while (end > i && text[end - 1] == ' ') --end;

  // The number is rewritten in the C form that from_chars reads, which depends
  // on no locale.
  std::string plain;
  // from_chars takes no leading plus, so only a minus is carried over into plain.
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') plain += '-';
    ++i;
  }
  bool anyDigit = false;
  bool separatorSeen = false;
  // 123.4 gives 3 and 0.001 gives -2: whole digits count up from the first nonzero one, zeros
  // right after the separator count down.
  long long magnitude = 0;  // decimal position of the first significant digit
  bool significantSeen = false;
  for (; i < end; ++i) {
    const char ch = text[i];
    if (IsDigit(ch)) {
      plain += ch;
      anyDigit = true;
      if (ch != '0') significantSeen = true;
      if (!separatorSeen && significantSeen) ++magnitude;
      if (separatorSeen && !significantSeen) --magnitude;
    } else if (!separatorSeen && (ch == userSeparator || (acceptPoint && ch == '.'))) {
      plain += '.';
      separatorSeen = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return std::nullopt;

  long long exponent = 0;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
      negative = text[i] == '-';
      plain += text[i];
      ++i;
    }
    bool exponentDigit = false;
    for (; i < end && IsDigit(text[i]); ++i) {
      plain += text[i];
      exponentDigit = true;
      // Stops growing at six digits so that a long exponent cannot overflow; plain still receives
      // every digit.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (!exponentDigit) return std::nullopt;
    if (negative) exponent = -exponent;
  }
  // A second separator, a blank between digits or any other stray character ends the scan early
  // and is caught here.
  if (i != end) return std::nullopt;

  double value = 0;
  const char* first = plain.data();
  const char* last = first + plain.size();
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec == std::errc::result_out_of_range) {
    // from_chars reports too large and too small alike, so the decimal position decides: 1e-400
    // gives 1 - 400 = -399 and becomes zero with its sign kept, 1e400 gives 401 and fails.
    if (magnitude + exponent < 0) return plain[0] == '-' ? -0.0 : 0.0;
    return std::nullopt;
  }
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

std::optional<int> ParseInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long value = 0;
  bool anyDigit = false;
  bool inRange = true;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    anyDigit = true;
    value = value * 10 + (text[i] - '0');
    // Holding the value at 2147483648 keeps further digits from overflowing; inRange remembers
    // that the text was too large, since the held value, negated, would pass as INT_MIN.
    if (value > static_cast<long long>(INT_MAX) + 1) {
      inRange = false;
      value = static_cast<long long>(INT_MAX) + 1;
    }
  }
  if (negative) value = -value;
  // 2147483648 fails here but -2147483648 passes, because the sign is applied first. Trailing
  // blanks fail too, unlike in ParseFloat.
  if (!anyDigit || i != text.size() || !inRange || value > INT_MAX || value < INT_MIN) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

}  // namespace

double StrToFloat(std::string_view text, Separators separators) {
  if (const auto value = ParseFloat(text, separators)) return *value;
  throw ConvertError(std::string(text), " is not a valid floating point value");
}

int StrToInt(std::string_view text) {
  if (const auto value = ParseInt(text)) return *value;
  throw ConvertError(std::string(text), " is not a valid integer value");
}

int StrToIntDef(std::string_view text, int fallback) { return ParseInt(text).value_or(fallback); }

std::string_view Trim(std::string_view text) {
  std::size_t first = 0;
  std::size_t end = text.size();
  while (first < end && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (end > first && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(first, end - first);
}

double TextToFloatDef(std::string_view text, double fallback) {
  // Trimming first matters because ParseFloat itself skips only blanks, not tabs or line ends.
  return ParseFloat(Trim(text), Separators::User).value_or(fallback);
}

}  // namespace kelvane
