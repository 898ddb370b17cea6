// SPDX-License-Identifier: MIT
#include "tank/order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "tank/description.h"
#include "tank/gauge.h"
#include "tests/tank/reference_volume.h"

namespace kelvane {
namespace {

// The oval 44x27x60 by the tests' own statement of its geometry.
double Held(double depth) { return static_cast<double>(reference::Gallons(44, 27, 60, depth)); }

// Held spells out 44, 27 and 60 by itself, and Nominal repeats the 275, so a change to this
// description has to be made in those places too.
const TankValues Tank = DecodeTank("44x27x60 (275 gal Vertical)");
constexpr int Nominal = 275;

// The stick reading is in inches and the expected limit in gallons, whichever kind of limit the
// case uses.
struct OrderCase {
  const char* name;
  double stick;
  FillLimit limit;
  double limitGallons;  // what the limit holds
};

// An empty limit means the top of the tank. The tank holds about 267.94 gal, so 90 percent is
// about 241.14.
const OrderCase OrderCases[] = {
    {"to the top", 20, {}, Held(44)},
    {"to 90 percent", 20, {FillLimit::Kind::Percent, 90}, 0.9 * Held(44)},
    {"to a volume", 20, {FillLimit::Kind::Volume, 200}, 200},
    {"to a reading", 20, {FillLimit::Kind::Reading, 40}, Held(40)},
    {"above the limit orders nothing", 42, {FillLimit::Kind::Reading, 40}, Held(40)},
    {"an empty tank", 0, {FillLimit::Kind::Percent, 80}, 0.8 * Held(44)},
};

TEST(OrderAt, CountsTheRoomUpToTheFillLimit) {
  for (const auto& c : OrderCases) {
    SCOPED_TRACE(c.name);
    const OrderAnswer answer = OrderAt(Tank, Nominal, c.stick, c.limit, false);
    EXPECT_NEAR(answer.volume, Held(c.stick), 1e-9);
    EXPECT_NEAR(answer.limit, c.limitGallons, 1e-9);
    // With the stick at 42 and the limit at 40 the difference is negative, and the order must come
    // out as 0.
    EXPECT_NEAR(answer.order, std::max(0.0, c.limitGallons - Held(c.stick)), 1e-9);
  }
}

TEST(OrderAt, WorksInCentimetresAndLitres) {
  // Both the stick and a limit given as a reading are in centimetres here: 50.8 and 101.6.
  const OrderAnswer answer =
      OrderAt(Tank, Nominal, 20 * 2.54, {FillLimit::Kind::Reading, 40 * 2.54}, true);
  // The factors are written out instead of taken from the library, so a wrong constant there would
  // show.
  EXPECT_NEAR(answer.order, (Held(40) - Held(20)) * 3.785411784, 1e-8);
}

// Values just past their limits: the height is 44, a percentage ends at 100, and 268 gal is barely
// more than the 267.94 the tank holds.
TEST(OrderAt, RefusesLimitsOutsideTheTank) {
  EXPECT_THROW(OrderAt(Tank, Nominal, 45, {}, false), RangeError);
  EXPECT_THROW(OrderAt(Tank, Nominal, 20, {FillLimit::Kind::Percent, 101}, false), RangeError);
  EXPECT_THROW(OrderAt(Tank, Nominal, 20, {FillLimit::Kind::Volume, 268}, false), RangeError);
  EXPECT_THROW(OrderAt(Tank, Nominal, 20, {FillLimit::Kind::Reading, 44.5}, false), RangeError);
}

// The largest difference that readings misread by 1/8 in either way explain,
// by trying every combination.
double StickErrorBound(double before, double after) {
  const double chart = Held(after) - Held(before);
  double bound = 0;
  for (const double b : {before - 0.125, before + 0.125}) {
    for (const double a : {after - 0.125, after + 0.125}) {
      // Readings at the ends are clamped because a stick can't show less than 0 or more than the
      // height: 0 misread by -1/8 stays 0.
      const double misread = Held(std::clamp(a, 0.0, 44.0)) - Held(std::clamp(b, 0.0, 44.0));
      // Keeps the size of the error without its sign, since a ticket may be over or under.
      bound = std::max(bound, std::abs(misread - chart));
    }
  }
  return bound;
}

struct DeliveryCase {
  const char* name;
  double before, after, ticket;
  const char* verdict;  // null: not checked word for word
};

// From 10 to 40 the chart shows about 204.1 gal with a stick error near 1.5. A ticket 1.2 over
// agrees, while 200 is 4.1 short, or 2 percent.
const DeliveryCase DeliveryCases[] = {
    {"the ticket as the chart", 10, 40, Held(40) - Held(10), "The chart agrees with the ticket"},
    {"within a stick's error", 10, 40, Held(40) - Held(10) + 1.2,
     "The chart agrees with the ticket"},
    {"a ticket short of the chart", 10, 40, 200,
     "The ticket is 4.1 gal (2 %) less than the chart shows; a stick error explains at most 1.5 gal"},
    {"a ticket beyond the chart", 10, 40, 215,
     "The ticket is 10.9 gal (5.3 %) more than the chart shows; a stick error explains at most "
     "1.5 gal"},
    {"readings at the bottom and top", 0, 44, 260, nullptr},
    {"a small delivery near the top", 43, 43.5, 3, nullptr},
};

TEST(CheckDelivery, HoldsTheTicketAgainstTheChartAndTheStickError) {
  for (const auto& c : DeliveryCases) {
    SCOPED_TRACE(c.name);
    const DeliveryAnswer answer = CheckDelivery(Tank, Nominal, c.before, c.after, c.ticket, false);
    const double chart = Held(c.after) - Held(c.before);
    EXPECT_NEAR(answer.chart, chart, 1e-9);
    EXPECT_NEAR(answer.difference, c.ticket - chart, 1e-9);
    // The percentage is taken of the chart's delivery, not of the ticket.
    EXPECT_NEAR(answer.percent, 100 * (c.ticket - chart) / chart, 1e-9);
    EXPECT_NEAR(answer.stickError, StickErrorBound(c.before, c.after), 1e-9);
    // A difference equal to the bound still counts as agreement.
    EXPECT_EQ(answer.agrees, std::abs(c.ticket - chart) <= StickErrorBound(c.before, c.after));
    // Guards the comparison too, since a string can't be compared with a null pointer.
    if (c.verdict) {
      EXPECT_EQ(DeliveryVerdict(answer, false), c.verdict);
    }
  }
}

TEST(CheckDelivery, RefusesSticksThatShowNoDelivery) {
  EXPECT_THROW(CheckDelivery(Tank, Nominal, 40, 10, 100, false), RangeError);
  // Equal sticks leave a delivery of 0, which the percentage would have to be divided by.
  EXPECT_THROW(CheckDelivery(Tank, Nominal, 20, 20, 100, false), RangeError);
  EXPECT_THROW(CheckDelivery(Tank, Nominal, 10, 45, 100, false), RangeError);
  EXPECT_THROW(CheckDelivery(Tank, Nominal, 10, 40, -1, false), RangeError);
}

TEST(DeliveryVerdict, SaysLitresInLitres) {
  // The sticks are 10 and 40 in, so the chart shows roughly 773 L. A ticket of 700 is far outside
  // the stick error, which brings out the wording with amounts and a percentage that the search
  // below relies on.
  const DeliveryAnswer answer = CheckDelivery(Tank, Nominal, 25.4, 101.6, 700, true);
  EXPECT_NE(DeliveryVerdict(answer, true).find(" L (") , std::string::npos)
      << DeliveryVerdict(answer, true);
}

}  // namespace
}  // namespace kelvane
