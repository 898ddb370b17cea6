// SPDX-License-Identifier: MIT
#include "app/cli_output.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include <QImage>

#include "app/cli_support.h"
#include "gfx/qt/render.h"
#include "io/output_file.h"

namespace kelvane {

void WritePng(const QImage& image, const std::string& path) {
  if (path == StandardStream) {
    WriteStandardOutput(EncodePng(image, StandardOutputName));
  } else {
    WritePngFile(image, path);
  }
}

std::string MachineNumber(double value, int decimals) {
  char text[64];
  // to_chars never looks at the locale: the point is always a point.
  const auto result =
      decimals < 0 ? std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15)
                   : std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  std::string number(text, result.ptr);
  if (number == "-0" || number.find_first_not_of("-0.") == std::string::npos) {
    // No negative zero in output: -0.00 is 0.00.
    if (!number.empty() && number[0] == '-') number.erase(0, 1);
  }
  return number;
}

void WriteCsv(const MachineTable& table, std::ostream& out) {
  for (std::size_t c = 0; c < table.columns.size(); ++c) out << (c ? "," : "") << table.columns[c];
  out << '\n';
  for (const std::vector<double>& row : table.rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      out << (c ? "," : "") << MachineNumber(row[c], table.decimals[c]);
    }
    out << '\n';
  }
}

void WriteJson(const MachineTable& table, std::ostream& out) {
  out << '[';
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    out << (r ? ",\n " : "\n ") << '{';
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      out << (c ? ", " : "") << '"' << table.columns[c]
          << "\": " << MachineNumber(table.rows[r][c], table.decimals[c]);
    }
    out << '}';
  }
  out << (table.rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace kelvane
