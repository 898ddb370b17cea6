// SPDX-License-Identifier: MIT
#include "book/storable.h"

#include <cmath>
#include <optional>

#include "book/book.h"
#include "book/date.h"

namespace kelvane {

namespace {

// NaN and both infinities fail the test; zero, negative and very large finite values pass, as no
// range is checked here.
void RequireNumber(double value, const char* field) {
  if (!std::isfinite(value)) throw EntryError(std::string("the ") + field + " is not a number");
}

// An empty optional passes, so a value that was not given is never an error.
void RequireNumber(const std::optional<double>& value, const char* field) {
  if (value) RequireNumber(*value, field);
}

// Both end years are allowed: December 31 of LastBookYear passes, the next day throws.
void RequireBookYear(Date date, const char* what) {
  int year = 0, month = 0, day = 0;
  CivilFromDate(date, year, month, day);
  if (year < FirstBookYear || year > LastBookYear) {
    throw EntryError(std::string("the date of ") + what + " is not in the years " +
                     std::to_string(FirstBookYear) + " to " + std::to_string(LastBookYear));
  }
}

}  // namespace

// Only the empty string is refused; a name of spaces passes.
void RequireTankName(const std::string& name) {
  if (name.empty()) throw EntryError("a tank needs a name");
}

// The date is checked first, so an entry with a bad date and a bad number is reported for its
// date. The kind then selects the numbers to check; those of the other kind are not looked at.
void RequireStorableEntry(const LogEntry& entry) {
  RequireBookYear(entry.date, "the entry");
  if (entry.kind == EntryKind::Reading) {
    RequireNumber(entry.stick, "stick reading");
    RequireNumber(entry.water, "water reading");
    RequireNumber(entry.temperature, "temperature");
  } else {
    RequireNumber(entry.gallons, "delivered gallons");
    RequireNumber(entry.before, "stick before the delivery");
    RequireNumber(entry.after, "stick after the delivery");
  }
}

void RequireStorableDay(const DegreeDay& day) {
  RequireBookYear(day.date, "a degree day");
  RequireNumber(day.hdd, "degree day count");
}

// Only builds the text; throwing is left to the caller.
std::string NameTakenMessage(const std::string& name) {
  return "a tank named '" + name + "' is already in the book";
}

std::string NoTankMessage(std::int64_t id) {
  return "there is no tank with id " + std::to_string(id) + " in the book";
}

}  // namespace kelvane
