// SPDX-License-Identifier: MIT
#include "book/figures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>

namespace kelvane {

namespace {

// A log walked into level points and the spans between them.
struct WalkedLog {
  std::vector<LevelPoint> points;
  std::vector<BurnSpan> spans;
  std::vector<std::size_t> spanStart;  // spans[i] runs from points[spanStart[i]] to the next
  double pending = 0;  // deliveries without sticks after the last level point
};

std::vector<LogEntry> InLogOrder(const std::vector<LogEntry>& log) {
  std::vector<LogEntry> ordered = log;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const LogEntry& a, const LogEntry& b) { return a.date < b.date; });
  return ordered;
}

WalkedLog Walk(const TankModel& model, const std::vector<LogEntry>& log) {
  WalkedLog walked;
  double delivered = 0;  // added back to the span the next level point closes
  const auto add = [&](const LevelPoint& point) {
    if (!walked.points.empty() && !point.afterDelivery) {
      const LevelPoint& last = walked.points.back();
      walked.spanStart.push_back(walked.points.size() - 1);
      walked.spans.push_back({last.date, point.date, last.gallons + delivered - point.gallons,
                              delivered});
    }
    delivered = 0;
    walked.points.push_back(point);
  };
  for (const LogEntry& entry : InLogOrder(log)) {
    if (entry.kind == EntryKind::Reading) {
      const double water = entry.water ? model.gallons(*entry.water) : 0;
      add({entry.date, model.gallons(entry.stick) - water, entry.id, false});
    } else if (entry.before && entry.after) {
      add({entry.date, model.gallons(*entry.before), entry.id, false});
      add({entry.date, model.gallons(*entry.after), entry.id, true});
    } else if (!walked.points.empty()) {
      delivered += entry.gallons;  // before the first level point it falls in no span
    }
  }
  walked.pending = delivered;
  return walked;
}

// The level point a rate is worked out from, for the period from `from` to
// the last point's date T: the earliest point dated from `from` on and before
// T, else the latest before `from`; nothing when there is neither.
std::optional<std::size_t> StartPoint(const std::vector<LevelPoint>& points, Date from) {
  const Date last = points.back().date;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].date >= from && points[i].date < last) return i;
  }
  for (std::size_t i = points.size(); i-- > 0;) {
    if (points[i].date < from) return i;
  }
  return std::nullopt;
}

double BurnedFrom(const WalkedLog& walked, std::size_t start) {
  double burned = 0;
  for (std::size_t i = 0; i < walked.spans.size(); ++i) {
    if (walked.spanStart[i] >= start) burned += walked.spans[i].burned;
  }
  return burned;
}

std::optional<double> RateFrom(const WalkedLog& walked, std::optional<std::size_t> start) {
  if (!start) return std::nullopt;
  const int days = walked.points.back().date.days - walked.points[*start].date.days;
  return BurnedFrom(walked, *start) / days;
}

// The day `days` after `asOf`, its whole days counted; nothing past the last
// day the book takes.
std::optional<Date> DayAfter(Date asOf, double days) {
  const double last = DateFromCivil(LastBookYear, 12, 31).days;
  const double day = asOf.days + std::floor(days);
  if (!(day <= last)) return std::nullopt;
  return Date{static_cast<int>(day)};
}

}  // namespace

Date SeasonStart(Date date) {
  int year = 0, month = 0, day = 0;
  CivilFromDate(date, year, month, day);
  return DateFromCivil(month >= 7 ? year : year - 1, 7, 1);
}

std::vector<LevelPoint> LevelPoints(const TankModel& model, const std::vector<LogEntry>& log) {
  return Walk(model, log).points;
}

TankFigures ComputeFigures(const TankModel& model, const std::vector<LogEntry>& log,
                           const std::vector<DegreeDay>& degreeDays, double reorderGallons,
                           Date asOf) {
  TankFigures figures;
  figures.fullGallons = model.fullGallons();
  figures.reorderGallons = reorderGallons;
  WalkedLog walked = Walk(model, log);
  figures.points = walked.points;
  figures.spans = walked.spans;
  if (walked.points.empty()) return figures;

  // 1. The rates: over the last 30 days of the log, and over the season.
  const Date last = walked.points.back().date;
  figures.recentRate = RateFrom(walked, StartPoint(walked.points, Date{last.days - RecentRateDays}));
  const std::optional<std::size_t> seasonStart = StartPoint(walked.points, SeasonStart(last));
  figures.seasonRate = RateFrom(walked, seasonStart);

  // 2. The K-factor over the season's period, where the degree days cover
  // every day of it after its first.
  std::unordered_map<int, double> hddOf;
  for (const DegreeDay& day : degreeDays) hddOf[day.date.days] = day.hdd;
  if (seasonStart) {
    double hdd = 0;
    bool covered = true;
    for (int day = walked.points[*seasonStart].date.days + 1; day <= last.days && covered; ++day) {
      const auto found = hddOf.find(day);
      covered = found != hddOf.end();
      if (covered) hdd += found->second;
    }
    const double burned = BurnedFrom(walked, *seasonStart);
    if (covered && burned > 0) figures.kFactor = hdd / burned;
  }

  // 3. The oil now, and the days to the reorder point and to empty.
  const std::optional<double> rate = figures.recentRate ? figures.recentRate : figures.seasonRate;
  if (!rate) return figures;
  const double lastLevel = std::min(figures.fullGallons, walked.points.back().gallons + walked.pending);
  if (!(*rate > 0)) {
    figures.gallonsNow = lastLevel;
    figures.note = "the oil burned is not more than 0 gal a day: no forecast";
    return figures;
  }
  const int elapsed = std::max(0, asOf.days - last.days);
  const double now = std::max(0.0, lastLevel - *rate * elapsed);
  figures.gallonsNow = now;
  figures.basis = ForecastBasis::BurnRate;

  struct Target {
    double gallons;
    std::optional<double> days;
  };
  Target reorder{reorderGallons, std::nullopt}, empty{0, std::nullopt};
  if (now <= reorder.gallons) reorder.days = 0;
  if (now <= 0) empty.days = 0;

  // By the K-factor: day by day from the day after asOf, each burning what
  // last year's same day's degree days ask for, while the book has them.
  double level = now;
  int day = 1;
  if (figures.kFactor) {
    for (; !(reorder.days && empty.days); ++day) {
      const auto found = hddOf.find(YearBefore(Date{asOf.days + day}).days);
      if (found == hddOf.end()) break;
      const double burned = found->second / *figures.kFactor;
      for (Target* target : {&reorder, &empty}) {
        if (!target->days && burned > 0 && level - burned <= target->gallons) {
          target->days = (day - 1) + (level - target->gallons) / burned;
        }
      }
      level -= burned;
    }
    if (day > 1) figures.basis = ForecastBasis::KFactor;
  }
  // The rest by the burn rate, from where the walk stopped.
  bool fellBack = false;
  for (Target* target : {&reorder, &empty}) {
    if (target->days) continue;
    target->days = (day - 1) + (level - target->gallons) / *rate;
    fellBack = figures.basis == ForecastBasis::KFactor;
  }
  if (fellBack) {
    figures.note = "last year's degree days run out on " + FormatDate(YearBefore(Date{asOf.days + day})) +
                   ": the days after it are worked out from the burn rate";
  }
  figures.daysToReorder = reorder.days;
  figures.reorderDate = DayAfter(asOf, *reorder.days);
  figures.daysToEmpty = empty.days;
  figures.emptyDate = DayAfter(asOf, *empty.days);
  return figures;
}

}  // namespace kelvane
