// SPDX-License-Identifier: MIT
#include "tank/order.h"

#include <algorithm>
#include <cmath>

#include "tank/gauge.h"
#include "text/amount.h"
#include "text/chars.h"
#include "text/machine_number.h"

namespace kelvane {

namespace {

double PerInch(bool metric) { return metric ? CentimetresPerInch : 1; }
const char* LengthSymbol(bool metric) { return metric ? "cm" : "in"; }
const char* VolumeSymbol(bool metric) { return metric ? "L" : "gal"; }

// Up to one decimal, without a trailing ".0": "11", "2.1".
std::string OneDecimal(double value) {
  // Rounds to a tenth first, so 2.14 prints as "2.1" and 10.96 becomes "11.0", whose ending the
  // next step strips to "11".
  std::string text = ToChars(std::round(value * 10) / 10, std::chars_format::fixed, 1);
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text;
}

// The actual volume at a reading in the output unit, as `volume` gives it.
double HeldAt(const TankModel& tank, int nominalCapacity, double reading, bool metric) {
  // RowAtDepth throws RangeError for a reading outside the tank, so callers need no range check of
  // their own. The actual volume is taken, not the one scaled to the nominal capacity.
  return RowAtDepth(tank, nominalCapacity, reading, metric).actual;
}

double FullVolume(const TankModel& tank, bool metric) {
  return tank.fullGallons() * (metric ? LitresPerGallon : 1);
}

}  // namespace

OrderAnswer OrderAt(const TankValues& tank, int nominalCapacity, double reading,
                    const FillLimit& limit, bool metric) {
  return OrderAt(ModelOf(tank), nominalCapacity, reading, limit, metric);
}

// Empty text gives the default limit, "90%" a percentage and "200" a volume in the output unit.
// Nullopt means the number could not be parsed; whether it fits the tank is checked in OrderAt,
// where the full volume is known.
std::optional<FillLimit> ParseFillLimit(const std::string& text) {
  if (text.empty()) return FillLimit{};
  const bool percent = text.back() == '%';
  const std::optional<double> value =
      ParseAmount(percent ? text.substr(0, text.size() - 1) : text);
  if (!value) return std::nullopt;
  return FillLimit{percent ? FillLimit::Kind::Percent : FillLimit::Kind::Volume, *value};
}

OrderAnswer OrderAt(const TankModel& tank, int nominalCapacity, double reading,
                    const FillLimit& limit, bool metric) {
  const double volume = HeldAt(tank, nominalCapacity, reading, metric);
  const double full = FullVolume(tank, metric);
  double limitVolume = full;
  switch (limit.kind) {
    case FillLimit::Kind::Full:
      break;
    case FillLimit::Kind::Percent:
      // Written as a negated range so that NaN, which fails every comparison, is refused too.
      if (!(limit.value >= 0 && limit.value <= 100)) {
        throw RangeError("fill limit " + ToChars(limit.value, std::chars_format::general, 10) +
                         " % is out of range: it must be from 0 to 100 %");
      }
      limitVolume = full * (limit.value / 100);
      break;
    case FillLimit::Kind::Volume:
      if (!(limit.value >= 0 && limit.value <= full)) {
        throw RangeError("fill limit " + ToChars(limit.value, std::chars_format::general, 10) +
                         " " + VolumeSymbol(metric) + " is out of range: the tank holds " +
                         ToChars(full, std::chars_format::fixed, 2) + " " + VolumeSymbol(metric) +
                         " when full");
      }
      limitVolume = limit.value;
      break;
    case FillLimit::Kind::Reading:
      // A limit given as a stick reading goes through the same conversion as the reading itself,
      // with the same range error.
      limitVolume = HeldAt(tank, nominalCapacity, limit.value, metric);
      break;
  }
  // A tank already above its limit orders 0, not a negative volume. With 275 gal full, a 90 %
  // limit and 200 gal held, the limit is 247.5 and the order 47.5.
  return {reading, volume, limitVolume, std::max(0.0, limitVolume - volume)};
}

// Rounds down, so the words never promise more than the computed room: 47.5 is shown as 47.
std::string OrderWords(const OrderAnswer& answer, bool metric) {
  return "You can order about " + LocalNumber(std::floor(answer.order), 0) + " " +
         VolumeSymbol(metric);
}

DeliveryAnswer CheckDelivery(const TankValues& tank, int nominalCapacity, double before,
                             double after, double ticket, bool metric) {
  // The model is built once and serves all six readings of the check.
  return CheckDelivery(ModelOf(tank), nominalCapacity, before, after, ticket, metric);
}

DeliveryAnswer CheckDelivery(const TankModel& tank, int nominalCapacity, double before,
                             double after, double ticket, bool metric) {
  const auto held = [&](double reading) { return HeldAt(tank, nominalCapacity, reading, metric); };
  // Both readings are converted before they are compared, so one outside the tank is reported
  // ahead of sticks given in the wrong order.
  const double beforeVolume = held(before);
  const double afterVolume = held(after);
  const std::string unit = LengthSymbol(metric);
  if (after < before) {
    throw RangeError("the stick after, " + ToChars(after, std::chars_format::general, 10) + " " +
                     unit + ", is below the stick before, " +
                     ToChars(before, std::chars_format::general, 10) + " " + unit +
                     ": give the reading before the delivery first");
  }
  const double chart = afterVolume - beforeVolume;
  // Past this point the chart's volume is above zero, which the percentage below needs as its
  // divisor.
  if (!(chart > 0)) {
    throw RangeError("the sticks before and after, both " +
                     ToChars(before, std::chars_format::general, 10) + " " + unit +
                     ", show no delivery");
  }
  if (!(ticket >= 0) || !std::isfinite(ticket)) {
    throw RangeError("the ticket's volume must be 0 or more");
  }
  // Each reading misread by up to the stick's error either way, within the tank.
  const double height = tank.height * PerInch(metric);
  const double error = StickErrorInches * PerInch(metric);
  // Shifting a reading near the bottom or top by the error could leave the tank, and RowAtDepth
  // would then throw.
  const auto clamp = [height](double reading) { return std::clamp(reading, 0.0, height); };
  // The largest delivery the sticks allow: the first read too high and the second too low. The
  // least is the reverse.
  const double most = held(clamp(after + error)) - held(clamp(before - error));
  const double least = held(clamp(after - error)) - held(clamp(before + error));
  // The volume per inch varies with depth, so the two sides can differ and the larger counts: a
  // chart of 100 with bounds 97 and 104 gives 4.
  const double stickError = std::max(most - chart, chart - least);
  const double difference = ticket - chart;
  // The percentage is of the chart's volume, not the ticket's: a ticket of 210 against a chart of
  // 200 is 10 over, or 5 %. A difference equal to the stick error still agrees.
  return {before,     after,
          ticket,     chart,
          difference, 100 * difference / chart,
          stickError, std::abs(difference) <= stickError};
}

std::string DeliveryVerdict(const DeliveryAnswer& answer, bool metric) {
  if (answer.agrees) return "The chart agrees with the ticket";
  const std::string symbol = VolumeSymbol(metric);
  // The figures are printed without sign because "more" or "less" carries the direction.
  return "The ticket is " + OneDecimal(std::abs(answer.difference)) + " " + symbol + " (" +
         OneDecimal(std::abs(answer.percent)) + " %) " +
         (answer.difference > 0 ? "more" : "less") +
         " than the chart shows; a stick error explains at most " +
         OneDecimal(answer.stickError) + " " + symbol;
}

}  // namespace kelvane
