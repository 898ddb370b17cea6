// SPDX-License-Identifier: MIT
#include "book/book_tank.h"

#include <cmath>
#include <optional>

#include "book/book.h"
#include "book/date.h"
#include "book/figures.h"
#include "tank/checked_description.h"
#include "tank/order.h"
#include "tank/table_tank.h"
#include "text/error.h"
#include "text/machine_number.h"
#include "text/shown_text.h"

namespace kelvane {

namespace {

std::string Number(double value) { return MachineNumber(value, GeneralDigits); }

std::string TankNamed(const BookTank& tank) { return "Tank \"" + ShownText(tank.name) + "\": "; }

// A fill limit or reorder point of the tank's in gallons: `empty` when the
// text is empty, else a percent of the full volume or a volume, within the
// tank. `what` names the field in the message.
double LimitGallons(const BookTank& tank, const std::string& text, const char* what, double full,
                    double empty) {
  const std::optional<FillLimit> limit = ParseFillLimit(text);
  if (!limit) {
    throw Error(TankNamed(tank) + what + " '" + ShownText(text) +
                "' is not a limit: give a percent of the full volume, such as 90%, or a volume "
                "in gallons");
  }
  switch (limit->kind) {
    case FillLimit::Kind::Percent:
      if (!(limit->value >= 0 && limit->value <= 100)) {
        throw Error(TankNamed(tank) + what + " " + Number(limit->value) +
                    " % is out of range: it must be from 0 to 100 %");
      }
      return full * (limit->value / 100);
    case FillLimit::Kind::Volume:
      if (!(limit->value >= 0 && limit->value <= full)) {
        throw Error(TankNamed(tank) + what + " " + Number(limit->value) +
                    " gal is out of range: the tank holds " + MachineNumber(full, 2) +
                    " gal when full");
      }
      return limit->value;
    default:
      return empty;
  }
}

// A stick reading of the entry's: a finite number within the tank's height.
void CheckStick(const BookTankModel& tank, const char* what, double stick) {
  const std::string range = ": it reads from 0 to " + Number(tank.model.height) + " in";
  if (!std::isfinite(stick)) throw EntryError(std::string(what) + " is not a number" + range);
  if (stick < 0 || stick > tank.model.height) {
    throw EntryError(std::string(what) + " " + Number(stick) + " in is beyond the tank" + range);
  }
}

// Whether `other`, an entry of the log, comes before `entry` in the log's
// order: by date, then by id (an entry not yet stored comes after every
// entry of its day).
bool Before(const LogEntry& other, const LogEntry& entry) {
  if (other.date != entry.date) return other.date < entry.date;
  if (entry.id == 0) return true;
  return other.id != 0 && other.id < entry.id;
}

}  // namespace

BookTankModel ModelOfBookTank(const BookTank& tank) {
  BookTankModel result;
  try {
    const DescribedTank described = CheckedDescription(tank.description);
    result.nominal = described.nominal;
    result.model = tank.table.empty()
                       ? ModelOf(described.values)
                       : TableModel(TableTank::FromCsv(tank.table, "its table", false),
                                    described.values, "its table");
  } catch (const Error& error) {
    throw Error(TankNamed(tank) + error.what());
  }
  const double full = result.model.fullGallons();
  result.fillGallons = LimitGallons(tank, tank.fillLimit, "fill limit", full, full);
  result.reorderGallons =
      LimitGallons(tank, tank.reorder, "reorder point", full, DefaultReorderShare * full);
  return result;
}

std::vector<std::string> CheckEntry(const BookTankModel& tank, const std::vector<LogEntry>& log,
                                    const LogEntry& entry) {
  if (entry.kind == EntryKind::Reading) {
    CheckStick(tank, "stick", entry.stick);
    if (entry.water) {
      CheckStick(tank, "water", *entry.water);
      if (*entry.water > entry.stick) {
        throw EntryError("water " + Number(*entry.water) + " in is above the oil: it reads from 0 to the stick's " +
                         Number(entry.stick) + " in");
      }
    }
    if (entry.temperature && !std::isfinite(*entry.temperature)) {
      throw EntryError("temperature is not a number: give the oil's temperature in °F");
    }
    return {};
  }

  if (!std::isfinite(entry.gallons) || entry.gallons <= 0) {
    throw EntryError("delivery " + (std::isfinite(entry.gallons) ? Number(entry.gallons) + " gal" : std::string("gallons")) +
                     " is not a delivery: it must be more than 0 gal");
  }
  if (entry.before.has_value() != entry.after.has_value()) {
    throw EntryError(std::string("stick ") + (entry.before ? "after" : "before") +
                     " is not given: give the sticks before and after both, or neither");
  }
  if (entry.before) {
    CheckStick(tank, "stick before", *entry.before);
    CheckStick(tank, "stick after", *entry.after);
    if (*entry.after < *entry.before) {
      throw EntryError("stick after " + Number(*entry.after) + " in is below the stick before " +
                       Number(*entry.before) + " in: a delivery raises the oil");
    }
  }

  // The room in the tank at the reading before the delivery: its own stick
  // before when it has one, else the last level point of the log before it.
  std::optional<double> held;
  Date at = entry.date;
  if (entry.before) {
    held = tank.model.gallons(*entry.before);
  } else {
    std::vector<LogEntry> earlier;
    for (const LogEntry& other : log) {
      if (Before(other, entry)) earlier.push_back(other);
    }
    const std::vector<LevelPoint> points = LevelPoints(tank.model, earlier);
    if (!points.empty()) {
      held = points.back().gallons;
      at = points.back().date;
    }
  }
  if (!held) return {};
  const double full = tank.model.fullGallons();
  const double room = full - *held;
  if (entry.gallons <= room) return {};
  return {"delivery " + Number(entry.gallons) + " gal is more than the room in the tank: " +
          MachineNumber(std::max(0.0, room), 2) + " gal at the reading of " + FormatDate(at) +
          " (the tank holds " + MachineNumber(full, 2) + " gal when full); kept, as the ticket says"};
}

}  // namespace kelvane
