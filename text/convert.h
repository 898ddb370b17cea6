// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace kelvane {

// Which characters a floating-point text may use as its decimal separator.
enum class Separators {
  User,           // the user's separator only
  UserAndPoint,   // the user's separator or a point
};

// Strict conversion of a decimal number: blanks before and after, an optional
// sign, digits with at most one decimal separator, an optional exponent ("E" or
// "e", optional sign, digits), nothing else. Throws ConvertError
// "'<text>' is not a valid floating point value", also when the value is beyond
// the range of a double; a value too small for a double is 0.
double StrToFloat(std::string_view text, Separators separators = Separators::User);

// Strict conversion of a whole number: leading blanks, an optional sign, decimal
// digits and nothing after them, within a signed 32-bit integer. Throws
// ConvertError "'<text>' is not a valid integer value".
int StrToInt(std::string_view text);

// The same conversion, returning fallback when StrToInt would throw.
int StrToIntDef(std::string_view text, int fallback);

// Removes from both ends every character whose code is at most that of the blank.
std::string_view Trim(std::string_view text);

// Trims the text, converts it strictly with the user's separator and returns
// fallback when that fails. Never throws.
double TextToFloatDef(std::string_view text, double fallback);

}  // namespace kelvane
