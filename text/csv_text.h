// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/error.h"

namespace kelvane {

// A CSV text that does not read: what() is "line 3: ...", Message() the part
// after the line.
class CsvError : public Error {
 public:
  CsvError(int line, const std::string& message)
      : Error("line " + std::to_string(line) + ": " + message), line_(line), message_(message) {}
  int Line() const { return line_; }
  const std::string& Message() const { return message_; }

 private:
  int line_;
  std::string message_;
};

// One line of a CSV text that is not blank.
struct CsvRow {
  int line = 0;                     // 1 the text's first line; 0 for no line
  std::string text;                 // the line as written, blanks at its ends trimmed
  std::vector<std::string> fields;  // split at the commas, each trimmed and unquoted
};

// A CSV text as a header and the rows below it.
struct CsvTable {
  CsvRow header;  // line 0 and no fields when the text has no line that is not blank
  std::vector<CsvRow> rows;
};

// The one reader of the CSV files the tool and the windows take (maker's
// charts, points to fit), so that they all read the same bytes alike:
// - a UTF-8 byte-order mark at the start is skipped;
// - a line ends at LF, CR LF or a lone CR;
// - blank lines (spaces and tabs only) are skipped, before the header too,
//   and still counted for the line numbers in messages;
// - fields are split at commas, spaces and tabs around each trimmed;
// - a field in double quotes is the text between them, commas included, a
//   doubled quote standing for one; a quote left open at the end of its line,
//   or text after a closing quote, throws CsvError naming the line;
// - a header that names a column twice throws CsvError naming the column.
CsvTable ReadCsv(std::string_view text);

// The header alone: the fields of the first line that is not blank, or none.
// Never throws: a header that does not read has no fields.
std::vector<std::string> CsvHeader(std::string_view text);

// "1 field", "2 fields": a count and its noun, singular or plural.
std::string Counted(std::size_t count, const std::string& singular, const std::string& plural);

}  // namespace kelvane
