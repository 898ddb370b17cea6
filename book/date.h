// SPDX-License-Identifier: MIT
#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace kelvane {

// A calendar day of the proleptic Gregorian calendar, counted in days from
// 1970-01-01. The book's entries are dated by the day, without a time.
struct Date {
  int days = 0;
  auto operator<=>(const Date&) const = default;
};

// The years a date of the book may fall in.
inline constexpr int FirstBookYear = 1900;
inline constexpr int LastBookYear = 9999;

Date DateFromCivil(int year, int month, int day);  // month 1..12, day 1..31, unchecked
void CivilFromDate(Date date, int& year, int& month, int& day);

// "YYYY-MM-DD" (a four-digit year from FirstBookYear to LastBookYear, a
// month and a day that exist), or "today" for `today`. Throws Error naming
// the text: "'2027-02-30' is not a date: give YYYY-MM-DD or today".
Date ParseDate(std::string_view text, Date today);

// The same without the error: nothing for a text that is not a date.
bool ReadDate(std::string_view text, Date& date);

std::string FormatDate(Date date);  // YYYY-MM-DD

// The local calendar day now; KELVANE_TODAY (YYYY-MM-DD) stands in for it,
// so that scripts and tests get the same figures on any day.
Date Today();

// The same day a year before (28 February for 29 February).
Date YearBefore(Date date);

}  // namespace kelvane
