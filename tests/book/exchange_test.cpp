// SPDX-License-Identifier: MIT
#include "book/exchange.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/book.h"

namespace kelvane {
namespace {

// Checks the JSON form of a book in both directions. Contents built here are written out and
// compared as text, then carried through two SQLite books by way of that text, and last, faulty
// texts are given to BookFromJson to see which place each error names. In BookContents the log at
// an index belongs to the tank at the same index, which the comparison and the tests rely on. Day
// passes an empty date for today, as no text here asks for it.
Date Day(const char* text) { return ParseDate(text, Date{}); }

// Leaves the kind alone, since a LogEntry starts as a reading; the expected JSON below confirms
// it.
LogEntry Reading(const char* date, double stick, std::optional<double> water = {},
                 std::optional<double> temperature = {}) {
  LogEntry entry;
  entry.date = Day(date);
  entry.stick = stick;
  entry.water = water;
  entry.temperature = temperature;
  return entry;
}

// Sticks that are not given stay unset, which is different from a stick of 0.
LogEntry Delivery(const char* date, double gallons, std::optional<double> before = {},
                  std::optional<double> after = {}, std::string ticket = "") {
  LogEntry entry;
  entry.date = Day(date);
  entry.kind = EntryKind::Delivery;
  entry.gallons = gallons;
  entry.before = before;
  entry.after = after;
  entry.ticket = std::move(ticket);
  return entry;
}

// The form as a reader of the file sees it.
TEST(BookJson, WritesTheDocumentedForm) {
  BookContents contents;
  // The leading 7 must not turn up in the text: the form carries no such number.
  contents.tanks = {{7, "Basement", "42.5x26.5x65 (275 gal Vertical)", "", "90%", "", "by the stairs"}};
  // An optional value that is not set is left out of the JSON, as water is on 2027-01-10, while an
  // empty text of the tank is still written as "".
  contents.logs = {{Reading("2027-01-04", 22.5, 0.25, 55), Delivery("2027-01-09", 150.2, 8, 38.5, "A-1702"),
                    Reading("2027-01-10", 38)}};
  contents.degreeDays = {{Day("2027-01-01"), 31.5}};
  // The json delimiter is needed because the description ends in a bracket and a quote, which
  // would close a plain raw string. Whole numbers keep their decimal point, as in 55.0, and the
  // text ends with a line break.
  EXPECT_EQ(BookToJson(contents), R"json({
  "format": "kelvane tank book",
  "version": 1,
  "list_kept": false,
  "tanks": [
    {
      "name": "Basement",
      "description": "42.5x26.5x65 (275 gal Vertical)",
      "table": "",
      "fill_limit": "90%",
      "reorder": "",
      "note": "by the stairs",
      "log": [
        {
          "date": "2027-01-04",
          "kind": "reading",
          "stick": 22.5,
          "water": 0.25,
          "temperature": 55.0
        },
        {
          "date": "2027-01-09",
          "kind": "delivery",
          "gallons": 150.2,
          "before": 8.0,
          "after": 38.5,
          "ticket": "A-1702"
        },
        {
          "date": "2027-01-10",
          "kind": "reading",
          "stick": 38.0
        }
      ]
    }
  ],
  "degree_days": [
    {
      "date": "2027-01-01",
      "hdd": 31.5
    }
  ]
}
)json");
}

// Compares two books field by field, leaving the tanks' and entries' ids out. Sizes are asserted
// before anything is indexed; a failed assertion leaves this function only, and the calling test
// goes on.
void ExpectSameBook(const BookContents& a, const BookContents& b) {
  EXPECT_EQ(a.listKept, b.listKept);
  ASSERT_EQ(a.tanks.size(), b.tanks.size());
  ASSERT_EQ(a.logs.size(), b.logs.size());
  for (std::size_t i = 0; i < a.tanks.size(); ++i) {
    SCOPED_TRACE(a.tanks[i].name);
    EXPECT_EQ(a.tanks[i].name, b.tanks[i].name);
    EXPECT_EQ(a.tanks[i].description, b.tanks[i].description);
    EXPECT_EQ(a.tanks[i].table, b.tanks[i].table);
    EXPECT_EQ(a.tanks[i].fillLimit, b.tanks[i].fillLimit);
    EXPECT_EQ(a.tanks[i].reorder, b.tanks[i].reorder);
    EXPECT_EQ(a.tanks[i].note, b.tanks[i].note);
    ASSERT_EQ(a.logs[i].size(), b.logs[i].size());
    for (std::size_t j = 0; j < a.logs[i].size(); ++j) {
      const LogEntry& x = a.logs[i][j];
      const LogEntry& y = b.logs[i][j];
      EXPECT_EQ(x.date, y.date);
      EXPECT_EQ(x.kind, y.kind);
      EXPECT_EQ(x.stick, y.stick);  // exactly: the text form keeps every bit
      EXPECT_EQ(x.water, y.water);
      EXPECT_EQ(x.temperature, y.temperature);
      EXPECT_EQ(x.gallons, y.gallons);
      EXPECT_EQ(x.before, y.before);
      EXPECT_EQ(x.after, y.after);
      EXPECT_EQ(x.ticket, y.ticket);
    }
  }
  ASSERT_EQ(a.degreeDays.size(), b.degreeDays.size());
  for (std::size_t i = 0; i < a.degreeDays.size(); ++i) {
    EXPECT_EQ(a.degreeDays[i].date, b.degreeDays[i].date);
    EXPECT_EQ(a.degreeDays[i].hdd, b.degreeDays[i].hdd);
  }
}

// A whole book out of one SQLite file and into another, through the text.
TEST(BookJson, CarriesAWholeBookFromOneFileToAnother) {
  // A writable array and not a pointer to a literal, because mkdtemp writes the name it makes over
  // the X's.
  char name[] = "/tmp/kelvane-exchange-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string dir = name;
  BookContents made;
  // Texts likely to break in JSON or SQL: letters outside ASCII, quotes, a tab, line breaks and a
  // whole CSV table in one field. The tank called Empty has no entries, so its empty log must keep
  // its place between the other two.
  made.tanks = {{0, "Kühlraum ☃", "48x48x60 \"horizontal\"", "inches,gallons\n0,0\n\"44\",275\n", "40in", "60",
                 "line one\nline two\ttab"},
                {0, "Empty", "", "", "", "", ""},
                {0, "14 Elm St", "27x44x60", "", "250", "25%", ""}};
  // Values such as 0.1 + 0.2 and 1.0 / 3 change if they are written with too few digits. Two
  // readings share 2027-01-01 to show that entries of one day keep their order, and 1900-01-01 and
  // 9999-12-31 are far ends of the calendar.
  made.logs = {{Delivery("2026-12-31", 0.1 + 0.2, 1.0 / 3, 1e-7, "T\"1\""), Reading("2027-01-01", 12345.678901234567),
                Reading("2027-01-01", 3.0625, 0, -40.5)},
               {},
               {Reading("1900-01-01", 0), Delivery("9999-12-31", 275)}};
  made.degreeDays = {{Day("2026-12-31"), 0}, {Day("2027-01-01"), 1.0 / 7}};
  // A text without list_kept reads as false, so only true would reveal a flag lost on the way.
  made.listKept = true;
  {
    auto from = OpenBook(dir + "/from.sqlite");
    from->Import(made);
    const BookContents exported = from->Export();
    // Checked before any JSON is made, so a failure here points to the SQLite side and not to the
    // text.
    ExpectSameBook(exported, made);
    const std::string text = BookToJson(exported);
    auto to = OpenBook(dir + "/to.sqlite");
    // The second book is filled from the text alone; whatever the JSON drops is missing from it.
    to->Import(BookFromJson(text, "book.json"));
    ExpectSameBook(to->Export(), made);
    // Writing the second book must give the same text again, byte for byte.
    EXPECT_EQ(BookToJson(to->Export()), text);
  }
  // Both books went out of scope with the block above, before their directory is deleted.
  std::filesystem::remove_all(dir);
}

TEST(BookJson, RefusesWhatIsNotTheFormNamingTheFileAndThePlace) {
  // The start of a valid export up to the open list of tanks, which the cases finish or leave
  // open. It is 56 characters long, so the cut-short case, with 12 more, fails at column 69, just
  // past its end.
  const std::string good = R"({"format": "kelvane tank book", "version": 1, "tanks": [)";
  const struct {
    const char* name;
    std::string text;
    const char* message;  // after "\"old.json\" is not a tank book export: "
  } cases[] = {
      {"not JSON at all", "date,hdd\n", "parse error at line 1, column 1: syntax error while parsing value - invalid literal; last read: 'd'"},
      {"cut short", good + R"({"name": "A")", "parse error at line 1, column 69: syntax error while parsing object - unexpected end of input; expected '}'"},
      {"a list, not an object", "[]", "an object is expected"},
      {"another format", R"({"format": "chart", "version": 1})", "format: this is not \"kelvane tank book\""},
      {"no version", R"({"format": "kelvane tank book"})", "version: a whole number is expected"},
      {"a newer version", R"({"format": "kelvane tank book", "version": 2})",
       "version: version 2 is not one this Kelvane 3 reads (it reads 1)"},
      {"an unknown field", good + R"({"name": "A", "nmae": "B"}]})", "tanks[0].nmae: no such field"},
      {"a tank without a name", good + R"({"description": "x"}]})", "tanks[0].name: a text is missing"},
      {"an empty name", good + R"({"name": ""}]})", "tanks[0].name: a tank needs a name"},
      {"a number for a text", good + R"({"name": "A", "note": 5}]})", "tanks[0].note: a text is expected"},
      {"a reading without a stick", good + R"({"name": "A"}, {"name": "B", "log": [{"date": "2027-01-01", "kind": "reading"}]}]})",
       "tanks[1].log[0].stick: a number is missing"},
      {"a stick as text", good + R"({"name": "A", "log": [{"date": "2027-01-01", "kind": "reading", "stick": "22"}]}]})",
       "tanks[0].log[0].stick: a number is expected"},
      {"a day that is not one", good + R"({"name": "A", "log": [{"date": "2027-02-30", "kind": "reading", "stick": 2}]}]})",
       "tanks[0].log[0].date: '2027-02-30' is not a date (YYYY-MM-DD)"},
      {"an unknown kind", good + R"({"name": "A", "log": [{"date": "2027-01-01", "kind": "sale"}]}]})",
       "tanks[0].log[0].kind: 'sale' is neither 'reading' nor 'delivery'"},
      {"a reading's field on a delivery", good + R"({"name": "A", "log": [{"date": "2027-01-01", "kind": "delivery", "gallons": 1, "stick": 2}]}]})",
       "tanks[0].log[0].stick: no such field"},
      {"a degree day without hdd", R"({"format": "kelvane tank book", "version": 1, "degree_days": [{"date": "2027-01-01"}]})",
       "degree_days[0].hdd: a number is missing"},
      {"list_kept not a truth", R"({"format": "kelvane tank book", "version": 1, "list_kept": "yes"})",
       "list_kept: true or false is expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // Places are written as a path with indexes from 0: tanks[1].log[0].stick is the stick of
      // the second tank's first entry.
      BookFromJson(c.text, "old.json");
      ADD_FAILURE() << "read";
    } catch (const BookError& e) {
      // Only a BookError is caught, so a JSON parse error must arrive wrapped in one, with the
      // file named in front and the parser's own words kept after it.
      EXPECT_EQ(std::string(e.what()), std::string("\"old.json\" is not a tank book export: ") + c.message);
    }
  }
  // What a reader may leave out.
  const BookContents least = BookFromJson(good + R"({"name": "A"}]})", "least.json");
  ASSERT_EQ(least.tanks.size(), 1u);
  EXPECT_EQ(least.tanks[0].description, "");
  // A tank without a log must still get an empty one, or logs would no longer line up with tanks;
  // at() throws if it is missing.
  EXPECT_TRUE(least.logs.at(0).empty());
  EXPECT_FALSE(least.listKept);
}

}  // namespace
}  // namespace kelvane
