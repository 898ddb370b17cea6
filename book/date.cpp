// SPDX-License-Identifier: MIT
#include "book/date.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "text/error.h"
#include "text/shown_text.h"

namespace kelvane {

namespace {

// Converts between calendar days and a plain count of days from 1970-01-01, and between that count
// and YYYY-MM-DD text. Text is checked for shape, digits and range before conversion, because the
// conversion checks nothing itself. Formatting and stepping back a year first turn the count into
// year, month and day.
bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : Days[month - 1];
}

// The digits text[from, from + count) as a number; -1 when one is not a digit.
int Digits(std::string_view text, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    // The -1 needs no test of its own in ReadDate: it lies below the lowest year, month and day
    // allowed there.
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

// Days from civil, after the well-known era-based algorithm: the year is
// counted from March so that the leap day falls at its end.
Date DateFromCivil(int year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are shifted to round down: year -1 gives
  // -400 / 400 = era -1.
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  // Months count from March as 0: 1 May is month 2, (153 * 2 + 2) / 5 = 61, the 31 + 30 days of
  // March and April.
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return {era * 146097 + dayOfEra - 719468};
}

void CivilFromDate(Date date, int& year, int& month, int& day) {
  const int z = date.days + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int dayOfEra = z - era * 146097;
  // Takes the leap days out before dividing by 365. The last day of an era, 146096, becomes 145999
  // and so year 399, not 400.
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int monthIndex = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

bool ReadDate(std::string_view text, Date& date) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  // The month is tested before DaysInMonth uses it as an index.
  if (year < FirstBookYear || year > LastBookYear || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    return false;
  }
  date = DateFromCivil(year, month, day);
  return true;
}

Date ParseDate(std::string_view text, Date today) {
  if (text == "today") return today;
  Date date;
  if (!ReadDate(text, date)) {
    throw Error("'" + ShownText(text) + "' is not a date: give YYYY-MM-DD or today");
  }
  return date;
}

std::string FormatDate(Date date) {
  int year = 0, month = 0, day = 0;
  CivilFromDate(date, year, month, day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

Date Today() {
  // An empty variable counts as unset.
  if (const char* given = std::getenv("KELVANE_TODAY"); given != nullptr && *given != '\0') {
    Date date;
    if (ReadDate(given, date)) return date;
    throw Error("KELVANE_TODAY '" + ShownText(given) + "' is not a date: give YYYY-MM-DD");
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

Date YearBefore(Date date) {
  int year = 0, month = 0, day = 0;
  CivilFromDate(date, year, month, day);
  // The year before a leap year has no 29 February.
  if (month == 2 && day == 29) day = 28;
  return DateFromCivil(year - 1, month, day);
}

}  // namespace kelvane
