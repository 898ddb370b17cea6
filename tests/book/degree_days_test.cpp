// SPDX-License-Identifier: MIT
// Degree days read from CSV: degree days as they stand, or the day's mean
// temperature in °F or °C, turned into °F-days on base 65 °F by the formula
// written out here.
#include "book/degree_days.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "book/date.h"
#include "text/error.h"

namespace kelvane {
namespace {

// Hands CSV texts straight to ReadDegreeDays, with a file name that is there for its messages. One
// table holds texts it must accept, each with the days expected back; the other holds texts it
// must refuse with an Error, each with its message. D keeps the dates in the first table short.
Date D(int y, int m, int d) { return DateFromCivil(y, m, d); }

// The days must come back in date order: the first case lists 12-02 before 12-01. For °C the
// difference is taken from 18 and then scaled, so -7 gives 25 × 9 / 5 = 45. Turning the mean into
// °F first would give 65 - 19.4 = 45.6 instead.
TEST(DegreeDays, ReadsEachFormByDate) {
  // The byte-order mark stands in a literal of its own because a hex escape takes in every hex
  // digit that follows, and the d and a of "date" are hex digits.
  const struct {
    const char* name;
    std::string text;
    std::vector<DegreeDay> days;
  } cases[] = {
      {"degree days", "date,hdd\n2026-12-02,31.5\n2026-12-01,0\n",
       {{D(2026, 12, 1), 0}, {D(2026, 12, 2), 31.5}}},
      {"means in °F: 65 less the mean, never below 0", "date,mean_f\n2026-12-01,20\n2026-12-02,70.5\n2026-12-03,64.5\n",
       {{D(2026, 12, 1), 45}, {D(2026, 12, 2), 0}, {D(2026, 12, 3), 0.5}}},
      {"means in °C: 18 less the mean, in °F-days", "date,mean_c\n2027-01-05,-7\n2027-01-06,21\n",
       {{D(2027, 1, 5), (18 - -7) * 9.0 / 5}, {D(2027, 1, 6), 0}}},
      {"a byte-order mark, CR LF, quotes and blank lines",
       "\xEF\xBB\xBF" "date,hdd\r\n\r\n\"2026-12-01\",\"12\"\r\n 2026-12-02 , 13 \r\n",
       {{D(2026, 12, 1), 12}, {D(2026, 12, 2), 13}}},
      {"a header alone", "date,hdd\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<DegreeDay> days = ReadDegreeDays(c.text, "days.csv");
    // Must stop here on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(days.size(), c.days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
      EXPECT_EQ(days[i].date, c.days[i].date);
      EXPECT_NEAR(days[i].hdd, c.days[i].hdd, 1e-12);
    }
  }
}

TEST(DegreeDays, RefusesABadRowNamingFileLineAndField) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "days.csv: line 1: the header must be date,hdd (heating degree days, base 65 °F), "
           "date,mean_f or date,mean_c (the day's mean temperature), not ''"},
      {"date,temp\n2026-12-01,3\n",
       "days.csv: line 1: the header must be date,hdd (heating degree days, base 65 °F), "
       "date,mean_f or date,mean_c (the day's mean temperature), not 'date,temp'"},
      {"date,hdd\n2026-12-01,3\n12/02/2026,4\n",
       "days.csv: line 3: date '12/02/2026' is not a date: give YYYY-MM-DD"},
      {"date,hdd\n2026-02-30,4\n", "days.csv: line 2: date '2026-02-30' is not a date: give YYYY-MM-DD"},
      {"date,mean_f\n\n2026-12-01,cold\n", "days.csv: line 3: mean_f 'cold' is not a number"},
      {"date,mean_c\n2026-12-01,\"3,5\"\n",
       "days.csv: line 2: mean_c '3,5' is not a number: numbers are written with a point"},
      {"date,hdd\n2026-12-01,-2\n", "days.csv: line 2: hdd -2 is below 0: heating degree days are 0 or more"},
      {"date,hdd\n2026-12-01,inf\n", "days.csv: line 2: hdd 'inf' is not a number"},
      {"date,hdd\n2026-12-01,3,4\n",
       "days.csv: line 2: a row is a date and a number, with a comma between: '2026-12-01,3,4'"},
      {"date,hdd\n2026-12-01,3\n2026-12-02,3\n2026-12-01,5\n",
       "days.csv: line 4: date 2026-12-01 is given twice: first on line 2"},
      {"date,hdd\n\"2026-12-01,3\n", "days.csv: line 2: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ReadDegreeDays(c.text, "days.csv");
      ADD_FAILURE() << "read";
    } catch (const Error& e) {
      const std::string message = e.what();
      // An expected message ending in a colon and a space is only the beginning of the real one.
      // The unclosed quote uses this, which ties the test to the file and line but not to the
      // wording after them.
      if (std::string(c.message).ends_with(": ")) {
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
      } else {
        EXPECT_EQ(message, c.message);
      }
    }
  }
}

}  // namespace
}  // namespace kelvane
