// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace kelvane {

// Nearest whole number, halves to the even neighbour. A value that is not a
// number or lies beyond a 64-bit integer throws InvalidOpError.
std::int64_t RoundHalfEven(long double value);

// Toward zero, with the same range check.
std::int64_t Truncate(long double value);

}  // namespace kelvane
