// SPDX-License-Identifier: MIT
#include "book/degree_days.h"

#include <algorithm>
#include <map>
#include <optional>

#include "book/date.h"
#include "text/csv_text.h"
#include "text/error.h"
#include "text/machine_number.h"
#include "text/shown_text.h"

namespace kelvane {

namespace {

// Turns a CSV text of daily figures into heating degree days in °F-days, one for each date and in
// date order. The header decides how the second column is converted. Rows then pass through a map
// keyed by day number, which both finds repeated dates and sorts the result. The first fault found
// ends the reading with an error that names the source and the line.
enum class Column { Hdd, MeanF, MeanC };

[[noreturn]] void Fail(const std::string& name, int line, const std::string& what) {
  throw Error(name + ": line " + std::to_string(line) + ": " + what);
}

}  // namespace

std::vector<DegreeDay> ReadDegreeDays(std::string_view text, const std::string& name) {
  CsvTable table;
  try {
    table = ReadCsv(text);
  } catch (const CsvError& error) {
    Fail(name, error.Line(), error.Message());
  }
  const std::vector<std::string>& header = table.header.fields;
  const int headerLine = std::max(table.header.line, 1);
  // Stays empty unless the header has exactly two fields with these exact names, so one test below
  // covers each way it can be wrong.
  std::optional<Column> column;
  if (header.size() == 2 && header[0] == "date") {
    if (header[1] == "hdd") column = Column::Hdd;
    if (header[1] == "mean_f") column = Column::MeanF;
    if (header[1] == "mean_c") column = Column::MeanC;
  }
  if (!column) {
    Fail(name, headerLine,
         "the header must be date,hdd (heating degree days, base 65 °F), date,mean_f or "
         "date,mean_c (the day's mean temperature), not '" + ShownText(table.header.text) + "'");
  }
  const char* const field = *column == Column::Hdd ? "hdd" : *column == Column::MeanF ? "mean_f"
                                                                                       : "mean_c";

  std::map<int, std::pair<double, int>> days;  // by date: the degree days and the line
  for (const CsvRow& row : table.rows) {
    if (row.fields.size() != 2) {
      Fail(name, row.line,
           "a row is a date and a number, with a comma between: '" + ShownText(row.text) + "'");
    }
    Date date;
    if (!ReadDate(row.fields[0], date)) {
      Fail(name, row.line, "date '" + ShownText(row.fields[0]) + "' is not a date: give YYYY-MM-DD");
    }
    const std::optional<double> value = ReadMachineNumber(row.fields[1]);
    if (!value) {
      // A comma inside the field, as in a quoted "12,5", points to a decimal comma, so the message
      // adds a hint.
      Fail(name, row.line, std::string(field) + " '" + ShownText(row.fields[1]) + "' is not a number" +
                               (row.fields[1].find(',') != std::string::npos
                                    ? ": numbers are written with a point"
                                    : ""));
    }
    double hdd = *value;
    switch (*column) {
      case Column::Hdd:
        // A negative figure is refused here, while a warm day's mean below is cut to 0.
        if (hdd < 0) {
          Fail(name, row.line, "hdd " + MachineNumber(hdd, GeneralDigits) +
                                   " is below 0: heating degree days are 0 or more");
        }
        break;
      case Column::MeanF:
        // A mean of 40 °F gives 25, and 70 °F gives 0.
        hdd = std::max(0.0, DegreeDayBaseF - *value);
        break;
      case Column::MeanC:
        // A mean of 10 °C gives 8 * 1.8 = 14.4. The factor scales a difference, so no offset of 32
        // is needed.
        hdd = std::max(0.0, DegreeDayBaseC - *value) * 1.8;
        break;
    }
    // emplace keeps an entry already there, so for a repeated date `at` still holds the first
    // row's line for the message.
    const auto [at, added] = days.emplace(date.days, std::make_pair(hdd, row.line));
    if (!added) {
      Fail(name, row.line, "date " + FormatDate(date) + " is given twice: first on line " +
                               std::to_string(at->second.second));
    }
  }
  std::vector<DegreeDay> result;
  result.reserve(days.size());
  for (const auto& [day, value] : days) result.push_back({Date{day}, value.first});
  return result;
}

}  // namespace kelvane
