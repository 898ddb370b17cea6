// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "book/date.h"

namespace kelvane {

// A tank of the user's, as the book keeps it.
struct BookTank {
  std::int64_t id = 0;      // the book's own key; 0 for one not yet stored
  std::string name;         // unique in the book ("Basement", "14 Elm St")
  std::string description;  // every description the program reads
  std::string table;        // a maker's chart as CSV text the tank is read by; empty: the geometry
  std::string fillLimit;    // as --fill-limit takes it ("90%", "250"); empty: full
  std::string reorder;      // the reorder point, the same forms; empty: 25 % of the actual volume
  std::string note;
};

enum class EntryKind { Reading, Delivery };

// One dated entry of a tank's log.
struct LogEntry {
  std::int64_t id = 0;
  std::int64_t tankId = 0;
  Date date;
  EntryKind kind = EntryKind::Reading;
  // A reading: the stick in inches, and optionally the water under the oil
  // (inches) and the oil's temperature (°F).
  double stick = 0;
  std::optional<double> water;
  std::optional<double> temperature;
  // A delivery: the ticket's gallons, optionally the sticks just before and
  // after it, and the ticket's number.
  double gallons = 0;
  std::optional<double> before;
  std::optional<double> after;
  std::string ticket;
};

// Heating degree days of one day (base 65 °F), for the whole book.
struct DegreeDay {
  Date date;
  double hdd = 0;
};

// A whole book, as export writes it and import reads it.
struct BookContents {
  std::vector<BookTank> tanks;             // in list order
  std::vector<std::vector<LogEntry>> logs;  // logs[i] is tanks[i]'s
  std::vector<DegreeDay> degreeDays;
  bool listKept = false;
};

}  // namespace kelvane
