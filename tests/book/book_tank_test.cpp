// SPDX-License-Identifier: MIT
// A book's tank read as the tool reads it, and the entries it refuses or
// warns about, with the field named.
#include "book/book_tank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "book/book.h"
#include "book/date.h"
#include "text/error.h"

namespace kelvane {
namespace {

// A round tank lying down, 48 in across and 96 in long: full, π 24² 96 / 231
// = 752.02 gal; half full at 24 in.
const char* const Round = "48x48x96 (750 gal Round)";
// Works the full volume out from the cylinder alone, radius 24 in and 231 cubic inches to the
// gallon, so the expected figures do not lean on the code under test. It differs from the 750 gal
// in the description, which is only the nominal size.
const double RoundFull = std::numbers::pi * 24 * 24 * 96 / 231;

// Empty strings leave the fill limit and the reorder point unset, which ModelOfBookTank takes as
// full and a quarter of full. The name is fixed because the refusals further down are expected to
// quote it.
BookTank TankOf(const char* description, std::string fill = "", std::string reorder = "") {
  BookTank tank;
  tank.name = "Basement";
  tank.description = description;
  tank.fillLimit = std::move(fill);
  tank.reorder = std::move(reorder);
  return tank;
}

// Each row gives the two settings as text and the gallons they must come to. Percents are taken of
// the computed full volume and not of the nominal 750: 90% gives 0.9 × 752.02 = 676.82 gal, where
// the nominal size would give 675.
TEST(BookTank, ReadsTheFillLimitAndReorderPoint) {
  const struct {
    const char* name;
    const char* fill;
    const char* reorder;
    double fillGallons, reorderGallons;
  } cases[] = {
      {"neither set: full, and a quarter of full", "", "", RoundFull, RoundFull / 4},
      {"percents of the actual full volume", "90%", "30%", 0.9 * RoundFull, 0.3 * RoundFull},
      {"volumes in gallons", "600", "150.5", 600, 150.5},
      {"a fraction as a stick is read", "", "100 1/2", RoundFull, 100.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BookTankModel tank = ModelOfBookTank(TankOf(Round, c.fill, c.reorder));
    EXPECT_NEAR(tank.fillGallons, c.fillGallons, 1e-9);
    EXPECT_NEAR(tank.reorderGallons, c.reorderGallons, 1e-9);
    // The nominal size comes from the description's text and stays 750 whatever the settings are.
    EXPECT_EQ(tank.nominal, 750);
    EXPECT_EQ(tank.model.height, 48);
    // The tank lies on its side, so a stick at half its 48 in height splits the circle evenly and
    // must show exactly half the volume.
    EXPECT_NEAR(tank.model.gallons(24), RoundFull / 2, 1e-9);
  }
}

// Every row must make ModelOfBookTank throw an Error. The description case gives just the tank's
// prefix, which leaves the wording of the description's own reader free to change.
TEST(BookTank, RefusesWhatDoesNotReadNamingTheTank) {
  const struct {
    const char* name;
    BookTank tank;
    const char* message;  // the start of the message
  } cases[] = {
      {"a fill limit that is no number", TankOf(Round, "lots"),
       "Tank \"Basement\": fill limit 'lots' is not a limit: give a percent of the full volume, "
       "such as 90%, or a volume in gallons"},
      {"a percent over 100", TankOf(Round, "", "120%"),
       "Tank \"Basement\": reorder point 120 % is out of range: it must be from 0 to 100 %"},
      {"a volume over full", TankOf(Round, "800"),
       "Tank \"Basement\": fill limit 800 gal is out of range: the tank holds 752.02 gal when full"},
      {"a description that does not read", TankOf("48x48 (750 gal Round)"), "Tank \"Basement\": "},
      {"a table that does not read",
       [] {
         BookTank t = TankOf("40x30x77 (400 gal Vertical)");
         t.table = "depth,volume\n0,0\n10,x\n";
         return t;
       }(),
       "Tank \"Basement\": its table: line 3: volume 'x' is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ModelOfBookTank(c.tank);
      // Reached only when nothing was thrown. It records a failure without leaving the loop, so
      // the other cases still run.
      ADD_FAILURE() << "read";
    } catch (const Error& e) {
      // Searching backwards from position 0 can match only at the very start, so this holds when
      // the error begins with the expected text.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

// Does not set a kind, so it relies on a LogEntry starting out as a reading. The date comes before
// that of DeliveryOf, which lets such a reading serve as the one before a delivery.
LogEntry ReadingOf(double stick, std::optional<double> water = std::nullopt) {
  LogEntry e;
  e.date = DateFromCivil(2026, 12, 1);
  e.stick = stick;
  e.water = water;
  return e;
}

// The two sticks are separate optionals so that a test can give one without the other, a pair that
// CheckEntry must refuse.
LogEntry DeliveryOf(double gallons, std::optional<double> before = std::nullopt,
                    std::optional<double> after = std::nullopt) {
  LogEntry e;
  e.date = DateFromCivil(2026, 12, 10);
  e.kind = EntryKind::Delivery;
  e.gallons = gallons;
  e.before = before;
  e.after = after;
  return e;
}

TEST(BookTank, RefusesEntriesNamingTheField) {
  const BookTankModel tank = ModelOfBookTank(TankOf("44x27x60 (275 gal Vertical)"));
  // NaN compares false with everything, so a check written only as "below 0 or above 44" would let
  // it through. These two values hold CheckEntry to refusing what is not finite.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    LogEntry entry;
    const char* message;
  } cases[] = {
      {"a stick beyond the tank", ReadingOf(50),
       "stick 50 in is beyond the tank: it reads from 0 to 44 in"},
      {"a stick below 0", ReadingOf(-0.5),
       "stick -0.5 in is beyond the tank: it reads from 0 to 44 in"},
      {"a stick that is no number", ReadingOf(nan),
       "stick is not a number: it reads from 0 to 44 in"},
      {"water above the oil", ReadingOf(10, 12),
       "water 12 in is above the oil: it reads from 0 to the stick's 10 in"},
      {"water below 0", ReadingOf(10, -1),
       "water -1 in is beyond the tank: it reads from 0 to 44 in"},
      {"a temperature that is no number", [] { LogEntry e = ReadingOf(10); e.temperature = std::numeric_limits<double>::infinity(); return e; }(),
       "temperature is not a number: give the oil's temperature in °F"},
      {"a delivery of 0", DeliveryOf(0), "delivery 0 gal is not a delivery: it must be more than 0 gal"},
      {"a delivery below 0", DeliveryOf(-5), "delivery -5 gal is not a delivery: it must be more than 0 gal"},
      {"a delivery that is no number", DeliveryOf(inf),
       "delivery gallons is not a delivery: it must be more than 0 gal"},
      {"a stick before without one after", DeliveryOf(100, 10),
       "stick after is not given: give the sticks before and after both, or neither"},
      {"a stick after without one before", DeliveryOf(100, std::nullopt, 30),
       "stick before is not given: give the sticks before and after both, or neither"},
      {"sticks that fall", DeliveryOf(100, 30, 20),
       "stick after 20 in is below the stick before 30 in: a delivery raises the oil"},
      {"a stick after beyond the tank", DeliveryOf(100, 30, 45),
       "stick after 45 in is beyond the tank: it reads from 0 to 44 in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // The log is empty, so each refusal rests on the tank and the entry alone.
      CheckEntry(tank, {}, c.entry);
      ADD_FAILURE() << "taken";
    } catch (const EntryError& e) {
      // Unlike the tank's refusals, these messages are compared whole, units and limits included.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// The room at the reading before a delivery: the test's own volume of the
// round tank at 24 in is half full.
TEST(BookTank, WarnsOfADeliveryLargerThanTheRoom) {
  const BookTankModel tank = ModelOfBookTank(TankOf(Round));
  const double room = RoundFull / 2;  // 376.02 gal
  // Both readings come before the delivery of 12-10, and the later one must count. Measured from
  // the 10 in reading the room would be far larger, and a delivery one gallon over the half tank
  // would draw no warning.
  std::vector<LogEntry> log = {ReadingOf(10), ReadingOf(24)};
  log[0].id = 1;
  log[1].id = 2;
  log[1].date = DateFromCivil(2026, 12, 5);
  // At 46 in the tank is nearly full, so if this reading were used even the delivery that fits
  // would be warned about.
  LogEntry later = ReadingOf(46);  // after the delivery: not its reading before
  later.id = 3;
  later.date = DateFromCivil(2026, 12, 20);
  log.push_back(later);
  // A delivery's own stick before takes precedence over the log. With 40 in before, 300 gal no
  // longer fits although the reading leaves about 376 gal; with 2 in before, a gallon more than
  // the reading's room still fits.
  const struct {
    const char* name;
    LogEntry entry;
    bool warned;
  } cases[] = {
      {"within the room", DeliveryOf(room - 1), false},
      {"more than the room", DeliveryOf(room + 1), true},
      {"the ticket as it stands", DeliveryOf(400), true},
      {"its own stick before shows less room", DeliveryOf(300, 40, 46), true},
      {"its own stick before shows more room", DeliveryOf(room + 1, 2, 46), false},
      {"before every reading: nothing to hold it against",
       [&] { LogEntry e = DeliveryOf(room + 1); e.date = DateFromCivil(2026, 11, 1); return e; }(),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> warnings = CheckEntry(tank, log, c.entry);
    // Stops the test on a wrong count, because warnings[0] is read below.
    ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u);
    // Picks out the one case with this amount, whose figures are round enough to write the whole
    // message out.
    if (c.entry.gallons == 400) {
      EXPECT_EQ(warnings[0], "delivery 400 gal is more than the room in the tank: "
                             "376.01 gal at the reading of 2026-12-05 (the tank holds 752.02 gal "
                             "when full); kept, as the ticket says");
    }
  }
}

}  // namespace
}  // namespace kelvane
