// SPDX-License-Identifier: MIT
#pragma once
// Tanks, entries and degree days as the book tests write them: a name and a
// description, or a tank's id, an ISO date and a number.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "book/book_entries.h"
#include "book/date.h"

namespace kelvane::test {

inline BookTank Tank(const std::string& name,
                     const std::string& description = "42.5x26.5x65 (275 gal Vertical)") {
  BookTank tank;
  tank.name = name;
  tank.description = description;
  return tank;
}

inline Date On(const char* date) {
  Date day;
  EXPECT_TRUE(ReadDate(date, day)) << date;
  return day;
}

inline LogEntry Reading(std::int64_t tankId, const char* date, double stick) {
  LogEntry entry;
  entry.tankId = tankId;
  entry.date = On(date);
  entry.kind = EntryKind::Reading;
  entry.stick = stick;
  return entry;
}

inline LogEntry Delivery(std::int64_t tankId, const char* date, double gallons) {
  LogEntry entry;
  entry.tankId = tankId;
  entry.date = On(date);
  entry.kind = EntryKind::Delivery;
  entry.gallons = gallons;
  return entry;
}

inline DegreeDay Day(const char* date, double hdd) {
  DegreeDay day;
  day.date = On(date);
  day.hdd = hdd;
  return day;
}

}  // namespace kelvane::test
