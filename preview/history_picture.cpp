// SPDX-License-Identifier: MIT
#include "preview/history_picture.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "gfx/font_metrics.h"
#include "preview/page_store.h"
#include "text/machine_number.h"

namespace kelvane {

namespace {

// Turns a tank's log and its computed figures into a chart of level against time and draws it on a
// canvas. MakeHistoryPicture orders log entries and level points into one sequence and derives
// from it the corners of the line and the delivery marks. DrawHistory asks SpanOfHistory for the
// dates to cover, then lays title, axes, line, deliveries, forecast and caption over one another
// in that order. RecordHistoryPage does the same on a fresh page of the store. Levels stay in
// gallons throughout the picture; the conversion to litres happens only while drawing.
constexpr Color AxisColor{60, 60, 60};
constexpr Color GridColor{225, 225, 225};

const char* const MonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The canvas's drawing objects, given back when the drawing is done.
class KeptTools {
 public:
  // Copies the three tools at construction, so it has to be created before the first change to the
  // canvas's font, pen or brush.
  explicit KeptTools(Canvas& canvas)
      : canvas_(canvas), font_(canvas.font), pen_(canvas.pen), brush_(canvas.brush) {}
  // Restoring in the destructor covers every way out of the drawing, including the early return
  // for a plot that is too small and an exception from a canvas call. The canvas must outlive this
  // object.
  ~KeptTools() {
    canvas_.font = font_;
    canvas_.pen = pen_;
    canvas_.brush = brush_;
  }
  // A copy would restore the tools a second time, at its own end of scope.
  KeptTools(const KeptTools&) = delete;
  KeptTools& operator=(const KeptTools&) = delete;

 private:
  Canvas& canvas_;
  Font font_;
  Pen pen_;
  Brush brush_;
};

// Where the line's level stands on a day between two points, the oil burned
// at an even rate between them.
double Between(const LevelPoint& from, const LevelPoint& to, double deliveredBetween, Date day) {
  const int span = to.date.days - from.date.days;
  // Two points on one day leave no time to burn anything, and the division below needs a span
  // above zero.
  if (span <= 0) return from.gallons;
  // Deliveries count as oil that was available to burn. From 200 gallons on day 0 to 200 on day 10
  // with 100 delivered between, the rate is 10 a day. The result leaves the deliveries themselves
  // out: day 8 gives 120, and the caller adds what had already arrived by then.
  const double rate = (from.gallons + deliveredBetween - to.gallons) / span;
  return from.gallons - rate * (day.days - from.date.days);
}

// A dashed line through the points, drawn as short solid strokes with the
// canvas's pen: a wide pen draws no dashes of its own on every surface.
void DashedPolyline(Canvas& canvas, const std::vector<Point>& points, int dash) {
  // The phase is carried across corners, so the pattern runs on evenly through a bend. With a dash
  // of 8 and a first segment of 12, the stroke covers 0 to 8, the gap takes the remaining 4, and
  // the next segment begins with the other 4 of that gap. The dash must be above zero, or the
  // inner loop would not advance.
  double phase = 0;  // along the current dash or gap
  bool drawing = true;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double x0 = points[i - 1].x, y0 = points[i - 1].y;
    const double dx = points[i].x - x0, dy = points[i].y - y0;
    const double length = std::hypot(dx, dy);
    double at = 0;
    // A segment of no length skips this loop, which also keeps the divisions by length below from
    // dividing by zero.
    while (at < length) {
      const double step = std::min(length - at, dash - phase);
      if (drawing) {
        const auto point = [&](double t) {
          return Point{static_cast<int>(std::lround(x0 + dx * t / length)),
                       static_cast<int>(std::lround(y0 + dy * t / length))};
        };
        canvas.Line(point(at), point(at + step));
      }
      at += step;
      phase += step;
      if (phase >= dash) {
        phase = 0;
        drawing = !drawing;
      }
    }
  }
}

// "4.5" with the user's separator; figures of the caption and labels.
std::string Number(double value, int decimals) { return LocalNumber(value, decimals); }

// The ticks of the volume axis: a step of 1, 2 or 5 times a power of ten
// giving at most `most` steps from 0 to top.
double VolumeStep(double top, int most) {
  if (top <= 0 || most < 1) return 1;
  // For a top of 275 and at most 6 steps the rough step is 45.8 and its power of ten 10; 10 and 20
  // are too small, so the step becomes 50.
  const double rough = top / most;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (factor * power >= rough) return factor * power;
  }
  return 10 * power;
}

// Tick dates of the date axis: every `days` days, or every `months` months on
// the first of the month.
struct DateStep {
  int days = 0;
  int months = 0;
};

// Day steps count from the first day of the span, while month steps fall on calendar boundaries
// whatever day the span begins. When days is zero, months must be above zero, since it is the
// divisor below.
std::vector<Date> DateTicks(HistorySpan span, DateStep step) {
  std::vector<Date> ticks;
  if (step.days > 0) {
    for (int d = span.first.days; d <= span.last.days; d += step.days) ticks.push_back({d});
    return ticks;
  }
  int year = 0, month = 0, day = 0;
  CivilFromDate(span.first, year, month, day);
  // The first month boundary on a multiple of the step, on or after the first day.
  int index = year * 12 + (month - 1);
  // Months are numbered continuously from year 0, so a step of 3 lands on January, April, July and
  // October, and one of 24 on even years. A span starting 15 March 2024 with a step of 3 moves on
  // to April, already a multiple, and gets its first tick on 1 April.
  if (day != 1) ++index;
  while (index % step.months != 0) ++index;
  for (;; index += step.months) {
    const Date tick = DateFromCivil(index / 12, index % 12 + 1, 1);
    if (tick > span.last) break;
    ticks.push_back(tick);
  }
  return ticks;
}

std::string TickText(Date date, DateStep step) {
  int year = 0, month = 0, day = 0;
  CivilFromDate(date, year, month, day);
  // The label carries only what the step can tell apart: the year alone for yearly steps, month
  // and year for monthly ones, month and day for daily ones.
  if (step.months >= 12) return std::to_string(year);
  if (step.months > 0) return std::string(MonthNames[month - 1]) + " " + std::to_string(year);
  return std::string(MonthNames[month - 1]) + " " + std::to_string(day);
}

// What the caption says: the burn rates, the K-factor, the days left.
std::vector<std::string> CaptionLines(const HistoryPicture& picture, const std::string& unit,
                                      double scale) {
  // The scale is display units per gallon. Volumes and rates are multiplied by it, but the
  // K-factor has the volume in its denominator and is divided: 5 degree days per gallon come to
  // about 1.32 per litre.
  const TankFigures& f = picture.figures;
  std::string rates;
  if (f.recentRate) {
    rates = "Burn rate " + Number(*f.recentRate * scale, 1) + " " + unit + "/day over the last 30 days";
    if (f.seasonRate) rates += ", " + Number(*f.seasonRate * scale, 1) + " over the season";
  } else if (f.seasonRate) {
    rates = "Burn rate " + Number(*f.seasonRate * scale, 1) + " " + unit + "/day over the season";
  } else {
    rates = "No burn rate yet: it takes two readings";
  }
  if (f.kFactor) {
    rates += "; K-factor " + Number(*f.kFactor / scale, 2) + " degree days/" + unit;
  }
  std::string left;
  if (f.daysToReorder && f.reorderDate) {
    left = Number(*f.daysToReorder, 0) + " days to reorder (" + FormatDate(*f.reorderDate) + ")";
  }
  if (f.daysToEmpty && f.emptyDate) {
    if (!left.empty()) left += ", ";
    left += Number(*f.daysToEmpty, 0) + " days to empty (" + FormatDate(*f.emptyDate) + ")";
  }
  if (!left.empty()) {
    left += f.basis == ForecastBasis::KFactor ? ", from the K-factor and last year's degree days"
                                              : ", from the recent burn rate";
  } else {
    left = "No forecast yet";
  }
  if (f.gallonsNow) {
    left = "About " + Number(*f.gallonsNow * scale, 0) + " " + unit + " on " +
           FormatDate(picture.asOf) + "; " + left;
  }
  // There are two lines whatever figures are absent, and DrawHistory reserves room under the plot
  // to match.
  return {rates, left};
}

}  // namespace

HistoryPicture MakeHistoryPicture(const std::string& name, const std::string& label,
                                  const std::vector<LogEntry>& log, const TankFigures& figures,
                                  Date asOf) {
  HistoryPicture picture;
  picture.name = name;
  picture.label = label;
  picture.figures = figures;
  picture.asOf = asOf;
  const std::vector<LevelPoint>& points = figures.points;
  // By date and, within a day, in the order the entries were made, as the
  // figures take the log.
  std::vector<LogEntry> ordered = log;
  // The sort must be stable, because entries of one day keep their order only that way, and the
  // order decides which level comes before a delivery.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const LogEntry& a, const LogEntry& b) { return a.date < b.date; });

  // The level points in the log's order: each entry's, the stick before a
  // delivery ahead of the one after it.
  const auto pointOf = [&points](std::int64_t entryId, bool after) -> const LevelPoint* {
    // The result points into the caller's figures, not into the copy held by the picture. The
    // check for unnamed points further down compares these addresses, so both must refer to the
    // same vector.
    for (const LevelPoint& p : points) {
      if (p.entryId == entryId && p.afterDelivery == after) return &p;
    }
    return nullptr;
  };
  // Exactly one of the two pointers is set in each step; the loops below rely on this when they
  // take a null point to mean a delivery.
  struct Step {
    const LevelPoint* point = nullptr;
    const LogEntry* delivery = nullptr;  // a delivery without a stick after it
  };
  std::vector<Step> steps;
  for (const LogEntry& entry : ordered) {
    if (const LevelPoint* p = pointOf(entry.id, false)) steps.push_back({p, nullptr});
    if (entry.kind == EntryKind::Delivery) {
      if (const LevelPoint* after = pointOf(entry.id, true)) {
        // The level just before the delivery is the preceding point if it is of the same day.
        // Otherwise it is worked back from the stick after: 230 gallons after a delivery of 100
        // give 130. A ticket larger than the level after it would give a negative number, which is
        // cut to zero.
        const LevelPoint* before = steps.empty() ? nullptr : steps.back().point;
        const double low = before != nullptr && before->date == entry.date ? before->gallons
                                                                            : after->gallons - entry.gallons;
        picture.deliveries.push_back(
            {entry.date, entry.gallons, std::max(0.0, low), after->gallons, before != nullptr});
        steps.push_back({after, nullptr});
      } else {
        steps.push_back({nullptr, &entry});
      }
    }
  }
  // Points the log did not name (none should be) keep their place by date.
  for (const LevelPoint& p : points) {
    const bool named = std::any_of(steps.begin(), steps.end(),
                                   [&p](const Step& s) { return s.point == &p; });
    if (!named) {
      // Inserted ahead of the first step with a later date, so the point follows whatever else
      // happened on its own day.
      const auto at = std::find_if(steps.begin(), steps.end(), [&p](const Step& s) {
        const Date d = s.point != nullptr ? s.point->date : s.delivery->date;
        return d > p.date;
      });
      steps.insert(at, {&p, nullptr});
    }
  }

  // These two carry the state along the steps: the last real reading, and the gallons delivered
  // since it without a reading. Each new reading already includes those gallons, so it resets the
  // sum.
  const LevelPoint* previous = nullptr;
  double addedSincePrevious = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    if (step.point != nullptr) {
      picture.line.push_back({step.point->date, step.point->gallons});
      previous = step.point;
      addedSincePrevious = 0;
      continue;
    }
    const LogEntry& delivery = *step.delivery;
    if (previous == nullptr) {
      // Nothing known of the level before it: marked on the axis alone.
      picture.deliveries.push_back({delivery.date, delivery.gallons, 0, 0, false});
      continue;
    }
    const LevelPoint* next = nullptr;
    double deliveredBetween = 0;
    // Adds up this delivery and any later ones before the next reading, because the burn rate must
    // account for everything delivered between the two readings.
    for (std::size_t j = i; j < steps.size(); ++j) {
      if (steps[j].point != nullptr) {
        next = steps[j].point;
        break;
      }
      deliveredBetween += steps[j].delivery->gallons;
    }
    double low = 0;
    // With 200 gallons on day 0, deliveries of 50 on days 4 and 8 and 200 again on day 10, the
    // burn is 10 a day. The first jump goes from 160 to 210, the second from 120 + 50 = 170 to
    // 220, and two more days of burning meet the reading of 200.
    if (next != nullptr) {
      low = Between(*previous, *next, addedSincePrevious + deliveredBetween, delivery.date) +
            addedSincePrevious;
    } else {
      // Without a recent rate the level is held flat. At 5 gallons a day, a delivery of 100 made
      // ten days after a reading of 150 jumps from 100 to 200.
      const double rate = figures.recentRate.value_or(0);
      low = previous->gallons + addedSincePrevious - rate * (delivery.date.days - previous->date.days);
    }
    low = std::max(0.0, low);
    const double high = low + delivery.gallons;
    // Two corners on the same date make the jump a vertical stroke of the line.
    picture.line.push_back({delivery.date, low});
    picture.line.push_back({delivery.date, high});
    picture.deliveries.push_back({delivery.date, delivery.gallons, low, high, true});
    addedSincePrevious += delivery.gallons;
  }
  return picture;
}

HistorySpan SpanOfHistory(const HistoryPicture& picture) {
  const TankFigures& f = picture.figures;
  // With no line there is nothing to forecast from, so the last 30 days are shown, widened at
  // either end to take in the deliveries.
  if (picture.line.empty()) {
    HistorySpan span{{picture.asOf.days - 30}, picture.asOf};
    for (const DeliveryMark& d : picture.deliveries) {
      span.first = std::min(span.first, d.date);
      span.last = std::max(span.last, d.date);
    }
    return span;
  }
  HistorySpan span{picture.line.front().date, picture.line.back().date};
  for (const DeliveryMark& d : picture.deliveries) span.first = std::min(span.first, d.date);
  // The empty date is preferred to the reorder date, and either counts only if it lies past the
  // last point. Without one, a 200-day history gets 20 more days and a 40-day one gets the minimum
  // of 7.
  if (f.emptyDate && *f.emptyDate > span.last) {
    span.last = *f.emptyDate;
  } else if (f.reorderDate && *f.reorderDate > span.last) {
    span.last = *f.reorderDate;
  } else {
    const int days = span.last.days - span.first.days;
    span.last.days += std::max(7, days / 10);
  }
  // A single reading with a forecast a few days off would stretch very few days over the whole
  // plot; the start is moved back to give at least a week.
  if (span.last.days - span.first.days < 7) span.first.days = span.last.days - 7;
  return span;
}

void DrawHistory(Canvas& canvas, const Rect& area, const HistoryPicture& picture) {
  if (area.IsEmpty()) return;
  const KeptTools kept(canvas);
  const TankFigures& f = picture.figures;
  const std::string unit = picture.litres ? "L" : "gal";
  const double scale = picture.litres ? LitresPerGallon : 1.0;

  // Sizes follow the area's width: a 1200-pixel image has 18-pixel text.
  const int text = std::max(8, area.Width() / 65);
  const int gap = std::max(2, text / 2);
  const int lineWidth = std::max(1, text / 7);
  const auto setFont = [&canvas](int height, bool bold) {
    canvas.font.Name = "Arial";
    canvas.font.Style = bold ? static_cast<unsigned>(FontBold) : 0u;
    canvas.font.color = Black;
    canvas.font.SetHeight(-height);
  };
  const auto lineHeight = [&canvas] { return MetricsOf(canvas.font).height; };
  const auto setPen = [&canvas](Color color, int width, PenStyle style) {
    canvas.pen.color = color;
    canvas.pen.Width = width;
    canvas.pen.Style = style;
  };
  canvas.brush.Style = BrushStyle::Clear;

  // The title and the description under it.
  int y = area.top;
  setFont(text * 3 / 2, true);
  canvas.TextOut({area.left + gap, y}, picture.name);
  y += lineHeight();
  setFont(text, false);
  if (!picture.label.empty()) {
    canvas.TextOut({area.left + gap, y}, picture.label);
    y += lineHeight();
  }
  const int textLine = lineHeight();

  // The plot: room on the left for the volumes, below for the dates and the caption.
  const double fullScaled = std::max(1.0, f.fullGallons * scale);
  // Without a known full volume the axis reaches the highest point of the line. Both ways give at
  // least 1, so the divisions by top below are sound.
  const double top = f.fullGallons > 0 ? fullScaled : [&] {
    double most = 1;
    for (const TracePoint& p : picture.line) most = std::max(most, p.gallons * scale);
    return most;
  }();
  const int plotTop = y + textLine;
  // Four text lines are kept free below the plot: one for the date labels, two for the caption and
  // one to spare.
  const int plotBottom = area.bottom - textLine * 4 - gap * 2;
  const int volumeSteps = std::max(1, (plotBottom - plotTop) / (textLine * 2));
  const double volumeStep = VolumeStep(top, volumeSteps);
  // The highest tick is taken as the widest label, so the plot's left edge can be fixed before any
  // tick is drawn. This measures with the plain text font set above.
  const std::string widest = Number(std::floor(top / volumeStep) * volumeStep, 0) + " " + unit;
  const int plotLeft = area.left + gap * 2 + TextWidth(canvas.font, widest);
  const int plotRight = area.right - gap * 3;
  // The title is already drawn by now; only the plot and the caption are left out when there is no
  // room for them.
  if (plotRight - plotLeft < 10 || plotBottom - plotTop < 10) return;

  const HistorySpan span = SpanOfHistory(picture);
  const double days = std::max(1, span.last.days - span.first.days);
  const auto xOf = [&](Date date) {
    return plotLeft + static_cast<int>(std::lround((date.days - span.first.days) / days *
                                                   (plotRight - plotLeft)));
  };
  // Takes gallons and applies the display scale itself, so callers must not pass scaled volumes.
  // Levels outside the axis are held at its edges instead of being drawn over the title or the
  // dates.
  const auto yOf = [&](double gallons) {
    const double share = std::clamp(gallons * scale / top, 0.0, 1.0);
    return plotBottom - static_cast<int>(std::lround(share * (plotBottom - plotTop)));
  };

  // The volume axis: grid lines and their figures.
  for (double v = 0; v <= top + volumeStep * 1e-9; v += volumeStep) {
    const int gy = plotBottom - static_cast<int>(std::lround(v / top * (plotBottom - plotTop)));
    setPen(GridColor, 1, PenStyle::Solid);
    canvas.Line({plotLeft, gy}, {plotRight, gy});
    const std::string figure = Number(v, 0) + " " + unit;
    canvas.TextOut({plotLeft - gap - TextWidth(canvas.font, figure), gy - textLine / 2}, figure);
  }

  // The date axis: the finest step whose labels do not run into each other.
  const int labelWidth = TextWidth(canvas.font, "Mmm 0000") + gap * 2;
  const int room = std::max(1, (plotRight - plotLeft) / labelWidth);
  DateStep step{0, 12};
  for (const DateStep candidate : {DateStep{1, 0}, DateStep{2, 0}, DateStep{7, 0}, DateStep{14, 0},
                                   DateStep{0, 1}, DateStep{0, 2}, DateStep{0, 3}, DateStep{0, 6},
                                   DateStep{0, 12}}) {
    const double approx = candidate.days > 0 ? candidate.days : candidate.months * 30.44;
    // Candidates run from fine to coarse and the first that fits wins. For 400 days and room for 8
    // labels, monthly ticks would need about 13, while two-monthly ones need 6.6 and are taken.
    if (days / approx <= room) {
      step = candidate;
      break;
    }
  }
  if (step.months >= 12) {
    // Long histories go to steps of several years: 20 years with room for 6 labels give 3 + 1 = 4,
    // hence ticks in years divisible by four.
    const int years = static_cast<int>(days / 365.25 / room) + 1;
    step.months = 12 * years;
  }
  for (const Date tick : DateTicks(span, step)) {
    const int gx = xOf(tick);
    setPen(GridColor, 1, PenStyle::Solid);
    canvas.Line({gx, plotTop}, {gx, plotBottom});
    const std::string label = TickText(tick, step);
    canvas.TextOut({gx - TextWidth(canvas.font, label) / 2, plotBottom + gap}, label);
  }
  setPen(AxisColor, lineWidth, PenStyle::Solid);
  canvas.Line({plotLeft, plotTop}, {plotLeft, plotBottom});
  canvas.Line({plotLeft, plotBottom}, {plotRight, plotBottom});

  // The reorder level, dashed across the plot, named at its left end.
  if (f.reorderGallons > 0) {
    const int ry = yOf(f.reorderGallons);
    setPen(HistoryReorderColor, 1, PenStyle::Dash);
    canvas.Line({plotLeft, ry}, {plotRight, ry});
    canvas.font.color = HistoryReorderColor;
    const std::string label = "Reorder at " + Number(f.reorderGallons * scale, 0) + " " + unit;
    canvas.TextOut({plotLeft + gap, ry - textLine}, label);
    canvas.font.color = Black;
  }

  // The level line.
  std::vector<Point> line;
  for (const TracePoint& p : picture.line) line.push_back({xOf(p.date), yOf(p.gallons)});
  setPen(HistoryLineColor, lineWidth * 2, PenStyle::Solid);
  // A single reading makes no line and shows only as the dot drawn below.
  if (line.size() >= 2) canvas.Polyline(line);
  canvas.brush = {HistoryLineColor, BrushStyle::Solid};
  setPen(HistoryLineColor, 1, PenStyle::Solid);
  const int dot = std::max(2, text / 4);
  // Every corner gets a dot, including the levels worked out for deliveries that had no stick.
  for (const TracePoint& p : picture.line) {
    const Point at{xOf(p.date), yOf(p.gallons)};
    canvas.Ellipse({at.x - dot, at.y - dot, at.x + dot + 1, at.y + dot + 1});
  }

  // The deliveries: the jump drawn over, a mark on the date axis.
  for (const DeliveryMark& d : picture.deliveries) {
    const int dx = xOf(d.date);
    setPen(HistoryDeliveryColor, lineWidth * 2, PenStyle::Solid);
    if (d.onLine) canvas.Line({dx, yOf(d.low)}, {dx, yOf(d.high)});
    canvas.brush = {HistoryDeliveryColor, BrushStyle::Solid};
    setPen(HistoryDeliveryColor, 1, PenStyle::Solid);
    const int m = dot * 2;
    // The triangle stands on the date axis and is as high as it is wide: with a dot of 4 it
    // measures 16 pixels each way.
    const std::vector<Point> mark = {{dx, plotBottom - m * 2}, {dx - m, plotBottom}, {dx + m, plotBottom}};
    canvas.Polygon(mark);
    canvas.brush.Style = BrushStyle::Clear;
    canvas.font.color = HistoryDeliveryColor;
    const std::string amount = "+" + Number(d.gallons * scale, 0);
    // The amount sits above the top of the jump, or above the triangle when there is no jump, and
    // is kept from rising above the plot.
    const int ay = d.onLine ? yOf(d.high) - textLine - dot : plotBottom - m * 2 - textLine;
    canvas.TextOut({dx + gap, std::max(plotTop, ay)}, amount);
    canvas.font.color = Black;
  }
  canvas.brush.Style = BrushStyle::Clear;

  // The forecast: dashed from the last level, through what the tank holds
  // today, down to the reorder point and to empty.
  if (!picture.line.empty() && (f.reorderDate || f.emptyDate)) {
    const TracePoint& last = picture.line.back();
    std::vector<Point> forecast = {{xOf(last.date), yOf(last.gallons)}};
    Date from = last.date;
    double level = last.gallons;
    // Where today is past the last reading, the forecast goes through today's estimate and
    // continues from there, so the checks below compare with today's date and level.
    if (f.gallonsNow && picture.asOf > last.date) {
      forecast.push_back({xOf(picture.asOf), yOf(*f.gallonsNow)});
      from = picture.asOf;
      level = *f.gallonsNow;
    }
    struct Labelled {
      Date date;
      double gallons;
      std::string name;
    };
    std::vector<Labelled> ends;
    // A reorder date already behind, or a level already at or under the reorder point, gets no
    // label and no corner in the forecast.
    if (f.reorderDate && *f.reorderDate >= from && level > f.reorderGallons) {
      ends.push_back({*f.reorderDate, f.reorderGallons, "Reorder"});
    }
    if (f.emptyDate && *f.emptyDate >= from) ends.push_back({*f.emptyDate, 0, "Empty"});
    for (const Labelled& end : ends) forecast.push_back({xOf(end.date), yOf(end.gallons)});
    setPen(HistoryForecastColor, lineWidth * 2, PenStyle::Solid);
    // The dash length follows the text size, which is at least 8, so it meets DashedPolyline's
    // need for a length above zero. A forecast of one point draws nothing.
    DashedPolyline(canvas, forecast, text);
    for (const Labelled& end : ends) {
      const int ex = xOf(end.date);
      const int ey = yOf(end.gallons);
      setPen(HistoryForecastColor, 1, PenStyle::Dot);
      canvas.Line({ex, plotTop}, {ex, plotBottom});
      const std::string label = end.name + " " + FormatDate(end.date);
      const int width = TextWidth(canvas.font, label);
      // Right of its date where it fits, else left of it.
      const int lx = ex + gap + width <= plotRight ? ex + gap : ex - gap - width;
      // The label of the reorder date hangs below its point. The empty point lies on the date
      // axis, where its label would run into the dates, so that one goes to the top of the plot.
      const int ly = end.gallons > 0 ? ey + gap : plotTop + gap;
      canvas.TextOut({std::max(plotLeft + gap, lx), ly}, label);
    }
  }

  if (picture.line.empty()) {
    const std::string none = "No readings yet";
    canvas.TextOut({(plotLeft + plotRight - TextWidth(canvas.font, none)) / 2,
                    (plotTop + plotBottom) / 2 - textLine / 2},
                   none);
  }

  // The caption under the dates.
  int cy = plotBottom + gap + textLine + gap;
  for (const std::string& caption : CaptionLines(picture, unit, scale)) {
    canvas.TextOut({area.left + gap, cy}, caption);
    cy += textLine;
  }
}

void RecordHistoryPage(TPrintpreviewStore& store, const HistoryPicture& picture) {
  store.NewDocument();
  store.SetMarginsInches(1, 1, 1, 1);
  Canvas* canvas = store.PageCanvas(store.ActivePage);
  // Without a canvas for the active page, the new document stays open with nothing drawn on it.
  if (canvas == nullptr) return;
  // The page canvases draw in printable-area coordinates.
  const int left = store.MarginRect.left - store.PrintOffsetX;
  const int top = store.MarginRect.top - store.PrintOffsetY;
  const int width = store.MarginRect.right - left;
  // The height is capped by the printing box: a box 900 wide asks for 630, and takes less if the
  // box is lower than that.
  const int height = std::min(store.MarginRect.bottom - top, width * 7 / 10);
  DrawHistory(*canvas, {left, top, left + width, top + height}, picture);
}

}  // namespace kelvane
