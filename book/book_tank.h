// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "book/book_entries.h"
#include "tank/gauge.h"

namespace kelvane {

// The reorder point of a tank that sets none, as a share of its actual full volume.
inline constexpr double DefaultReorderShare = 0.25;

// What the figures and the checks need of a book's tank.
struct BookTankModel {
  TankModel model;        // the description's geometry, or its table between rows
  int nominal = 0;        // the label capacity, gallons
  double reorderGallons = 0;  // the reorder point: 25 % of the actual full volume unless set
  double fillGallons = 0;     // what the tank may be filled to: full unless a fill limit is set
};

// Reads the tank's description as the tool does (and its table when it has
// one); throws Error naming the tank for a description, table, fill limit or
// reorder point that cannot be read.
BookTankModel ModelOfBookTank(const BookTank& tank);

// Checks an entry before it goes into `log` (the tank's log as the book has
// it): throws EntryError naming the field for a reading beyond the tank, a
// water reading above the oil's, a delivery of 0 gallons or less, sticks
// before and after that are not both given or fall. Returns the warnings the
// entry earns but does not refuse it for: a delivery larger than the room in
// the tank at the reading before it.
std::vector<std::string> CheckEntry(const BookTankModel& tank, const std::vector<LogEntry>& log,
                                    const LogEntry& entry);

}  // namespace kelvane
