// SPDX-License-Identifier: MIT
#pragma once

#include <array>

namespace kelvane {

// The tank list every run starts with, in list order.
inline constexpr std::array<const char*, 9> PresetTanks = {
    "42.5x26.5x65 (275 gal Vertical)", "44x23x72 (275 gal Vertical)",
    "44x27x60 (275 gal Vertical)",     "27x44x60 (275 gal Flat)",
    "44x27x72 (330 gal Vertical)",     "27x44x72 (330 gal Flat)",
    "48x48x65 (500 gal Round)",        "48x48x72 (550 gal Round)",
    "48x48x130 (1000 gal Round)",
};

}  // namespace kelvane
