// SPDX-License-Identifier: MIT
#include "text/rounding.h"

#include <cmath>

#include "text/error.h"

namespace kelvane {

namespace {
constexpr long double Int64Limit = 9223372036854775808.0L;  // 2^63

std::int64_t ToInt64(long double whole) {
  if (!(whole >= -Int64Limit && whole < Int64Limit)) throw InvalidOpError();
  return static_cast<std::int64_t>(whole);
}
}  // namespace

std::int64_t RoundHalfEven(long double value) {
  // nearbyint follows the rounding mode, which the program never changes from
  // round-to-nearest-even.
  return ToInt64(std::nearbyint(value));
}

std::int64_t Truncate(long double value) { return ToInt64(std::trunc(value)); }

}  // namespace kelvane
