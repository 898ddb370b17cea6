// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class QImage;

namespace kelvane {

// The image as PNG into the file, or onto standard output for "-".
void WritePng(const QImage& image, const std::string& path);

// Output meant for programs: numbers always with a point, whatever the
// locale. A table of named columns, each row the same length, written as CSV
// with a header line or as one JSON array of objects with the same keys.
struct MachineTable {
  std::vector<std::string> columns;
  std::vector<std::vector<double>> rows;
  std::vector<int> decimals;  // per column; -1 for the shortest exact form (15 digits)
};

void WriteCsv(const MachineTable& table, std::ostream& out);
void WriteJson(const MachineTable& table, std::ostream& out);

// A number with a point: `decimals` fixed decimals, or for -1 the general
// form with up to 15 significant digits and no trailing zeros.
std::string MachineNumber(double value, int decimals);

}  // namespace kelvane
