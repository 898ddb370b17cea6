// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <string>

namespace kelvane {

// A double as std::to_chars writes it (a point whatever the locale), into a
// buffer big enough for any double in any form: the fixed form of the largest
// double has 309 digits before the point. A conversion that fails anyway
// throws std::length_error rather than yield a cut-off number.
std::string ToChars(double value, std::chars_format format, int precision);

// The shortest form that reads back as the same double ("1e+32", "0.1").
std::string ToChars(double value);

}  // namespace kelvane
