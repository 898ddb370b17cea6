// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "book/book_entries.h"
#include "book/date.h"
#include "book/figures.h"
#include "gfx/canvas.h"
#include "gfx/color.h"
#include "gfx/geometry.h"

namespace kelvane {

class TPrintpreviewStore;

// One corner of the line the picture draws through a tank's log: what the
// tank held on a day, in actual gallons.
struct TracePoint {
  Date date;
  double gallons = 0;
};

// A delivery as the picture marks it: on its day, the jump of the line from
// what the tank held just before it to what it held after.
struct DeliveryMark {
  Date date;
  double gallons = 0;  // the ticket's
  double low = 0;      // the level just before
  double high = 0;     // and just after
  bool onLine = false;  // false: no reading before it to place the jump from
};

// What the picture of a tank's history shows.
struct HistoryPicture {
  std::string name;   // the tank's name in the book: the title
  std::string label;  // its description, under the title
  TankFigures figures;
  std::vector<TracePoint> line;  // the level over time, in date order, deliveries as jumps
  std::vector<DeliveryMark> deliveries;
  Date asOf;                     // the day the figures are of
  bool litres = false;           // the volumes in litres rather than US gallons
};

// The colours the picture draws in; a test of an image looks for them.
inline constexpr Color HistoryLineColor{31, 90, 180};
inline constexpr Color HistoryDeliveryColor{0, 140, 60};
inline constexpr Color HistoryReorderColor{210, 60, 30};
inline constexpr Color HistoryForecastColor{120, 120, 120};

// The picture of `figures` for a tank with this log (the tank's, in the
// book's order): the line through its level points, and each delivery as a
// jump on its day. A delivery with no stick after it is placed on the line
// between the readings around it, the oil between them burned at an even
// rate; with no reading after it, at the recent burn rate.
HistoryPicture MakeHistoryPicture(const std::string& name, const std::string& label,
                                  const std::vector<LogEntry>& log, const TankFigures& figures,
                                  Date asOf);

// The dates along the picture's x axis: from the first point of the line (or
// 30 days before asOf with none) to the empty date, the reorder date, or with
// no forecast a tenth of the span past the last point (a week at least).
struct HistorySpan {
  Date first;
  Date last;
};
HistorySpan SpanOfHistory(const HistoryPicture& picture);

// Draws the picture within `area` of the canvas (device pixels): a title, the
// axes with dates along x and volume up y from 0 to full, the level line,
// deliveries marked, the reorder level dashed, the forecast dashed from the
// last level to the reorder and empty dates with those dates labelled, and a
// caption of the burn rate, K-factor and days left. Text sizes follow the
// area's width. The canvas's font, pen and brush are given back as they were.
void DrawHistory(Canvas& canvas, const Rect& area, const HistoryPicture& picture);

// The picture on a new document of the store, across the printing box of
// one-inch margins, 0.7 times as high as it is wide; the pages stay open.
void RecordHistoryPage(TPrintpreviewStore& store, const HistoryPicture& picture);

}  // namespace kelvane
