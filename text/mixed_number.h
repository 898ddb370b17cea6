// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

namespace kelvane {

// A number as a person reads it off a stick or a ticket: a decimal number in
// the user's separator, converted strictly as StrToFloat does ("17.19", "-1"),
// a fraction ("3/8"), or a whole number, blanks and a proper fraction
// ("17 3/16"). Blanks and control characters around the text are ignored; the
// parts of a fraction are unsigned whole numbers and its denominator is not 0.
// Nothing for any other text.
std::optional<double> MixedNumber(std::string_view text);

}  // namespace kelvane
