// SPDX-License-Identifier: MIT
#include "text/csv_text.h"

#include <algorithm>

#include "text/shown_text.h"

namespace kelvane {

namespace {

// Splits CSV text in two stages: Lines hands out trimmed lines that are not blank, with their
// numbers, and Fields cuts one such line at its commas. Because lines are cut before quotes are
// looked at, a quoted field cannot run over a line end. ReadCsv takes the first line as the header
// and the rest as rows; CsvHeader stops after the first.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  return text;
}

// The fields of one line, its line ends already taken off.
std::vector<std::string> Fields(std::string_view line, int number) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && Blank(line[at])) ++at;
    std::string field;
    if (at < line.size() && line[at] == '"') {
      for (++at;; ++at) {
        if (at == line.size()) {
          throw CsvError(number, "field " + std::to_string(fields.size() + 1) +
                                     " opens a quote that the line does not close");
        }
        if (line[at] == '"') {
          // A doubled quote adds one quote and skips both characters; a single one closes the
          // field. Blanks inside the quotes are kept.
          if (at + 1 < line.size() && line[at + 1] == '"') {
            field += '"';
            ++at;
            continue;
          }
          ++at;
          break;
        }
        field += line[at];
      }
      while (at < line.size() && Blank(line[at])) ++at;
      if (at < line.size() && line[at] != ',') {
        throw CsvError(number, "field " + std::to_string(fields.size() + 1) +
                                   " has text after its closing quote");
      }
    } else {
      const std::size_t comma = std::min(line.find(',', at), line.size());
      field = Trimmed(line.substr(at, comma - at));
      at = comma;
    }
    fields.push_back(std::move(field));
    // A comma at the very end does not return here: the loop runs once more and adds an empty
    // field, so "a," has two fields.
    if (at >= line.size()) return fields;
    ++at;  // the comma
  }
}

// Walks the lines of a text: LF, CR LF and a lone CR each end one.
class Lines {
 public:
  // Keeps only a view, so the text must outlive this object and the lines it hands out.
  explicit Lines(std::string_view text) : text_(text) {
    if (text_.starts_with(ByteOrderMark)) text_.remove_prefix(ByteOrderMark.size());
  }

  // The next line that is not blank, trimmed; false at the end.
  bool Next(std::string_view& line) {
    while (position_ < text_.size()) {
      const std::size_t end = std::min(text_.find_first_of("\r\n", position_), text_.size());
      line = Trimmed(text_.substr(position_, end - position_));
      position_ = end + 1;
      // CR LF must count as one end, or the LF would pass for a blank line and raise every later
      // line number.
      if (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n') ++position_;
      ++number_;
      if (!line.empty()) return true;
    }
    return false;
  }

  // The number of the line Next last returned, so it is read after Next and before the following
  // call.
  int Number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  int number_ = 0;
};

}  // namespace

CsvTable ReadCsv(std::string_view text) {
  CsvTable table;
  Lines lines(text);
  std::string_view line;
  if (!lines.Next(line)) return table;
  table.header = {lines.Number(), std::string(line), Fields(line, lines.Number())};
  const std::vector<std::string>& names = table.header.fields;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Columns without a name may repeat.
    if (names[i].empty()) continue;
    // Names are compared exactly, case included. For a,b,a the match is at index 2, reported as
    // columns 1 and 3.
    const auto again = std::find(names.begin() + i + 1, names.end(), names[i]);
    if (again != names.end()) {
      throw CsvError(table.header.line,
                     "the header names the column '" + ShownText(names[i]) + "' twice (columns " +
                         std::to_string(i + 1) + " and " +
                         std::to_string(again - names.begin() + 1) + ")");
    }
  }
  while (lines.Next(line)) {
    // The number of fields is not compared with the header's, so a row may be shorter or longer.
    table.rows.push_back({lines.Number(), std::string(line), Fields(line, lines.Number())});
  }
  return table;
}

std::vector<std::string> CsvHeader(std::string_view text) {
  Lines lines(text);
  std::string_view line;
  if (!lines.Next(line)) return {};
  try {
    // Repeated column names are not checked here, so such a header still returns its fields
    // although ReadCsv throws.
    return Fields(line, lines.Number());
  } catch (const CsvError&) {
    return {};
  }
}

std::string Counted(std::size_t count, const std::string& singular, const std::string& plural) {
  // Zero takes the plural.
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

}  // namespace kelvane
