// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace kelvane {

// A number as a person writes it on a command line: with a point (or the
// user's separator), a fraction "1/4", or a whole number and a fraction as a
// stick is read ("17 3/16", as the gauge window takes it). Nothing else, and
// nothing that is not finite.
std::optional<double> ParseAmount(const std::string& text);

}  // namespace kelvane
