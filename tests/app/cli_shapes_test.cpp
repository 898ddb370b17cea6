// SPDX-License-Identifier: MIT
// kelvane3-cli and the tanks of every shape: Upright, Box, Round with heads,
// pitched tanks. The tool's plumbing is checked against the library called
// here (and against closed forms for Upright and Box), not the last digits of
// the heads' and the pitch's volumes, which are the library's own business.
#include "app/cli.h"
#include "tests/app/cli_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <regex>
#include <sstream>

#include <unistd.h>

#include "app/cli_output.h"
#include "app/cli_support.h"
#include "metafile/emf_player.h"
#include "metafile/page_file.h"
#include "print/current_printer.h"
#include "print/fake_printer.h"
#include "tank/chart.h"
#include "tank/description.h"
#include "tank/gauge.h"
#include "tank/shape.h"
#include "tests/support/call_log_canvas.h"
#include "tests/support/number_settings_guard.h"
#include "text/chars.h"
#include "text/rounding.h"

namespace kelvane {
namespace {

using test::Cli;
using test::CliRun;
using test::Lines;

// Runs chart, volume, depth, pages and print over a table of tanks and compares what they write
// with figures computed here from the same descriptions. Tank decodes a description into the
// values and nominal capacity that the library functions take; on the other side Lines, Split,
// JsonRows and JsonNumber take the tool's text apart, so rows are compared as strings and JSON
// figures as exact doubles. One older description is held to literal output, and the examples in
// the help, the man page and the README are cut out of their text and run. The decimal separator
// and the current printer are shared by the process, so tests that depend on them set them first.
std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
  return fields;
}

// Strips spaces and leaves tabs alone. Text of nothing but spaces gives an empty string; once a
// first character is found, the search for the last one cannot fail. For "  12 " first is 2 and
// the last is 3, so 2 characters are kept.
std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The number a JSON line gives for a key, read back with strtod; every
// character up to the next ',' or '}' must belong to it.
double JsonNumber(const std::string& line, const std::string& key) {
  // The quotes and the colon belong to the search, so a key cannot match inside a longer key or
  // inside a value.
  const std::string quoted = "\"" + key + "\": ";
  const std::size_t at = line.find(quoted);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << key << " in " << line;
    // NaN equals nothing, itself included, so the caller's comparison fails too and the test can
    // go on.
    return std::numeric_limits<double>::quiet_NaN();
  }
  const char* start = line.c_str() + at + quoted.size();
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  // end == start means strtod read no number at all; the second half refuses digits followed by
  // stray text.
  EXPECT_TRUE(end != start && (*end == ',' || *end == '}')) << line;
  return value;
}

// The object lines of a JSON array the tool wrote, one object a line.
std::vector<std::string> JsonRows(const std::string& text) {
  std::vector<std::string> rows;
  for (const std::string& line : Lines(text)) {
    // Drops the lines that hold just the array's brackets. The leading space and trailing comma of
    // an object stay, and the tests that compare whole lines expect them.
    if (line.find('{') != std::string::npos) rows.push_back(line);
  }
  return rows;
}

// The capacity is worked out before values is moved into the result, because it reads
// values.paren. DecodeTank throws on a description it refuses, so this is for valid ones.
CheckedTank Tank(const std::string& description) {
  TankValues values = DecodeTank(description);
  const int nominal = NominalCapacity(values.paren);
  return {std::move(values), nominal};
}

// The new descriptions, each with a depth inside it and a volume that its
// stick can read.
struct NewTank {
  const char* description;
  // Passed to the tool as typed, so fractions and decimals go through its own number reading. The
  // metric runs pass the same text as centimetres, so it has to be in range that way as well.
  const char* depth;
  // Stands unchanged in the expected rows, so it must be spelled the way the tool writes the
  // number. It is asked for in gallons and in litres, actual and nominal, and has to be readable
  // in all four.
  const char* volume;
};

// Shared by the tests that loop over every shape, so a new entry is run through chart, volume,
// depth, pages and print at once. The pitched entries put the stick near an end, in the middle and
// at the far end, and the last one has a pitch of 0 with a stick still given.
const NewTank NewTanks[] = {
    {"60x48x48 (450 gal Upright)", "10", "100"},
    {"30x40x72 (375 gal Box)", "12.5", "100"},
    {"48x48x120 (1000 gal Round, hemi heads)", "24", "500"},
    {"48x48x120 (1000 gal Round, 2:1 heads)", "10.25", "300"},
    {"48x48x120 (1000 gal Round, f&d heads)", "1/3", "1"},
    {"48x48x120 (1000 gal Round, cone heads 12)", "47", "900"},
    {"48x48x120 (1000 gal Round, dish heads 6)", "0.5", "2.5"},
    {"44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick 6)", "10", "100"},
    {"44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick 30)", "0", "100"},
    {"27x44x60 (275 gal Flat, pitch 0.5 in/ft, stick 60)", "20", "150"},
    {"30x40x72 (375 gal Box, pitch 1 in/ft, stick 36)", "15", "200"},
    {"48x48x120 (1000 gal Round, 2:1 heads, pitch 1/2 in/ft, stick 10)", "40.5", "700"},
    {"44x27x60 (275 gal Vertical, pitch 0, stick 6)", "22", "137.5"},
};

// The whole-inch chart in CSV and JSON: a row at every whole inch, its
// gallons the library's, rounded half to even; the text chart the same
// figures in the grid's cells under the chart's label.
TEST(CliShapes, TheWholeInchChartIsTheLibrarysInEveryForm) {
  const DecimalSeparatorGuard point('.');
  for (const NewTank& t : NewTanks) {
    SCOPED_TRACE(t.description);
    const CheckedTank tank = Tank(t.description);
    // The factor from actual to nominal gallons, the same at every depth of one tank.
    const double scale = NominalScale(tank.values, tank.nominal);
    // The chart has a row for each whole inch, so a height with a fraction would end at the inch
    // below it.
    const int inches = static_cast<int>(std::trunc(tank.values.height));

    const CliRun csv = Cli({"chart", t.description, "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.err, "");
    const std::vector<std::string> lines = Lines(csv.out);
    // One heading line and then the rows, so lines[k] is the row for k inches.
    ASSERT_EQ(lines.size(), 1u + inches);
    EXPECT_EQ(lines[0], "depth_in,actual_gal,nominal_gal");
    std::vector<std::string> expected;
    for (int k = 1; k <= inches; ++k) {
      const double actual = GallonsAtDepthInches(tank.values, k);
      // The scale is applied to the unrounded gallons. At 10.5 in the 275 gal Vertical tank holds
      // 53.493 actual, which is 54.90 nominal and rounds to 55; scaling the rounded 53 would give
      // 54.40 and so 54.
      expected.push_back(std::to_string(k) + "," + std::to_string(RoundHalfEven(actual)) + "," +
                         std::to_string(RoundHalfEven(actual * scale)));
      EXPECT_EQ(lines[k], expected.back());
    }

    const CliRun json = Cli({"chart", t.description, "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const std::vector<std::string> objects = JsonRows(json.out);
    ASSERT_EQ(objects.size(), expected.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const std::vector<std::string> f = Split(expected[i], ',');
      // Compared as whole lines, spacing included; every object but the last is followed by a
      // comma.
      EXPECT_EQ(objects[i], " {\"depth_in\": " + f[0] + ", \"actual_gal\": " + f[1] +
                                ", \"nominal_gal\": " + f[2] + "}" +
                                (i + 1 < objects.size() ? "," : ""));
    }

    const CliRun text = Cli({"chart", t.description});
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> rows = Lines(text.out);
    // Three lines come before the figures: the label and two lines of headings.
    ASSERT_EQ(rows.size(), 3u + inches);
    const TankValues& v = tank.values;
    EXPECT_EQ(rows[0], ChartLabel(v.paren, v.height, v.width, v.length));
    // The label is also checked against plain text, so a mistake in ChartLabel cannot pass just
    // because both sides call it.
    EXPECT_EQ(rows[0].rfind(std::string(v.paren) + " (H:", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1], "Depth\t\"Actual\"\t\"Nominal\"");
    EXPECT_EQ(rows[2], "in inches\tGallons\tGallons");
    for (int k = 1; k <= inches; ++k) {
      // Row 1 is the fourth line of the text but the first entry of expected, hence 2 + k here and
      // k - 1 below.
      const std::vector<std::string> cells = Split(rows[2 + k], '\t');
      const std::vector<std::string> f = Split(expected[k - 1], ',');
      // Split yields no field for an empty end after the last tab, so three cells also means the
      // last one is not empty. It guards the indexing below as well.
      ASSERT_EQ(cells.size(), 3u) << rows[2 + k];
      EXPECT_EQ(cells[0], f[0] + "\"");
      // The gallons are padded with spaces in the grid, so they are trimmed before the comparison.
      EXPECT_EQ(Trim(cells[1]), f[1]);
      EXPECT_EQ(Trim(cells[2]), f[2]);
    }

    // One column alone, in each form.
    const CliRun nominal = Cli({"chart", t.description, "--columns", "nominal", "--csv"});
    ASSERT_EQ(nominal.status, 0) << nominal.err;
    EXPECT_EQ(Lines(nominal.out)[0], "depth_in,nominal_gal");
    // The last row has to match the full chart's with its middle field left out, which shows that
    // dropping a column does not change the other figures.
    EXPECT_EQ(Lines(nominal.out).back(),
              Split(expected.back(), ',')[0] + "," + Split(expected.back(), ',')[2]);
    const CliRun actual = Cli({"chart", t.description, "--columns", "actual"});
    ASSERT_EQ(actual.status, 0) << actual.err;
    EXPECT_EQ(Lines(actual.out)[1], "Depth\t\"Actual\"");
  }
}

// The stepped chart's options: every row the library's SteppedChart, the
// columns asked for, in CSV, JSON and the text form.
TEST(CliShapes, SteppedChartsAreTheLibrarysWithEveryOption) {
  const DecimalSeparatorGuard point('.');
  const struct {
    // The fields after this one restate by hand what these options ask for, so the two must be
    // changed together. Where --step is missing the expected step is 1.
    std::vector<std::string> options;
    double step;
    bool metric, percent, ullage, actual, nominal;
  } forms[] = {
      {{"--step", "1/4"}, 0.25, false, false, false, true, true},
      {{"--metric"}, 1, true, false, false, true, true},
      {{"--percent", "--ullage"}, 1, false, true, true, true, true},
      {{"--step", "2.5", "--metric", "--percent", "--ullage", "--columns", "nominal"},
       2.5,
       true,
       true,
       true,
       false,
       true},
      {{"--step", "12", "--ullage", "--columns", "actual"}, 12, false, false, true, true, false},
  };
  for (const NewTank& t : NewTanks) {
    SCOPED_TRACE(t.description);
    const CheckedTank tank = Tank(t.description);
    for (const auto& form : forms) {
      SCOPED_TRACE(form.options.size() > 1 ? form.options[1] : form.options[0]);
      const std::vector<GaugeRow> rows =
          SteppedChart(tank.values, tank.nominal, form.step, form.metric);
      // Without this, an empty library chart and an empty tool chart would agree and prove
      // nothing.
      ASSERT_FALSE(rows.empty());
      std::vector<std::string> expected;
      for (const GaugeRow& r : rows) {
        std::string line = MachineNumber(r.depth, GeneralDigits);
        // Appends to line by reference, so the order of the calls below is the order of the
        // columns: actual, nominal, percent, then the two ullages. An ullage column is expected
        // just for the volumes that are themselves shown.
        const auto add = [&line](std::string field) { line += "," + field; };
        if (form.actual) add(std::to_string(RoundHalfEven(r.actual)));
        if (form.nominal) add(std::to_string(RoundHalfEven(r.nominal)));
        // Percent keeps one decimal while the gallons are whole numbers.
        if (form.percent) add(MachineNumber(r.percentFull, 1));
        if (form.ullage && form.actual) add(std::to_string(RoundHalfEven(r.ullageActual)));
        if (form.ullage && form.nominal) add(std::to_string(RoundHalfEven(r.ullageNominal)));
        expected.push_back(line);
      }
      // The empty string stands for the text form and is not passed on as an argument. All three
      // forms are brought down to the same comma-separated rows and meet one expected list.
      for (const char* machine : {"--csv", "--json", ""}) {
        SCOPED_TRACE(machine);
        std::vector<std::string> args = {"chart", t.description};
        args.insert(args.end(), form.options.begin(), form.options.end());
        if (*machine != '\0') args.push_back(machine);
        const CliRun run = Cli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> got;
        if (std::string(machine) == "--csv") {
          const std::vector<std::string> lines = Lines(run.out);
          got.assign(lines.begin() + 1, lines.end());
        } else if (std::string(machine) == "--json") {
          for (std::string line : JsonRows(run.out)) {
            // {"depth_in": 1, "actual_gal": 2} as 1,2
            std::string fields;
            // Each value lies between ": " and the next comma or brace. The keys are skipped here,
            // so this compares the values and their order.
            for (std::size_t at = line.find(": "); at != std::string::npos;
                 at = line.find(": ", at + 1)) {
              const std::size_t end = line.find_first_of(",}", at);
              fields += (fields.empty() ? "" : ",") + line.substr(at + 2, end - at - 2);
            }
            got.push_back(fields);
          }
        } else {
          const std::vector<std::string> lines = Lines(run.out);
          ASSERT_GE(lines.size(), 3u);
          EXPECT_EQ(lines[0], ChartLabel(tank.values.paren, tank.values.height, tank.values.width,
                                         tank.values.length));
          // Starts after the label and the two heading lines.
          for (std::size_t i = 3; i < lines.size(); ++i) {
            std::string fields;
            for (std::string cell : Split(lines[i], '\t')) {
              cell = Trim(cell);
              // The text cells carry units that the machine forms do not: 12" becomes 12, 2.5 cm
              // becomes 2.5 and 21.2% becomes 21.2.
              for (const char* unit : {"\"", " cm", "%"}) {
                const std::size_t at = cell.rfind(unit);
                // Erases a unit at the very end of the cell and nowhere else. In "2.5 cm" the unit
                // is found at 3, and 3 + 3 is the cell's length of 6.
                if (at != std::string::npos && at + std::strlen(unit) == cell.size()) {
                  cell.erase(at);
                }
              }
              fields += (fields.empty() ? "" : ",") + cell;
            }
            got.push_back(fields);
          }
        }
        // Comparing the whole lists also catches a missing or extra row.
        EXPECT_EQ(got, expected);
      }
    }
  }
}

// volume: at each depth the library's figures, the JSON every digit of them
// (strtod gives back the very double), CSV and text to 0.01.
TEST(CliShapes, VolumeGivesTheLibrarysDoubles) {
  const DecimalSeparatorGuard point('.');
  for (const NewTank& t : NewTanks) {
    SCOPED_TRACE(t.description);
    const CheckedTank tank = Tank(t.description);
    const std::string height = ToChars(tank.values.height);
    for (const bool metric : {false, true}) {
      SCOPED_TRACE(metric ? "metric" : "inches");
      // The empty end, a depth inside, and the full height, which must still be accepted. The
      // metric run ends with 30.48 cm, exactly 12 in, which fits in every tank of the table.
      const std::vector<std::string> depths = {"0", t.depth, metric ? "30.48" : height};
      std::vector<std::string> args = {"volume", t.description};
      args.insert(args.end(), depths.begin(), depths.end());
      if (metric) args.push_back("--metric");
      // Copied before either flag is added, so args itself remains the text form that is run
      // further down.
      std::vector<std::string> json = args, csv = args;
      json.push_back("--json");
      csv.push_back("--csv");

      const CliRun exact = Cli(json);
      ASSERT_EQ(exact.status, 0) << exact.err;
      const std::vector<std::string> objects = JsonRows(exact.out);
      ASSERT_EQ(objects.size(), depths.size());
      const CliRun rounded = Cli(csv);
      ASSERT_EQ(rounded.status, 0) << rounded.err;
      const std::vector<std::string> lines = Lines(rounded.out);
      ASSERT_EQ(lines.size(), 1 + depths.size());
      EXPECT_EQ(lines[0],
                metric ? "depth_cm,actual_l,nominal_l" : "depth_in,actual_gal,nominal_gal");
      const CliRun text = Cli(args);
      ASSERT_EQ(text.status, 0) << text.err;
      ASSERT_EQ(Lines(text.out).size(), 1 + depths.size());

      for (std::size_t i = 0; i < depths.size(); ++i) {
        SCOPED_TRACE(depths[i]);
        // strtod would stop at the slash and read "1/3" as 1, so this entry is spelled out.
        // Another fraction in the table would need the same treatment.
        const double depth = depths[i] == "1/3" ? 1.0 / 3 : std::strtod(depths[i].c_str(), nullptr);
        const GaugeRow row = RowAtDepth(tank.values, tank.nominal, depth, metric);
        const std::string d = metric ? "depth_cm" : "depth_in";
        const std::string unit = metric ? "_l" : "_gal";
        EXPECT_EQ(JsonNumber(objects[i], d), depth);
        // Exact equality, with no tolerance: the JSON must carry enough digits for strtod to give
        // back the identical double.
        EXPECT_EQ(JsonNumber(objects[i], "actual" + unit), row.actual) << objects[i];
        EXPECT_EQ(JsonNumber(objects[i], "nominal" + unit), row.nominal) << objects[i];
        // CSV and text share these two-decimal figures and differ in the separator.
        const std::string figures =
            MachineNumber(row.actual, 2) + "," + MachineNumber(row.nominal, 2);
        EXPECT_EQ(lines[1 + i], MachineNumber(depth, GeneralDigits) + "," + figures);
        EXPECT_EQ(Lines(text.out)[1 + i], MachineNumber(depth, GeneralDigits) + "\t" +
                                              MachineNumber(row.actual, 2) + "\t" +
                                              MachineNumber(row.nominal, 2));
        // A level tank holds nothing at 0; a pitched one what its stick reads.
        if (depth == 0 && !metric) {
          // Ties the two library functions together at the bottom of the stick, where the volume
          // of a pitched tank need not be 0.
          EXPECT_EQ(row.actual, GallonsAtReading(tank.values, 0));
        }
      }
    }
  }
}

// Upright and Box against their closed forms: π r² d and W L d cubic inches,
// 231 to the gallon.
TEST(CliShapes, UprightAndBoxHoldTheirClosedForms) {
  const struct {
    const char* description;
    // For the upright tank the radius is half of 48, so 24² π / 231 gives 7.834 gal an inch; for
    // the box 40 × 72 / 231 gives 12.468.
    double gallonsPerInch;
  } cases[] = {
      {"60x48x48 (450 gal Upright)", std::numbers::pi * 24 * 24 / 231},
      {"30x40x72 (375 gal Box)", 40.0 * 72 / 231},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    // 30 in is the box's full height, so this also covers the upper end of its range.
    const CliRun run = Cli({"volume", c.description, "7.25", "30", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> objects = JsonRows(run.out);
    ASSERT_EQ(objects.size(), 2u);
    // The tolerance is relative, one part in 10¹², which leaves room for rounding in the order of
    // the multiplications and for little else.
    EXPECT_NEAR(JsonNumber(objects[0], "actual_gal"), 7.25 * c.gallonsPerInch,
                1e-12 * 7.25 * c.gallonsPerInch);
    EXPECT_NEAR(JsonNumber(objects[1], "actual_gal"), 30 * c.gallonsPerInch,
                1e-12 * 30 * c.gallonsPerInch);
    const CliRun depth = Cli({"depth", c.description, "100", "--json"});
    ASSERT_EQ(depth.status, 0) << depth.err;
    // The way back: 100 gal stand 100 / 7.834 = 12.76 in deep in the upright tank and 8.02 in in
    // the box.
    EXPECT_NEAR(JsonNumber(JsonRows(depth.out).at(0), "depth_in"), 100 / c.gallonsPerInch, 1e-8);
  }
}

// depth: the library's answer to every digit in JSON, its depth holding the
// volume asked for; actual or nominal, inches or centimetres.
TEST(CliShapes, DepthGivesTheLibrarysDoubles) {
  const DecimalSeparatorGuard point('.');
  for (const NewTank& t : NewTanks) {
    SCOPED_TRACE(t.description);
    const CheckedTank tank = Tank(t.description);
    const double volume = std::strtod(t.volume, nullptr);
    for (const bool nominal : {false, true}) {
      for (const bool metric : {false, true}) {
        SCOPED_TRACE(std::string(nominal ? "nominal " : "actual ") +
                     (metric ? "metric" : "inches"));
        std::vector<std::string> args = {"depth", t.description, t.volume};
        if (nominal) args.push_back("--nominal");
        if (metric) args.push_back("--metric");
        // Asked for with the same two switches as the tool, so a flag the tool ignored would give
        // a different depth.
        const double expected = DepthForVolume(tank.values, tank.nominal, volume, nominal, metric);
        std::vector<std::string> json = args, csv = args;
        json.push_back("--json");
        csv.push_back("--csv");
        const CliRun exact = Cli(json);
        ASSERT_EQ(exact.status, 0) << exact.err;
        const std::string unit = metric ? "cm" : "in";
        const std::vector<std::string> objects = JsonRows(exact.out);
        ASSERT_EQ(objects.size(), 1u);
        // The volume comes back in the unit it was given in; --metric reads it as litres and does
        // not convert it from gallons.
        EXPECT_EQ(JsonNumber(objects[0], metric ? "volume_l" : "volume_gal"), volume);
        EXPECT_EQ(JsonNumber(objects[0], "depth_" + unit), expected) << objects[0];
        const CliRun rounded = Cli(csv);
        ASSERT_EQ(rounded.status, 0) << rounded.err;
        // at() throws when the row is missing, which fails the test cleanly, where [] would read
        // past the end.
        EXPECT_EQ(Lines(rounded.out).at(1),
                  std::string(t.volume) + "," + MachineNumber(expected, 2));
        const CliRun text = Cli(args);
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(Lines(text.out).at(1), std::string(t.volume) + "\t" + MachineNumber(expected, 2));
        // The depth found holds the volume.
        const GaugeRow row = RowAtDepth(tank.values, tank.nominal, expected, metric);
        // One part in a million, relative to the volume asked for.
        EXPECT_NEAR(nominal ? row.nominal : row.actual, volume, 1e-6 * volume);
      }
    }
  }
}

// What the stick reads bounds depth: a pitched tank's range is ReadableVolumes,
// refused with the library's message; the usage message for a volume that is
// no number names the hundredths inside that range, and both are taken.
TEST(CliShapes, DepthTakesWhatTheStickCanRead) {
  const DecimalSeparatorGuard point('.');
  const struct {
    const char* description;
    bool nominal, metric;
  } cases[] = {
      {"44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick 6)", false, false},
      {"44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick 30)", false, false},
      {"44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick 30)", true, true},
      {"27x44x60 (275 gal Flat, pitch 3 in/ft, stick 0)", true, false},
      {"48x48x120 (1000 gal Round, hemi heads, pitch 1 in/ft, stick 40)", false, true},
      {"30x40x72 (375 gal Box, pitch 1 in/ft, stick 36)", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const CheckedTank tank = Tank(c.description);
    const VolumeRange range = ReadableVolumes(tank.values, tank.nominal, c.nominal, c.metric);
    // The tank is tilted, so a stick that reads its full height does not yet mean a full tank. The
    // refused volume below is taken from this gap, so the gap must exist.
    ASSERT_LT(range.high, range.full);
    std::vector<std::string> flags;
    if (c.nominal) flags.push_back("--nominal");
    if (c.metric) flags.push_back("--metric");
    // Adds the case's flags to every call, so the tool and the library are asked in the same unit
    // and the same kind of gallons.
    const auto depth = [&](const std::string& volume) {
      std::vector<std::string> args = {"depth", c.description, volume};
      args.insert(args.end(), flags.begin(), flags.end());
      return Cli(args);
    };
    // Gets the expected message by making the library refuse the same volume. If the library takes
    // it, the failure is recorded and the empty string cannot match the tool's message either.
    const auto refusal = [&](double volume) -> std::string {
      try {
        DepthForVolume(tank.values, tank.nominal, volume, c.nominal, c.metric);
      } catch (const RangeError& error) {
        return std::string("kelvane3-cli: ") + error.what() + "\n";
      }
      ADD_FAILURE() << volume << " is taken";
      return "";
    };

    // Above what the stick reads at the top, though below full: refused.
    const double above = (range.high + range.full) / 2;
    CliRun run = depth(ToChars(above));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, refusal(above));
    EXPECT_NE(run.err.find("the stick reads from "), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // Below what the tank holds at a reading of 0.
    if (range.low > 0) {
      run = depth("0");
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.err, refusal(0));
      EXPECT_EQ(run.out, "");
    }

    // No number: the hundredths within the range, each of them taken.
    const double low = std::ceil(range.low * 100) / 100;
    const double high = std::floor(range.high * 100) / 100;
    const char* unit = c.metric ? "L" : "gal";
    run = depth("lots");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kelvane3-cli: volume 'lots' is not a number: it must be from " +
                           MachineNumber(low, GeneralDigits) + " to " +
                           MachineNumber(high, GeneralDigits) + " " + unit + "\n");
    // Holds the message to its word: the two limits it names are themselves accepted.
    for (const double taken : {low, high}) {
      run = depth(MachineNumber(taken, GeneralDigits));
      EXPECT_EQ(run.status, 0) << run.err;
    }
    // The ends of the range themselves, to every digit: the ends of the stick.
    std::vector<std::string> args = {"depth", c.description, ToChars(range.low),
                                     ToChars(range.high), "--json"};
    args.insert(args.end(), flags.begin(), flags.end());
    run = Cli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> objects = JsonRows(run.out);
    ASSERT_EQ(objects.size(), 2u);
    const std::string key = c.metric ? "depth_cm" : "depth_in";
    // The lowest readable volume has to come back as exactly 0, and the highest as the exact
    // height, not as something close to them.
    EXPECT_EQ(JsonNumber(objects[0], key), 0);
    EXPECT_EQ(JsonNumber(objects[1], key),
              tank.values.height * (c.metric ? CentimetresPerInch : 1));
  }
}

// volume takes the stick's readings, 0 to the height, whatever the pitch; a
// pitched tank may hold oil at 0.
TEST(CliShapes, VolumeTakesReadingsFromZeroToTheHeight) {
  // The stick stands 30 in along the tank. At 1/4 in a foot the floor drops 2.5 × 0.25 = 0.625 in
  // from there to the low end, so oil can lie there while the stick still reads 0. In the same way
  // room is left at the high end when the stick reads 44.
  const std::string tank = "44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick 30)";
  CliRun run = Cli({"volume", tank, "0", "44", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> objects = JsonRows(run.out);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_GT(JsonNumber(objects[0], "actual_gal"), 0) << "oil at a reading of 0";
  EXPECT_LT(JsonNumber(objects[1], "actual_gal"), FullGallons(DecodeTank(tank)))
      << "not full at a reading of the height";

  // 44 in × 2.54 is 111.76 cm, so 112 is just past the top. "-1" has to arrive as a depth and fail
  // the range check, not be taken for an option.
  const struct {
    std::vector<std::string> args;
    const char* err;
  } refused[] = {
      {{"volume", tank, "44.5"},
       "kelvane3-cli: depth 44.5 in is out of range: it must be from 0 to 44 in\n"},
      {{"volume", tank, "-1"},
       "kelvane3-cli: depth -1 in is out of range: it must be from 0 to 44 in\n"},
      {{"volume", tank, "112", "--metric"},
       "kelvane3-cli: depth 112 cm is out of range: it must be from 0 to 111.76 cm\n"},
      {{"volume", tank, "deep"},
       "kelvane3-cli: depth 'deep' is not a number: it must be from 0 to 44 in\n"},
      {{"volume", "60x48x48 (450 gal Upright)", "61"},
       "kelvane3-cli: depth 61 in is out of range: it must be from 0 to 60 in\n"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.args[2]);
    run = Cli(c.args);
    // A depth out of range counts as bad usage, status 2, while a description the library refuses
    // gives status 1.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

// A description the library refuses: status 1, the library's message after
// the tool's name, nothing on standard output, no page file; for every command
// that takes one.
TEST(CliShapes, BadDescriptionsAreRefusedWithTheLibrarysMessage) {
  // Several entries lie just past a limit: a dish of 25 is more than half of 48, a stick at 61 is
  // past the length of 60, and a pitch of 4 is above 3. In "pitch 1,4" the comma ends the item,
  // which is why the message names '4 in/ft'.
  const struct {
    const char* description;
    const char* names;  // found in the message
  } cases[] = {
      {"48x48x120 (1000 gal Round, blue heads)", "'blue heads'"},
      {"48x48x120 (1000 gal Round, paint red)", "'paint red'"},
      {"48x48x120 (1000 gal Round, hemi heads, 2:1 heads)", "given twice"},
      {"44x27x60 (275 gal Vertical, 2:1 heads)", "only for a Round tank"},
      {"30x40x72 (375 gal Box, hemi heads)", "only for a Round tank"},
      {"60x48x48 (450 gal Upright, hemi heads)", "only for a Round tank"},
      {"48x40x120 (1000 gal Round, 2:1 heads)", "height and width are equal"},
      {"48x48x120 (1000 gal Round, cone heads)", "'cone heads'"},
      {"48x48x120 (1000 gal Round, dish heads 25)", "half the diameter"},
      {"44x27x60 (275 gal Vertical, pitch 1/4 in/ft)", "needs a stick"},
      {"44x27x60 (275 gal Vertical, pitch 4 in/ft, stick 6)", "from 0 to 3"},
      {"44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick 61)", "from 0 to 60"},
      {"44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick -1)", "stick"},
      {"44x27x60 (275 gal Vertical, pitch 1,4 in/ft, stick 6)", "'4 in/ft'"},
      {"60x48x48 (450 gal Upright, pitch 1/4 in/ft, stick 6)", "takes no pitch"},
      {"60x48x50 (450 gal Upright)", "must be equal: 48 and 50"},
  };
  const std::string pageFile = test::TempPath("cli_shapes_test", "refused.stm");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    std::string message;
    try {
      // Asks the library first, so the tool is compared with the message it has to pass on. If
      // nothing is thrown, message stays empty and the checks below fail as well.
      DecodeTank(c.description);
      ADD_FAILURE() << "the library takes it";
    } catch (const Error& error) {
      message = error.what();
    }
    EXPECT_NE(message.find(c.names), std::string::npos) << message;
    // Covers each command that takes a description, in more than one output form, so none of them
    // can print a heading or start a file before the description is checked.
    const std::vector<std::vector<std::string>> commands = {
        {"chart", c.description},
        {"chart", c.description, "--csv"},
        {"chart", c.description, "--json", "--step", "1/4", "--metric", "--percent", "--ullage"},
        {"volume", c.description, "1"},
        {"volume", c.description, "1", "--json"},
        {"depth", c.description, "1"},
        {"depth", c.description, "1", "--nominal", "--json"},
        {"pages", c.description, "-o", pageFile},
        {"pages", c.description, "-o", "-"},
    };
    for (const std::vector<std::string>& args : commands) {
      SCOPED_TRACE(args[0] + " " + args.back());
      // Clears the path before each command, so a file found afterwards was written by that
      // command.
      std::remove(pageFile.c_str());
      const CliRun run = Cli(args);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "kelvane3-cli: " + message + "\n");
      EXPECT_EQ(run.out, "");
      // access returns 0 when the path exists, so any other result is the one wanted.
      EXPECT_NE(access(pageFile.c_str(), F_OK), 0) << "a page file was written";
    }
  }
}

// Plays a page at its own device size into a logging canvas and returns the text of each DrawText
// call. The searches below compare whole strings, so a label split over two calls would not be
// found.
std::vector<std::string> PageTexts(const Metafile& page) {
  CallLogCanvas canvas;
  PlayEmf(page, canvas, {0, 0, page.Emf().devicePixels.cx, page.Emf().devicePixels.cy});
  std::vector<std::string> texts;
  for (const LoggedCall& call : canvas.OfKind("DrawText")) texts.push_back(call.text.text);
  return texts;
}

// pages lays out the chart of any tank, and print prints it.
TEST(CliShapes, PagesAndPrintTakeEveryShape) {
  // Both pages and print go to the current printer when no other is named, so one fake serves the
  // two and no real queue is needed.
  SetCurrentPrinter(std::make_unique<FakePrinter>());
  const DecimalSeparatorGuard point('.');
  const std::string file = test::TempPath("cli_shapes_test", "shape.stm");
  for (const NewTank& t : NewTanks) {
    SCOPED_TRACE(t.description);
    const CheckedTank tank = Tank(t.description);
    const CliRun run = Cli({"pages", t.description, "-o", file});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Metafile> pages = ReadPageFile(file);
    ASSERT_FALSE(pages.empty());
    // The tool writes "1 page" but "2 pages", and short tanks may fit on a single sheet.
    EXPECT_EQ(run.out, std::to_string(pages.size()) + (pages.size() == 1 ? " page" : " pages") +
                           " for Fake printer written to " + file + "\n");
    const std::vector<std::string> first = PageTexts(pages.front());
    const TankValues& v = tank.values;
    EXPECT_NE(
        std::find(first.begin(), first.end(), ChartLabel(v.paren, v.height, v.width, v.length)),
        first.end());
    // The last page ends with the last whole inch and its nominal gallons.
    const TankChart chart = InchChart(v, tank.nominal);
    const std::vector<std::string> last = PageTexts(pages.back());
    // The chart has one row an inch starting at 1, so the number of rows is also the last depth:
    // 60 rows end at 60".
    const std::string depth = std::to_string(chart.rows.size()) + "\"";
    EXPECT_NE(std::find(last.begin(), last.end(), depth), last.end()) << depth;

    // With neither --pdf nor --printer the job goes to the fake installed above.
    const CliRun printed = Cli({"print", file});
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, "printed on Fake printer\n");
  }
  std::remove(file.c_str());
  // Leaves no fake behind for the tests that follow in this process.
  SetCurrentPrinter(nullptr);
}

// An old description keeps its text and CSV to the byte; volume --json and
// depth --json now write every digit of the doubles, which read back exactly.
TEST(CliShapes, OldDescriptionsKeepTheirTextAndCsvWhileJsonIsExact) {
  const DecimalSeparatorGuard point('.');
  const std::string tank = "44x27x60 (275 gal Vertical)";
  // Literal text, not library calls, so a change in the library's own figures shows up here too.
  // 26.67 cm is 10.5 in, so the metric volume rows describe the same level as the inch rows; 22 in
  // is half of 44, hence the 50.0 percent.
  const struct {
    std::vector<std::string> args;
    const char* out;
  } kept[] = {
      {{"volume", tank, "10.5", "--csv"}, "depth_in,actual_gal,nominal_gal\n10.5,53.49,54.90\n"},
      {{"volume", tank, "10.5"}, "depth_in\tactual_gal\tnominal_gal\n10.5\t53.49\t54.90\n"},
      {{"volume", tank, "26.67", "--metric", "--csv"},
       "depth_cm,actual_l,nominal_l\n26.67,202.49,207.83\n"},
      {{"depth", tank, "100", "--csv"}, "volume_gal,depth_in\n100,17.16\n"},
      {{"depth", tank, "100"}, "volume_gal\tdepth_in\n100\t17.16\n"},
      {{"depth", tank, "100", "--nominal", "--metric", "--csv"}, "volume_l,depth_cm\n100,15.73\n"},
      {{"chart", tank, "--step", "11", "--percent", "--json"},
       "[\n {\"depth_in\": 11, \"actual_gal\": 57, \"nominal_gal\": 58, \"percent_full\": 21.2},\n"
       " {\"depth_in\": 22, \"actual_gal\": 134, \"nominal_gal\": 138, \"percent_full\": 50.0},\n"
       " {\"depth_in\": 33, \"actual_gal\": 211, \"nominal_gal\": 217, \"percent_full\": 78.8},\n"
       " {\"depth_in\": 44, \"actual_gal\": 268, \"nominal_gal\": 275, \"percent_full\": "
       "100.0}\n]\n"},
      // Now every digit: they were 53.49 and 54.90.
      {{"volume", tank, "10.5", "--json"},
       "[\n {\"depth_in\": 10.5, \"actual_gal\": 53.493331102124806, \"nominal_gal\": "
       "54.903567883568}\n]\n"},
  };
  for (const auto& c : kept) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }

  const CheckedTank t = Tank(tank);
  // Without --metric 26.67 is a depth in inches, unlike in the table above.
  CliRun run = Cli({"volume", tank, "10.5", "26.67", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> objects = JsonRows(run.out);
  ASSERT_EQ(objects.size(), 2u);
  // The volume row of the JSON and a direct call agree to the last bit, where the CSV shows 53.49.
  EXPECT_EQ(JsonNumber(objects[0], "actual_gal"), GallonsAtDepthInches(t.values, 10.5));
  EXPECT_EQ(JsonNumber(objects[1], "nominal_gal"),
            RowAtDepth(t.values, t.nominal, 26.67, false).nominal);
  run = Cli({"depth", tank, "100", "--nominal", "--metric", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  objects = JsonRows(run.out);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(JsonNumber(objects[0], "depth_cm"),
            DepthForVolume(t.values, t.nominal, 100, true, true));
  // As many digits as the double needs, and no more.
  const double depth = DepthForVolume(t.values, t.nominal, 100, false, false);
  run = Cli({"depth", tank, "100", "--json"});
  // Compares the complete text, so surplus digits fail even though they would read back as the
  // same number.
  EXPECT_EQ(run.out, "[\n {\"volume_gal\": 100, \"depth_in\": " + ToChars(depth) + "}\n]\n");
}

// RoundTrip writes the shortest form that reads back as the same double,
// with a point whatever the locale and never a negative zero.
TEST(MachineNumber, RoundTripReadsBackExactly) {
  // With a comma set as the separator, a point in the results shows that MachineNumber does not
  // follow the setting.
  const DecimalSeparatorGuard comma(',');
  // Includes the largest and smallest normal doubles and some below the normal range, where fewer
  // digits are significant and a fixed digit count would go wrong.
  const double values[] = {
      0.1,       1.0 / 3,   78.33581681678446,  1e15,    1e32,
      1e300,     DBL_MAX,   -DBL_MAX,           DBL_MIN, std::numeric_limits<double>::denorm_min(),
      -4.9e-320, 12345.675, 17.156384053425427, 0.0};
  for (const double value : values) {
    SCOPED_TRACE(value);
    const std::string text = MachineNumber(value, RoundTrip);
    EXPECT_EQ(text, ToChars(value));
    char* end = nullptr;
    EXPECT_EQ(std::strtod(text.c_str(), &end), value) << text;
    // The whole text has to be read; a stray character at the end would otherwise go unnoticed.
    EXPECT_EQ(*end, '\0') << text;
  }
  // Checked as text because -0.0 == 0.0 is true, so comparing the values in the loop could not
  // tell the two apart.
  EXPECT_EQ(MachineNumber(-0.0, RoundTrip), "0");
  EXPECT_EQ(MachineNumber(0.1, RoundTrip), "0.1");
  EXPECT_EQ(MachineNumber(1.0 / 3, RoundTrip), "0.3333333333333333");
  // The other forms stay as they were.
  EXPECT_EQ(MachineNumber(1.0 / 3, GeneralDigits), "0.333333333333333");
  EXPECT_EQ(MachineNumber(1.0 / 3, 2), "0.33");
}

// The help and the man page name every shape word, and every description
// they give as an example is one the tool takes.
TEST(CliShapes, HelpAndManPageDescribeEveryShapeWithWorkingExamples) {
  const CliRun help = Cli({"--help"});
  ASSERT_EQ(help.status, 0);
  std::ifstream in(KELVANE_SOURCE_DIR "/app/man/kelvane3-cli.1");
  ASSERT_TRUE(in) << "the man page";
  std::string man((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The man page is written in roff, where \(dq is a quotation mark and \- a minus. Both are
  // turned into plain characters so that one set of searches fits the help and the page. Each loop
  // ends because its replacement does not contain what it looks for.
  for (std::size_t at; (at = man.find("\\(dq")) != std::string::npos;) man.replace(at, 4, "\"");
  for (std::size_t at; (at = man.find("\\-")) != std::string::npos;) man.replace(at, 2, "-");
  for (const auto& [name, text] : {std::pair{"help", help.out}, std::pair{"man page", man}}) {
    SCOPED_TRACE(name);
    for (const ShapeType& shape : Shapes()) {
      // A shape may have no word of its own; its null pointer must not reach find.
      if (shape.word != nullptr) {
        EXPECT_NE(text.find(shape.word), std::string::npos) << shape.word;
      }
    }
    for (const char* option :
         {"hemi heads", "2:1 heads", "f&d heads", "cone heads", "dish heads", "pitch", "stick"}) {
      // The comma in front means the words must stand inside a description, as a further item
      // after the shape, and not merely be mentioned in the prose.
      EXPECT_NE(text.find(std::string(", ") + option), std::string::npos) << option << " example";
    }
    // Matches a quoted description: three numbers joined by x, a space and a bracketed part. The
    // inner group leaves out the quotation marks, so it can be passed on as an argument.
    const std::regex description("\"([0-9.]+x[0-9.]+x[0-9.]+ \\([^\"]*\\))\"");
    int examples = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), description), end; it != end; ++it) {
      const std::string example = (*it)[1];
      SCOPED_TRACE(example);
      // A depth of 1 in lies inside any ordinary tank, so a failure points to the description.
      const CliRun run = Cli({"volume", example, "1"});
      EXPECT_EQ(run.status, 0) << run.err;
      ++examples;
    }
    // Guards against a pattern that finds nothing: the loop would then pass without having tried a
    // single example.
    EXPECT_GE(examples, 10);
  }
}

// The README's new section: its examples are taken, and the pitched chart
// pasted under its marker is the chart the tool prints, to its label, its
// headings and its row count (the figures follow the library's integration;
// the lead pastes them again from the marker's command).
TEST(CliShapes, TheReadmeChartIsTheToolsOwn) {
  std::ifstream in(KELVANE_SOURCE_DIR "/README.md");
  ASSERT_TRUE(in) << "README.md";
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The newline in front ties the match to a heading at the start of a line, not to a mention
  // elsewhere.
  const std::size_t section = readme.find("\n## Tanks of every common shape\n");
  ASSERT_NE(section, std::string::npos);
  const std::string marker = "<!-- pitched chart: kelvane3-cli chart '";
  const std::size_t at = readme.find(marker, section);
  ASSERT_NE(at, std::string::npos);
  // The closing text includes the start of the code block, so the marker has to stand directly
  // above the chart.
  const std::size_t close = readme.find("' --step 4 -->\n```\n", at);
  ASSERT_NE(close, std::string::npos) << "the marker directly above the block";
  // What lies between the end of the marker and the closing quote is the description, which keeps
  // the test in step when the README's example changes.
  const std::string description = readme.substr(at + marker.size(), close - at - marker.size());
  const std::size_t block = close + std::strlen("' --step 4 -->\n```\n");
  // From just after the opening fence to the next fence, so the fences themselves are left out.
  const std::string pasted = readme.substr(block, readme.find("```\n", block) - block);
  const CliRun run = Cli({"chart", description, "--step", "4"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> printed = Lines(run.out);
  const std::vector<std::string> lines = Lines(pasted);
  // Fatal, since the loops below index both lists with the same i.
  ASSERT_EQ(lines.size(), printed.size());
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(lines[i], printed[i]);
  for (std::size_t i = 3; i < lines.size(); ++i) {
    // Compares the depth alone; the gallons in the README may lag behind the library without
    // failing the test.
    EXPECT_EQ(Split(lines[i], '\t')[0], Split(printed[i], '\t')[0]);
  }

  // The prose from the heading down to the marker; the examples and pictures are looked for in
  // this stretch.
  const std::string text = readme.substr(section, at - section);
  // The same pattern as for the help, except that the README sets its examples in backquotes.
  const std::regex example("`([0-9.]+x[0-9.]+x[0-9.]+ \\([^`]*\\))`");
  int examples = 0;
  for (std::sregex_iterator it(text.begin(), text.end(), example), end; it != end; ++it) {
    const std::string d = (*it)[1];
    SCOPED_TRACE(d);
    EXPECT_EQ(Cli({"volume", d, "1"}).status, 0);
    ++examples;
  }
  // A minimum, so that examples which vanish or no longer match the pattern are noticed.
  EXPECT_GE(examples, 11);
  for (const char* picture : {"![An upright tank](ui/pictures/tank_upright.jpg)",
                              "![A box tank](ui/pictures/tank_box.jpg)",
                              "![A round tank with heads](ui/pictures/tank_round_heads.jpg)"}) {
    // Matches the alternative text and the path together, so renaming a picture or rewording its
    // description has to be done here too.
    EXPECT_NE(text.find(picture), std::string::npos) << picture;
  }
}

}  // namespace
}  // namespace kelvane
