// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "tank/gauge.h"
#include "tank/tank_values.h"

namespace kelvane {

// How full a tank may be filled: to the top, to a percent of its actual full
// volume, to a volume, or to a stick reading.
struct FillLimit {
  enum class Kind { Full, Percent, Volume, Reading };
  Kind kind = Kind::Full;
  double value = 0;  // percent; volume or reading in the output unit
};

// A fill limit as the tool's --fill-limit and a book's tank take it: "90%"
// (of the actual full volume) or a volume in the output unit, the number as
// ParseAmount reads it; empty: full. Nothing for any other text. The range
// is checked where the tank is known (OrderAt).
std::optional<FillLimit> ParseFillLimit(const std::string& text);

// What may be ordered with the stick reading `reading`: all in the output unit
// (inches and gallons, or centimetres and litres), volumes actual.
struct OrderAnswer {
  double reading;
  double volume;  // held at the reading
  double limit;   // held at the fill limit
  double order;   // limit − volume, never below 0
};

// Throws RangeError naming what is allowed for a reading outside the tank or
// a fill limit outside 0 to 100 % or the tank.
OrderAnswer OrderAt(const TankValues& tank, int nominalCapacity, double reading,
                    const FillLimit& limit, bool metric);
OrderAnswer OrderAt(const TankModel& tank, int nominalCapacity, double reading,
                    const FillLimit& limit, bool metric);

// The answer in words: "You can order about 85 gal" ("... 85 L" in litres),
// the volume that may be ordered rounded down to a whole number, so that an
// order of what it says never runs over the fill limit.
std::string OrderWords(const OrderAnswer& answer, bool metric);

// How far a stick may be misread each way, in inches.
inline constexpr double StickErrorInches = 1.0 / 8;

// A delivery held against the chart: the stick before and after, the
// ticket's volume, and what the chart says of them (output unit, actual).
struct DeliveryAnswer {
  double before;
  double after;
  double ticket;
  double chart;       // held at after less held at before
  double difference;  // ticket − chart
  double percent;     // the difference in percent of the chart's volume
  double stickError;  // the largest difference a misread stick explains
  bool agrees;        // the difference is within it
};

// Throws RangeError for a reading outside the tank, a reading after below the
// one before, sticks that show no delivery, or a negative ticket.
DeliveryAnswer CheckDelivery(const TankValues& tank, int nominalCapacity, double before,
                             double after, double ticket, bool metric);
DeliveryAnswer CheckDelivery(const TankModel& tank, int nominalCapacity, double before,
                             double after, double ticket, bool metric);

// The answer in words: "The chart agrees with the ticket" or "The ticket is
// 11 gal (4.3 %) more than the chart shows; a stick error explains at most
// 2.1 gal".
std::string DeliveryVerdict(const DeliveryAnswer& answer, bool metric);

}  // namespace kelvane
