// SPDX-License-Identifier: MIT
#include "book/date.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "text/error.h"

namespace kelvane {
namespace {

// The C library's own count of days from 1970, for every day of the years
// the book takes: the two must agree on every one, leap days and centuries
// included, and a date must read back as it was written.
TEST(Date, AgreesWithTheCLibraryOnEveryDay) {
  // Walks the day numbers themselves, both ends included, so a day that the calendar code skipped
  // or counted twice would show. Days before 1970 are negative.
  for (int days = DateFromCivil(FirstBookYear, 1, 1).days;
       days <= DateFromCivil(LastBookYear, 12, 31).days; days += 1) {
    // The cast comes before the multiplication: from day 24856, in 2038, the seconds no longer fit
    // in a 32-bit int.
    const std::time_t seconds = static_cast<std::time_t>(days) * 86400;
    std::tm utc{};
    // Read as UTC, so no time zone or change of clocks can move midnight into the neighbouring
    // day.
    ASSERT_NE(gmtime_r(&seconds, &utc), nullptr);
    int year = 0, month = 0, day = 0;
    CivilFromDate(Date{days}, year, month, day);
    // The C library counts years from 1900 and months from 0, but days of the month from 1.
    ASSERT_EQ(year, utc.tm_year + 1900) << days;
    ASSERT_EQ(month, utc.tm_mon + 1) << days;
    ASSERT_EQ(day, utc.tm_mday) << days;
    ASSERT_EQ(DateFromCivil(year, month, day).days, days);
    const std::string text = FormatDate(Date{days});
    Date back;
    ASSERT_TRUE(ReadDate(text, back)) << text;
    ASSERT_EQ(back.days, days);
  }
}

TEST(Date, RefusesWhatIsNotADayNamingIt) {
  // A fixed day stands in for the clock, so the result does not depend on when the test runs.
  const Date today = DateFromCivil(2027, 1, 4);
  EXPECT_EQ(ParseDate("today", today), today);
  EXPECT_EQ(ParseDate("2024-02-29", today), DateFromCivil(2024, 2, 29));
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"2023-02-29", "'2023-02-29' is not a date: give YYYY-MM-DD or today"},
      {"1900-02-29", "'1900-02-29' is not a date: give YYYY-MM-DD or today"},
      {"2027-13-01", "'2027-13-01' is not a date: give YYYY-MM-DD or today"},
      {"2027-1-4", "'2027-1-4' is not a date: give YYYY-MM-DD or today"},
      {"04/01/2027", "'04/01/2027' is not a date: give YYYY-MM-DD or today"},
      {"1899-12-31", "'1899-12-31' is not a date: give YYYY-MM-DD or today"},
      {"Today", "'Today' is not a date: give YYYY-MM-DD or today"},
      {"", "'' is not a date: give YYYY-MM-DD or today"},
      {"2027-01-04\n", "'2027-01-04\\n' is not a date: give YYYY-MM-DD or today"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      // 1900 divides by 4 but is no leap year, since a century must divide by 400. The last case
      // must show its line break as a backslash and an n, which keeps the message on one line.
      ParseDate(c.text, today);
      ADD_FAILURE() << "read as a date";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// 2023 has no 29 February, so that day falls back to the 28th, the same result as for 28 February
// 2024. From a common year, 1 March must land on 1 March and not on the leap day before it.
TEST(Date, AYearBeforeKeepsTheDayOrTakesTheLastOfFebruary) {
  EXPECT_EQ(YearBefore(DateFromCivil(2027, 1, 4)), DateFromCivil(2026, 1, 4));
  EXPECT_EQ(YearBefore(DateFromCivil(2024, 2, 29)), DateFromCivil(2023, 2, 28));
  EXPECT_EQ(YearBefore(DateFromCivil(2025, 3, 1)), DateFromCivil(2024, 3, 1));
}

}  // namespace
}  // namespace kelvane
