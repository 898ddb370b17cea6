// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "book/book_entries.h"
#include "book/date.h"
#include "tank/gauge.h"

namespace kelvane {

// What the tank held at one moment of its log, in actual gallons of oil
// (the volume at the stick less the volume at the water reading).
struct LevelPoint {
  Date date;
  double gallons = 0;
  std::int64_t entryId = 0;
  bool afterDelivery = false;  // the stick after a delivery
};

// The oil burned between two level points in a row, deliveries between them
// added back.
struct BurnSpan {
  Date from;
  Date to;
  double burned = 0;     // gallons
  double delivered = 0;  // gallons added back
};

enum class ForecastBasis { None, BurnRate, KFactor };

// The figures of one tank's log as of a day: all computed from the log, never stored.
struct TankFigures {
  std::vector<LevelPoint> points;
  std::vector<BurnSpan> spans;
  double fullGallons = 0;     // the tank's actual full volume
  double reorderGallons = 0;  // the reorder point
  std::optional<double> recentRate;  // gallons a day over the last 30 days of the log
  std::optional<double> seasonRate;  // gallons a day since the heating season began (1 July)
  std::optional<double> kFactor;     // degree days per gallon over the season, where degree days cover it
  std::optional<double> gallonsNow;  // the last level, less what the rate burns up to asOf
  std::optional<double> daysToReorder;
  std::optional<Date> reorderDate;
  std::optional<double> daysToEmpty;
  std::optional<Date> emptyDate;
  ForecastBasis basis = ForecastBasis::None;
  // Why a figure is missing or was worked out otherwise than its basis says
  // (last year's degree days ran out before the empty point, a burn of 0 or
  // less); empty when there is nothing to say.
  std::string note;
};

// The days the recent burn rate looks back over.
inline constexpr int RecentRateDays = 30;

// The first day of the heating season holding `date`: 1 July of its year, or
// of the year before for a date from January to June.
Date SeasonStart(Date date);

// The level points of a log, in its order: a reading's oil, and a delivery's
// sticks before and after it when it has them. The log is taken by date and,
// within a day, in the order given.
std::vector<LevelPoint> LevelPoints(const TankModel& model, const std::vector<LogEntry>& log);

// `log` is one tank's, as Book::Log gives it; `degreeDays` the book's, by date.
TankFigures ComputeFigures(const TankModel& model, const std::vector<LogEntry>& log,
                           const std::vector<DegreeDay>& degreeDays, double reorderGallons,
                           Date asOf);

}  // namespace kelvane
