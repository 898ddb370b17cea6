// SPDX-License-Identifier: MIT
#pragma once

#include "tank/chart.h"

namespace kelvane {

// The chart choices are kept between runs in the user's settings file of the
// program (QSettings, user scope, organisation "kelvane", application
// "kelvane3"), group "chart". Each setting that is missing or cannot be read
// as one of its values gives its default; a step the unit does not offer gives
// the unit's first step.
ChartChoices LoadChartChoices();
void SaveChartChoices(const ChartChoices& choices);

}  // namespace kelvane
