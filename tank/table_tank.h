// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tank/gauge.h"
#include "tank/tank_values.h"

namespace kelvane {

// A tank given by a chart of its own: depths and the volumes held there, read
// between the rows by a monotone piecewise cubic (Fritsch–Carlson), which
// passes through every row and never rises above the next row's volume nor
// falls below the last one's.
class TableTank {
 public:
  // Reads a CSV table: the header "depth,volume" (inches and gallons), or
  // "depth_cm,volume_l" when `metric`, then a row a line, the first at depth
  // 0, depths rising, volumes 0 or more and never falling. Blank lines are
  // skipped. A bad table throws Error "NAME: line N: what is wrong".
  static TableTank FromCsv(std::string_view text, const std::string& name, bool metric);

  // The depth of the last row, in inches.
  double Height() const { return depths_.back(); }
  // The volume of the last row, in gallons.
  double FullGallons() const { return gallons_.back(); }
  // Gallons held at a depth in inches; outside [0, Height()] throws
  // RangeError naming the table's range.
  double Gallons(double inches) const;
  // The lowest depth in inches at which the table holds `gallons`, from its
  // first row's volume to its last: a row's own depth when the volume is the
  // row's, else the root of the piecewise cubic on its interval, found to the
  // last bit from the row nearer to it.
  double DepthFor(double gallons) const;

 private:
  TableTank(std::vector<double> depths, std::vector<double> gallons);

  std::vector<double> depths_;   // inches, rising, the first 0
  std::vector<double> gallons_;  // never falling
  std::vector<double> slopes_;   // gallons per inch at each row
};

// The most a table may hold, in gallons: about what the largest tank a
// description allows holds, and well within the whole numbers a chart shows.
inline constexpr double MaxTableGallons = 1e15;

// The chart of `table` labelled and scaled as the tank described: the label
// and nominal scale come from the description, the volumes from the table. A
// table deeper than the description's height throws Error naming both; one
// that holds nothing at its last row, or more than MaxTableGallons, throws
// Error naming the table.
TankModel TableModel(const TableTank& table, const TankValues& tank, const std::string& name);

}  // namespace kelvane
