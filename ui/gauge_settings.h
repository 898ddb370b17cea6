// SPDX-License-Identifier: MIT
#pragma once

#include "tank/order.h"

namespace kelvane {

// What the gauge windows remember between runs, in the user's settings file of
// the program (QSettings, user scope, "kelvane"/"kelvane3"), group "gauge". A
// value that is missing or damaged reads as its default.

// Whether a window answers in centimetres and litres; key "metric" for the
// gauge, "deliveryMetric" for the delivery check. Default: inches and gallons.
bool LoadMetric(const char* key);
void SaveMetric(const char* key, bool metric);

inline constexpr const char* GaugeMetricKey = "metric";
inline constexpr const char* DeliveryMetricKey = "deliveryMetric";

// The fill limit, its value kept in units that do not depend on the window's:
// a percent, a reading in inches or a volume in gallons. Default: full. A
// percent outside 0 to 100, or a negative or non-finite value, is damaged.
FillLimit LoadFillLimit();
void SaveFillLimit(const FillLimit& limit);

// Whether a limit is one that can be kept: a percent from 0 to 100, a reading
// or volume of 0 or more (any tank may be larger).
bool KeepableFillLimit(const FillLimit& limit);

}  // namespace kelvane
