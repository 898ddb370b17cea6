// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "book/book_entries.h"

namespace kelvane {

// The base temperatures of the heating degree days.
inline constexpr double DegreeDayBaseF = 65;
inline constexpr double DegreeDayBaseC = 18;

// Daily heating degree days (°F-days, base 65 °F) from a CSV text, read by
// the project's one CSV reader: the header "date,hdd" (the degree days as
// they stand), "date,mean_f" (the day's mean in °F: max(0, 65 − mean)) or
// "date,mean_c" (the day's mean in °C: max(0, 18 − mean) × 1.8, so that
// every figure is in °F-days), then a row a day, the date YYYY-MM-DD.
// Returned by date. A header, a row or a field that does not read, degree
// days below 0, or a date given twice throw Error "NAME: line N: what".
std::vector<DegreeDay> ReadDegreeDays(std::string_view text, const std::string& name);

}  // namespace kelvane
