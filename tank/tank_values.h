// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "tank/tank_options.h"

namespace kelvane {

// Shape code of a tank: its place in the shape table, which is also its place
// in the tank dialog's shape group (item index + 1). 0: no shape found.
using TankShape = int;
inline constexpr TankShape NoShape = 0;
inline constexpr TankShape VerticalOval = 1;
inline constexpr TankShape FlatOval = 2;
inline constexpr TankShape RoundTank = 3;
inline constexpr TankShape UprightTank = 4;
inline constexpr TankShape BoxTank = 5;

// The values carried by a description such as "42.5x26.5x65 (275 gal Vertical)"
// or "48x48x120 (1000 gal Round, 2:1 heads)".
struct TankValues {
  double height = 0;  // inches
  double width = 0;
  double length = 0;
  std::string paren;  // the text inside the parentheses
  TankShape shape = NoShape;
  TankOptions options;  // what follows the shape word
};

}  // namespace kelvane
