// SPDX-License-Identifier: MIT
// The figures of a log, held against logs whose figures the test works out
// itself: a 44x27x60 vertical oval drawn down at a constant 4.5 gal a day,
// read weekly with each stick rounded to 1/16 in, and logs of a table tank
// that holds 10 gal an inch, whose every figure is plain arithmetic.
#include "book/figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "book/book_tank.h"
#include "book/date.h"

namespace kelvane {
namespace {

constexpr double Height = 44, Width = 27, Length = 60;
constexpr double Radius = Width / 2;
constexpr double Rate = 4.5;  // gallons a day

// The oval's cross-section filled to h: a half circle at the bottom, a
// rectangle, a half circle at the top.
double Area(double h) {
  const auto segment = [](double d) {
    return Radius * Radius * std::acos((Radius - d) / Radius) -
           (Radius - d) * std::sqrt(2 * Radius * d - d * d);
  };
  const double half = std::numbers::pi * Radius * Radius / 2;
  if (h <= Radius) return segment(h);
  if (h <= Height - Radius) return half + Width * (h - Radius);
  return 2 * half + Width * (Height - 2 * Radius) - segment(Height - h);
}
double OvalGallons(double h) { return Area(h) * Length / 231; }
const double OvalFull = OvalGallons(Height);

// The stick at which the oval holds `gallons`, by bisection, rounded to the
// nearest 1/16 in as a person reads it.
double StickFor(double gallons) {
  double low = 0, high = Height;
  for (int i = 0; i < 100; ++i) {
    const double mid = (low + high) / 2;
    (OvalGallons(mid) < gallons ? low : high) = mid;
  }
  return std::round(low * 16) / 16;
}

// What 1/32 in (half the 1/16 the sticks are rounded to) can be in gallons:
// the widest the oval is, over its length.
const double StickGallons = Width * Length / 231 / 32;

const Date Start = DateFromCivil(2026, 10, 1);

LogEntry Reading(int day, double stick, std::optional<double> water = std::nullopt) {
  LogEntry entry;
  entry.date = Date{Start.days + day};
  entry.kind = EntryKind::Reading;
  entry.stick = stick;
  entry.water = water;
  return entry;
}

LogEntry Delivery(int day, double gallons, std::optional<double> before = std::nullopt,
                  std::optional<double> after = std::nullopt) {
  LogEntry entry;
  entry.date = Date{Start.days + day};
  entry.kind = EntryKind::Delivery;
  entry.gallons = gallons;
  entry.before = before;
  entry.after = after;
  return entry;
}

TankModel Oval() {
  BookTank tank;
  tank.name = "Oval";
  tank.description = "44x27x60 (275 gal Vertical)";
  return ModelOfBookTank(tank).model;
}

// The log of the known burn: 250 gal on day 0, 4.5 gal a day, read every 7
// days to day 56, 150 gal delivered on day 31 (with the sticks just before
// and after it, or without them).
constexpr double StartGallons = 250, Delivered = 150;
constexpr int DeliveryDay = 31, LastDay = 56;
double TrueGallons(int day) {
  return StartGallons - Rate * day + (day >= DeliveryDay ? Delivered : 0);
}
std::vector<LogEntry> KnownBurn(bool sticks, std::optional<double> water = std::nullopt) {
  std::vector<LogEntry> log;
  const double waterGallons = water ? OvalGallons(*water) : 0;
  for (int day = 0; day <= LastDay; day += 7) {
    if (day > DeliveryDay && day - 7 < DeliveryDay) {
      const double before = TrueGallons(DeliveryDay) - Delivered;
      log.push_back(sticks ? Delivery(DeliveryDay, Delivered, StickFor(before + waterGallons),
                                      StickFor(before + Delivered + waterGallons))
                           : Delivery(DeliveryDay, Delivered));
    }
    log.push_back(Reading(day, StickFor(TrueGallons(day) + waterGallons), water));
  }
  for (std::size_t i = 0; i < log.size(); ++i) log[i].id = static_cast<std::int64_t>(i + 1);
  return log;
}

// The test's own oil at a reading of the log.
double OilAt(const LogEntry& reading) {
  return OvalGallons(reading.stick) - (reading.water ? OvalGallons(*reading.water) : 0);
}

TEST(Figures, KnownBurnGivesItsRateDaysAndDates) {
  const struct {
    const char* name;
    bool sticks;
    std::optional<double> water;
  } cases[] = {
      {"a delivery without sticks", false, std::nullopt},
      {"a delivery with its sticks before and after", true, std::nullopt},
      {"water under the oil", false, 1.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<LogEntry> log = KnownBurn(c.sticks, c.water);
    const double reorder = 0.25 * OvalFull;
    const Date asOf{Start.days + LastDay + 3};
    const TankFigures f = ComputeFigures(Oval(), log, {}, reorder, asOf);

    // The level points: one a reading, two a delivery with sticks.
    std::vector<double> oil;
    for (const LogEntry& e : log) {
      if (e.kind == EntryKind::Reading) oil.push_back(OilAt(e));
      if (e.before) {
        oil.push_back(OvalGallons(*e.before));
        oil.push_back(OvalGallons(*e.after));
      }
    }
    ASSERT_EQ(f.points.size(), oil.size());
    for (std::size_t i = 0; i < oil.size(); ++i) EXPECT_NEAR(f.points[i].gallons, oil[i], 1e-9);
    ASSERT_EQ(f.spans.size(), c.sticks ? oil.size() - 2 : oil.size() - 1);

    // Every week's burn is 31.5 gal, the rounding of two sticks aside.
    for (const BurnSpan& span : f.spans) {
      EXPECT_NEAR(span.burned, Rate * (span.to.days - span.from.days), 2 * StickGallons);
    }

    // Recent: from day 28 (the earliest reading on or after 56 − 30) to day
    // 56; season: from day 0. The test's own sums of its own volumes.
    const double at0 = OilAt(log.front()), at56 = OilAt(log.back());
    double at28 = 0;
    for (const LogEntry& e : log) {
      if (e.kind == EntryKind::Reading && e.date.days == Start.days + 28) at28 = OilAt(e);
    }
    // With sticks the delivery is what they show; without, the ticket.
    const LogEntry& delivery = log[5];
    ASSERT_EQ(delivery.kind, EntryKind::Delivery);
    const double added =
        c.sticks ? OvalGallons(*delivery.after) - OvalGallons(*delivery.before) : Delivered;
    const double recent = (at28 + added - at56) / 28;
    const double season = (at0 + added - at56) / 56;
    ASSERT_TRUE(f.recentRate && f.seasonRate);
    EXPECT_NEAR(*f.recentRate, recent, 1e-9);
    EXPECT_NEAR(*f.seasonRate, season, 1e-9);
    // And both within what rounded sticks explain of the true 4.5 gal a day
    // (with sticks, two more roundings at the delivery).
    EXPECT_NEAR(*f.recentRate, Rate, (c.sticks ? 4 : 2) * StickGallons / 28);
    EXPECT_NEAR(*f.seasonRate, Rate, (c.sticks ? 4 : 2) * StickGallons / 56);
    EXPECT_FALSE(f.kFactor);

    // The forecast as of 3 days after the last reading, by the recent rate.
    EXPECT_EQ(f.basis, ForecastBasis::BurnRate);
    const double now = at56 - recent * 3;
    const double toReorder = (now - reorder) / recent;
    const double toEmpty = now / recent;
    ASSERT_TRUE(f.gallonsNow && f.daysToReorder && f.daysToEmpty && f.reorderDate && f.emptyDate);
    EXPECT_NEAR(*f.gallonsNow, now, 1e-9);
    EXPECT_NEAR(*f.daysToReorder, toReorder, 1e-9);
    EXPECT_NEAR(*f.daysToEmpty, toEmpty, 1e-9);
    EXPECT_EQ(f.reorderDate->days, asOf.days + static_cast<int>(std::floor(toReorder)));
    EXPECT_EQ(f.emptyDate->days, asOf.days + static_cast<int>(std::floor(toEmpty)));
    // The true tank: 148 gal on day 56, 134.5 on day 59, empty 29.9 days
    // later. The rounded sticks move the level by at most 0.22 + 3 × 0.031
    // gal and the rate by 0.031 gal a day: 0.07 + 134.5 × 0.031 / 4.5² days.
    EXPECT_NEAR(*f.daysToEmpty, (TrueGallons(LastDay) - 3 * Rate) / Rate, 0.3);
    EXPECT_NEAR(f.fullGallons, OvalFull, 1e-9);
  }
}

// A tank read by a table that holds 10 gal an inch: every volume is 10 ×
// the stick, exactly.
BookTank TableBookTank() {
  BookTank tank;
  tank.name = "Table";
  tank.description = "40x30x77 (400 gal Vertical)";
  tank.table = "depth,volume\n0,0\n10,100\n20,200\n30,300\n40,400\n";
  return tank;
}

std::vector<LogEntry> Readings(const std::vector<std::pair<Date, double>>& days) {
  std::vector<LogEntry> log;
  for (const auto& [date, stick] : days) {
    LogEntry e;
    e.id = static_cast<std::int64_t>(log.size() + 1);
    e.date = date;
    e.stick = stick;
    log.push_back(e);
  }
  return log;
}

Date D(int y, int m, int d) { return DateFromCivil(y, m, d); }

TEST(Figures, RatesStartWhereTheRulesSay) {
  const BookTankModel tank = ModelOfBookTank(TableBookTank());
  ASSERT_EQ(tank.reorderGallons, 100);
  const struct {
    const char* name;
    std::vector<std::pair<Date, double>> log;
    std::optional<double> recent, season;
  } cases[] = {
      {"no readings", {}, std::nullopt, std::nullopt},
      {"one reading", {{D(2026, 12, 1), 30}}, std::nullopt, std::nullopt},
      {"readings on one day", {{D(2026, 12, 1), 30}, {D(2026, 12, 1), 29}}, std::nullopt,
       std::nullopt},
      // T = 12-31, T − 30 = 12-01: from 12-06, 25 days, 20 in = 200 gal.
      {"the earliest reading within the 30 days",
       {{D(2026, 11, 1), 38}, {D(2026, 12, 6), 30}, {D(2026, 12, 20), 20}, {D(2026, 12, 31), 10}},
       200.0 / 25, 280.0 / 60},
      // Nothing between 12-01 and 12-31: from 11-01, the latest before.
      {"none within the 30 days: the latest before them",
       {{D(2026, 10, 1), 38}, {D(2026, 11, 1), 30}, {D(2026, 12, 31), 10}}, 200.0 / 60,
       280.0 / 91},
      // T in January: the season began 2026-07-01, so from 2026-07-10.
      {"a season from the July before",
       {{D(2026, 6, 20), 40}, {D(2026, 7, 10), 39}, {D(2027, 1, 10), 19}, {D(2027, 1, 20), 18}},
       10.0 / 10, 210.0 / 194},
      // T − 30 = 11-21 itself is taken.
      {"a reading on the first of the 30 days",
       {{D(2026, 11, 1), 38}, {D(2026, 11, 21), 30}, {D(2026, 12, 21), 24}}, 60.0 / 30,
       140.0 / 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TankFigures f = ComputeFigures(tank.model, Readings(c.log), {}, tank.reorderGallons,
                                         D(2027, 2, 1));
    EXPECT_EQ(f.points.size(), c.log.size());
    EXPECT_EQ(f.recentRate.has_value(), c.recent.has_value());
    if (f.recentRate && c.recent) {
      EXPECT_NEAR(*f.recentRate, *c.recent, 1e-12);
    }
    EXPECT_EQ(f.seasonRate.has_value(), c.season.has_value());
    if (f.seasonRate && c.season) {
      EXPECT_NEAR(*f.seasonRate, *c.season, 1e-12);
    }
    if (!c.recent) {
      EXPECT_EQ(f.basis, ForecastBasis::None);
      EXPECT_FALSE(f.daysToEmpty);
    }
  }
}

TEST(Figures, DeliveriesFallInTheSpanTheyAreIn) {
  const BookTankModel tank = ModelOfBookTank(TableBookTank());
  std::vector<LogEntry> log = Readings({{D(2026, 12, 1), 30}, {D(2026, 12, 11), 35}});
  LogEntry before = log[0], inside = log[0];
  before.kind = inside.kind = EntryKind::Delivery;
  before.date = D(2026, 11, 20);  // before the first reading: in no span
  before.gallons = 77;
  inside.date = D(2026, 12, 5);
  inside.gallons = 150;
  LogEntry sticks = inside;  // on the last day, after its reading: 35 in to 38 in
  sticks.date = D(2026, 12, 11);
  sticks.gallons = 31;
  sticks.before = 34;
  sticks.after = 38;
  LogEntry last = log[1];
  last.date = D(2026, 12, 21);
  last.stick = 33;
  log = {before, log[0], inside, log[1], sticks, last};
  for (std::size_t i = 0; i < log.size(); ++i) log[i].id = static_cast<std::int64_t>(i + 1);
  const TankFigures f = ComputeFigures(tank.model, log, {}, tank.reorderGallons, D(2026, 12, 21));
  ASSERT_EQ(f.points.size(), 5u);
  EXPECT_TRUE(f.points[3].afterDelivery);
  ASSERT_EQ(f.spans.size(), 3u);
  // 300 + 150 − 350; 350 − 340 (to the stick before); 380 − 330.
  EXPECT_NEAR(f.spans[0].burned, 100, 1e-12);
  EXPECT_NEAR(f.spans[0].delivered, 150, 1e-12);
  EXPECT_NEAR(f.spans[1].burned, 10, 1e-12);
  EXPECT_NEAR(f.spans[2].burned, 50, 1e-12);
  EXPECT_EQ(f.spans[2].from, D(2026, 12, 11));
  // Recent from 12-01: 160 gal in 20 days.
  ASSERT_TRUE(f.recentRate);
  EXPECT_NEAR(*f.recentRate, 8, 1e-12);

  // A delivery without sticks after the last reading is in the oil now,
  // never more than the tank holds full (400 gal).
  for (const auto& [gallons, now] : {std::pair{20.0, 350.0 - 8 * 2}, std::pair{200.0, 400.0 - 8 * 2}}) {
    LogEntry after = inside;
    after.id = 7;
    after.date = D(2026, 12, 22);
    after.gallons = gallons;
    std::vector<LogEntry> more = log;
    more.push_back(after);
    const TankFigures g = ComputeFigures(tank.model, more, {}, 100, D(2026, 12, 23));
    ASSERT_TRUE(g.gallonsNow);
    EXPECT_NEAR(*g.gallonsNow, now, 1e-12);
    EXPECT_EQ(g.spans.size(), 3u);
  }
}

// Degree days over the known burn's 56 days: the K-factor is their sum over
// the oil burned, only where every day after the first reading has one.
std::vector<DegreeDay> DegreeDaysOf(Date from, int count, double (*hdd)(int)) {
  std::vector<DegreeDay> days;
  for (int i = 0; i < count; ++i) days.push_back({Date{from.days + i}, hdd(i)});
  return days;
}
double Varying(int i) { return 20 + i % 7; }

TEST(Figures, KFactorWhereTheDegreeDaysCoverTheSeason) {
  const std::vector<LogEntry> log = KnownBurn(false);
  const double burned = OilAt(log.front()) + Delivered - OilAt(log.back());
  double hdd = 0;
  for (int i = 1; i <= LastDay; ++i) hdd += Varying(i);
  const struct {
    const char* name;
    std::vector<DegreeDay> days;
    bool covers;
  } cases[] = {
      {"every day", DegreeDaysOf(Start, LastDay + 1, Varying), true},
      {"every day and more", DegreeDaysOf(Date{Start.days - 5}, LastDay + 20, [](int i) {
         return i >= 5 && i <= LastDay + 5 ? Varying(i - 5) : 1000.0;
       }), true},
      {"a day missing", [] {
         std::vector<DegreeDay> d = DegreeDaysOf(Start, LastDay + 1, Varying);
         d.erase(d.begin() + 30);
         return d;
       }(), false},
      {"the last day missing", DegreeDaysOf(Start, LastDay, Varying), false},
      {"none", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TankFigures f = ComputeFigures(Oval(), log, c.days, 0.25 * OvalFull,
                                         Date{Start.days + LastDay});
    ASSERT_EQ(f.kFactor.has_value(), c.covers);
    if (c.covers) {
      EXPECT_NEAR(*f.kFactor, hdd / burned, 1e-9);
      // 23 °F-days a day over 4.5 gal a day: K = 5.11, which two sticks
      // rounded (0.44 gal of 252) move by at most 0.009.
      EXPECT_NEAR(*f.kFactor, hdd / (Rate * LastDay), 0.01);
    }
    EXPECT_EQ(f.basis, ForecastBasis::BurnRate);  // no degree days last year
  }
}

// The forecast walked by the K-factor through last year's same days: each
// day burns HDD / K; the test finds the day each point is passed on by its
// own running total.
TEST(Figures, KFactorForecastWalksLastYearsDays) {
  const std::vector<LogEntry> log = KnownBurn(false);
  const Date asOf{Start.days + LastDay + 2};
  const double at28 = OilAt(log[4]), at56 = OilAt(log.back());
  const double rate = (at28 + Delivered - at56) / 28;
  double seasonHdd = 0;
  for (int i = 1; i <= LastDay; ++i) seasonHdd += Varying(i);
  const double k = seasonHdd / (OilAt(log.front()) + Delivered - at56);
  const struct {
    const char* name;
    int lastYearDays;  // how many days after asOf last year's degree days cover
    double (*hdd)(int);
    bool reorderByK, emptyByK;
  } cases[] = {
      // At most 300 days: last year's days then stay clear of this season's.
      {"constant degree days", 300, [](int) { return 30.0; }, true, true},
      {"varying degree days", 300, [](int i) { return 10.0 + 3 * (i % 5); }, true, true},
      {"running out before the reorder point", 5, [](int i) { return 25.0 + i; }, false, false},
      {"running out between the two", 12, [](int) { return 40.0; }, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DegreeDay> days = DegreeDaysOf(Start, LastDay + 1, Varying);
    // Last year's: days 1.. after asOf, one year before.
    for (int i = 1; i <= c.lastYearDays; ++i) {
      days.push_back({YearBefore(Date{asOf.days + i}), c.hdd(i)});
    }
    const double reorder = 0.25 * OvalFull;
    const TankFigures f = ComputeFigures(Oval(), log, days, reorder, asOf);
    ASSERT_TRUE(f.kFactor && f.recentRate && f.gallonsNow);
    EXPECT_EQ(f.basis, ForecastBasis::KFactor);
    EXPECT_NEAR(*f.kFactor, k, 1e-9);
    EXPECT_NEAR(*f.recentRate, rate, 1e-9);
    const double now = OilAt(log.back()) - rate * 2;
    EXPECT_NEAR(*f.gallonsNow, now, 1e-9);

    // The test's walk: the fraction of the day on which the running total
    // reaches `target`, past the covered days at the burn rate.
    const auto daysTo = [&](double target) {
      double level = now;
      for (int i = 1; i <= c.lastYearDays; ++i) {
        const double burn = c.hdd(i) / k;
        if (level - burn <= target) return i - 1 + (level - target) / burn;
        level -= burn;
      }
      return c.lastYearDays + (level - target) / rate;
    };
    const double toReorder = daysTo(reorder), toEmpty = daysTo(0);
    EXPECT_EQ(toReorder < c.lastYearDays, c.reorderByK);
    EXPECT_EQ(toEmpty < c.lastYearDays, c.emptyByK);
    ASSERT_TRUE(f.daysToReorder && f.daysToEmpty && f.reorderDate && f.emptyDate);
    EXPECT_NEAR(*f.daysToReorder, toReorder, 1e-9);
    EXPECT_NEAR(*f.daysToEmpty, toEmpty, 1e-9);
    EXPECT_EQ(f.reorderDate->days, asOf.days + static_cast<int>(std::floor(toReorder)));
    EXPECT_EQ(f.emptyDate->days, asOf.days + static_cast<int>(std::floor(toEmpty)));
    EXPECT_EQ(f.note.empty(), c.emptyByK);
    if (c.hdd(1) == 30.0) {
      // Constant degree days burn HDD / K a day: the burn rate's arithmetic.
      EXPECT_NEAR(*f.daysToEmpty, now / (30.0 / k), 1e-9);
    }
  }
}

TEST(Figures, ForecastEdges) {
  const BookTankModel tank = ModelOfBookTank(TableBookTank());
  const struct {
    const char* name;
    std::vector<std::pair<Date, double>> log;
    Date asOf;
    double now, toReorder, toEmpty;
  } cases[] = {
      // 10 gal a day; 200 gal on 12-11; 3 days later 170; 100 gal reorder.
      {"some days after the last reading", {{D(2026, 12, 1), 30}, {D(2026, 12, 11), 20}},
       D(2026, 12, 14), 170, 7, 17},
      {"already below the reorder point", {{D(2026, 12, 1), 20}, {D(2026, 12, 11), 8}},
       D(2026, 12, 11), 80, 0, 80.0 / 12},
      {"empty by now", {{D(2026, 12, 1), 20}, {D(2026, 12, 11), 10}}, D(2027, 1, 15), 0, 0, 0},
      {"asOf before the last reading", {{D(2026, 12, 1), 30}, {D(2026, 12, 11), 20}},
       D(2026, 12, 5), 200, 10, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TankFigures f =
        ComputeFigures(tank.model, Readings(c.log), {}, tank.reorderGallons, c.asOf);
    ASSERT_TRUE(f.gallonsNow && f.daysToReorder && f.daysToEmpty);
    EXPECT_NEAR(*f.gallonsNow, c.now, 1e-9);
    EXPECT_NEAR(*f.daysToReorder, c.toReorder, 1e-9);
    EXPECT_NEAR(*f.daysToEmpty, c.toEmpty, 1e-9);
    EXPECT_EQ(f.reorderDate->days, c.asOf.days + static_cast<int>(std::floor(c.toReorder)));
    EXPECT_EQ(f.emptyDate->days, c.asOf.days + static_cast<int>(std::floor(c.toEmpty)));
  }

  // A tank that gained oil with no delivery logged: no forecast, said so.
  const TankFigures rising = ComputeFigures(
      tank.model, Readings({{D(2026, 12, 1), 20}, {D(2026, 12, 11), 21}}), {}, 100, D(2026, 12, 11));
  ASSERT_TRUE(rising.recentRate);
  EXPECT_NEAR(*rising.recentRate, -1, 1e-12);
  EXPECT_EQ(rising.basis, ForecastBasis::None);
  EXPECT_FALSE(rising.daysToEmpty);
  EXPECT_FALSE(rising.note.empty());
}

}  // namespace
}  // namespace kelvane
