// SPDX-License-Identifier: MIT
#include "text/csv_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvane {
namespace {

using Fields = std::vector<std::string>;

// Feeds hand-written texts to the CSV reader and compares what comes back, line numbers included.
// Texts that must be read sit in one table of cases and texts that must be refused in another,
// each run by a single loop. Line numbers count from 1 over the raw text, so blank lines move the
// later ones along.
struct ReadCase {
  const char* name;
  std::string text;
  int headerLine;
  Fields header;
  std::vector<int> lines;  // the rows' line numbers
  std::vector<Fields> rows;
};

const ReadCase ReadCases[] = {
    {"a byte-order mark before the header", "\xEF\xBB\xBF" "depth,volume\n1,2\n", 1,
     {"depth", "volume"}, {2}, {{"1", "2"}}},
    {"lines ended by a lone CR", "depth,volume\r1,2\r3,4\r", 1, {"depth", "volume"}, {2, 3},
     {{"1", "2"}, {"3", "4"}}},
    {"CR LF counts one line, a blank CR LF another", "depth,volume\r\n1,2\r\n\r\n3,4", 1,
     {"depth", "volume"}, {2, 4}, {{"1", "2"}, {"3", "4"}}},
    {"blank lines before the header", "\n  \t\ndepth,volume\n1,2\n", 3, {"depth", "volume"}, {4},
     {{"1", "2"}}},
    {"quoted fields, commas and a doubled quote inside",
     "\"depth\", \"volume\" \n\"1\",\"2,5\"\n\"say \"\"hi\"\"\",\"\"\n", 1, {"depth", "volume"},
     {2, 3}, {{"1", "2,5"}, {"say \"hi\"", ""}}},
    {"empty names may repeat: unnamed columns", "depth,volume,,\n1,2,,\n", 1,
     {"depth", "volume", "", ""}, {2}, {{"1", "2", "", ""}}},
};

TEST(ReadCsv, ReadsWhatSpreadsheetsWrite) {
  for (const ReadCase& c : ReadCases) {
    SCOPED_TRACE(c.name);
    const CsvTable table = ReadCsv(c.text);
    EXPECT_EQ(table.header.line, c.headerLine);
    EXPECT_EQ(table.header.fields, c.header);
    // Fatal on a mismatch, since the loop below indexes table.rows by the expected count.
    ASSERT_EQ(table.rows.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(table.rows[i].line, c.lines[i]);
      EXPECT_EQ(table.rows[i].fields, c.rows[i]);
    }
  }
}

TEST(ReadCsv, AnEmptyTextHasNoHeader) {
  for (const char* text : {"", "\n\r\n \t\r", "\xEF\xBB\xBF"}) {
    const CsvTable table = ReadCsv(text);
    // Real lines start at 1, so 0 can only mean that no header was found.
    EXPECT_EQ(table.header.line, 0);
    EXPECT_TRUE(table.header.fields.empty());
    EXPECT_TRUE(table.rows.empty());
  }
}

struct RefusedCase {
  const char* name;
  std::string text;
  const char* what;  // "line N: ..."
};

TEST(ReadCsv, RefusesNamingTheLine) {
  const RefusedCase cases[] = {
      {"a column named twice", "depth,volume,depth\n1,2,3\n",
       "line 1: the header names the column 'depth' twice (columns 1 and 3)"},
      {"a column named twice, once quoted, after a blank line", "\n\"volume\",depth, volume\n",
       "line 2: the header names the column 'volume' twice (columns 1 and 3)"},
      {"a quote left open", "depth,volume\r1,\"2\r3,4\r",
       "line 2: field 2 opens a quote that the line does not close"},
      {"text after a closing quote", "depth,volume\n\"1\"0,2\n",
       "line 2: field 1 has text after its closing quote"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ReadCsv(c.text);
      // Reached only when nothing was thrown; an exception of another type leaves the try and
      // fails the test by itself.
      ADD_FAILURE() << "read";
    } catch (const CsvError& error) {
      EXPECT_STREQ(error.what(), c.what);
    }
  }
}

TEST(CsvHeader, IsTheFirstLineThatIsNotBlank) {
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(CsvHeader("\xEF\xBB\xBF\r\n\"depth_cm\",volume_l\r1,2"), (Fields{"depth_cm", "volume_l"}));
  EXPECT_EQ(CsvHeader("\"depth_cm,volume_l\n"), Fields{});  // an open quote: no header
  EXPECT_EQ(CsvHeader(""), Fields{});
}

TEST(Counted, SaysOneOrMany) {
  EXPECT_EQ(Counted(1, "field", "fields"), "1 field");
  // Zero takes the plural.
  EXPECT_EQ(Counted(0, "field", "fields"), "0 fields");
  EXPECT_EQ(Counted(3, "row", "rows"), "3 rows");
}

}  // namespace
}  // namespace kelvane
