// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvane {

// The `decimals` of a number written with up to 15 significant digits.
inline constexpr int GeneralDigits = -1;
// The `decimals` of a number written in the shortest form that reads back as
// the same double (std::to_chars without a precision): "78.33581681678446",
// "10.5", "1e+32". For the numbers a script checks (volume and depth --json).
inline constexpr int RoundTrip = -2;

// A number with a point: `decimals` fixed decimals; for GeneralDigits (-1)
// the general form with up to 15 significant digits and no trailing zeros; for
// RoundTrip (-2) the shortest form that reads back exactly. Never "-0".
std::string MachineNumber(double value, int decimals);

// The same number for a person: the point becomes the user's decimal
// separator. The tool's answers in words and the gauge windows write their
// figures so.
std::string LocalNumber(double value, int decimals);

// A number as files for programs write it: with a point, the whole of `text`
// and finite ("12.5", "-3", "1e3"); nothing for anything else.
std::optional<double> ReadMachineNumber(std::string_view text);

}  // namespace kelvane
