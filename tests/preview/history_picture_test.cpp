// SPDX-License-Identifier: MIT
// The picture of a tank's history: where its line runs through a log's
// deliveries, and what it draws on a canvas.
#include "preview/history_picture.h"

#include <gtest/gtest.h>

#include "tests/support/call_log_canvas.h"

namespace kelvane {
namespace {

LogEntry Reading(std::int64_t id, int day) {
  LogEntry e;
  e.id = id;
  e.date = {day};
  e.kind = EntryKind::Reading;
  return e;
}

LogEntry Delivery(std::int64_t id, int day, double gallons, bool sticks = false) {
  LogEntry e;
  e.id = id;
  e.date = {day};
  e.kind = EntryKind::Delivery;
  e.gallons = gallons;
  if (sticks) {
    e.before = 1;
    e.after = 2;
  }
  return e;
}

struct PictureCase {
  const char* name;
  std::vector<LogEntry> log;
  std::vector<LevelPoint> points;
  std::optional<double> recentRate;
  std::vector<TracePoint> line;  // what the line should run through
  std::vector<DeliveryMark> marks;
};

// The levels a delivery's jump runs between, worked out by hand: between
// readings of 300 gal (day 0) and 200 gal (day 10) with 100 delivered on day
// 4, the tank burned 200 gal in 10 days, 20 a day: 220 before it, 320 after.
const PictureCase PictureCases[] = {
    {"a delivery without sticks between two readings",
     {Reading(1, 0), Delivery(2, 4, 100), Reading(3, 10)},
     {{{0}, 300, 1, false}, {{10}, 200, 3, false}},
     std::nullopt,
     {{{0}, 300}, {{4}, 220}, {{4}, 320}, {{10}, 200}},
     {{{4}, 100, 220, 320, true}}},
    {"two deliveries between readings share the even burn",
     {Reading(1, 0), Delivery(2, 2, 50), Delivery(3, 6, 50), Reading(4, 10)},
     {{{0}, 300, 1, false}, {{10}, 200, 4, false}},
     std::nullopt,
     // 300 + 100 − 200 = 200 burned in 10 days: 20 a day.
     {{{0}, 300}, {{2}, 260}, {{2}, 310}, {{6}, 230}, {{6}, 280}, {{10}, 200}},
     {{{2}, 50, 260, 310, true}, {{6}, 50, 230, 280, true}}},
    {"a delivery with its sticks: the jump from one to the other",
     {Reading(1, 0), Delivery(2, 5, 120, true), Reading(3, 9)},
     {{{0}, 300, 1, false}, {{5}, 150, 2, false}, {{5}, 268, 2, true}, {{9}, 230, 3, false}},
     std::nullopt,
     {{{0}, 300}, {{5}, 150}, {{5}, 268}, {{9}, 230}},
     {{{5}, 120, 150, 268, true}}},
    {"a delivery after the last reading, at the recent rate",
     {Reading(1, 0), Delivery(2, 6, 100)},
     {{{0}, 300, 1, false}},
     5.0,
     {{{0}, 300}, {{6}, 270}, {{6}, 370}},
     {{{6}, 100, 270, 370, true}}},
    {"a delivery before any reading: on the axis alone",
     {Delivery(1, 0, 100), Reading(2, 3)},
     {{{3}, 250, 2, false}},
     std::nullopt,
     {{{3}, 250}},
     {{{0}, 100, 0, 0, false}}},
};

TEST(HistoryPicture, TheLineRunsThroughEachDeliverysJump) {
  for (const PictureCase& c : PictureCases) {
    SCOPED_TRACE(c.name);
    TankFigures figures;
    figures.points = c.points;
    figures.recentRate = c.recentRate;
    const HistoryPicture picture = MakeHistoryPicture("Basement", "", c.log, figures, {20});
    ASSERT_EQ(picture.line.size(), c.line.size());
    for (std::size_t i = 0; i < c.line.size(); ++i) {
      EXPECT_EQ(picture.line[i].date, c.line[i].date) << i;
      EXPECT_NEAR(picture.line[i].gallons, c.line[i].gallons, 1e-9) << i;
    }
    ASSERT_EQ(picture.deliveries.size(), c.marks.size());
    for (std::size_t i = 0; i < c.marks.size(); ++i) {
      EXPECT_EQ(picture.deliveries[i].date, c.marks[i].date);
      EXPECT_NEAR(picture.deliveries[i].low, c.marks[i].low, 1e-9);
      EXPECT_NEAR(picture.deliveries[i].high, c.marks[i].high, 1e-9);
      EXPECT_EQ(picture.deliveries[i].onLine, c.marks[i].onLine);
    }
  }
}

// The forecast's dates are labelled, the dates run from the first reading
// to the empty date, and the canvas's drawing objects are given back.
TEST(HistoryPicture, DrawsTheForecastsDatesAndGivesTheCanvasBack) {
  TankFigures figures;
  const Date first = DateFromCivil(2027, 1, 1);
  figures.points = {{first, 300, 1, false}, {{first.days + 20}, 200, 2, false}};
  figures.fullGallons = 400;
  figures.reorderGallons = 100;
  figures.recentRate = 5;
  figures.gallonsNow = 200;
  figures.daysToReorder = 20;
  figures.reorderDate = Date{first.days + 40};
  figures.daysToEmpty = 40;
  figures.emptyDate = Date{first.days + 60};
  figures.basis = ForecastBasis::BurnRate;
  const HistoryPicture picture =
      MakeHistoryPicture("Basement", "30x40x72 (375 gal Box)", {Reading(1, first.days), Reading(2, first.days + 20)},
                         figures, {first.days + 20});
  const HistorySpan span = SpanOfHistory(picture);
  EXPECT_EQ(span.first, first);
  EXPECT_EQ(span.last, *figures.emptyDate);

  CallLogCanvas canvas;
  canvas.pen = {Red, 3, PenStyle::Dot};
  canvas.font.Name = "Courier New";
  DrawHistory(canvas, {0, 0, 1200, 750}, picture);
  std::string texts;
  for (const LoggedCall& call : canvas.OfKind("DrawText")) texts += call.text.text + "\n";
  for (const char* expected : {"Basement\n", "30x40x72 (375 gal Box)\n", "Reorder 2027-02-10\n",
                               "Empty 2027-03-02\n", "Reorder at 100 gal\n", "400 gal\n", "0 gal\n"}) {
    EXPECT_NE(texts.find(expected), std::string::npos) << expected << " in\n" << texts;
  }
  EXPECT_EQ(canvas.pen, (Pen{Red, 3, PenStyle::Dot}));
  EXPECT_EQ(canvas.font.Name, "Courier New");
  // Every line and shape within the area.
  for (const LoggedCall& call : canvas.OfKind("Polyline")) {
    for (const Point& p : call.points.front()) {
      EXPECT_TRUE(p.x >= 0 && p.x <= 1200 && p.y >= 0 && p.y <= 750) << p.x << "," << p.y;
    }
  }
}

}  // namespace
}  // namespace kelvane
