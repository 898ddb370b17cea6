// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/app/cli_run.h"
#include "tests/support/oval_reference.h"
#include "text/machine_number.h"

namespace kelvane::test {
namespace {

// Runs the tool's fit command through Cli and checks its exit status and what it writes to
// standard output and standard error. Inputs are a chart from the test data or CSV files that
// FileOf writes into one temporary folder, made on the first call here and shared by the whole
// process. Some tests feed the fitted dimensions back to the volume command or fit points computed
// from a known shape, so their expected result does not rest on fit itself. The refusals tell
// status 1, for readings or files that cannot be used, from status 2, for bad arguments.
const ProcessTempFolder& Folder() {
  static const ProcessTempFolder folder("cli_fit");
  return folder;
}

// The temporary stream is destroyed at the end of its statement, so the text is flushed and the
// file closed before the path is returned. A name used twice overwrites the earlier file, and no
// separator is put between the folder's path and the name.
std::string FileOf(const std::string& name, const std::string& text) {
  const std::string path = Folder().Path() + name;
  std::ofstream(path) << text;
  return path;
}

const std::string Chart = std::string(KELVANE_TEST_DATA) + "/fit/bulged_275_vertical.csv";

TEST(CliFit, PrintsTheFittedDescriptionAndEveryResidual) {
  const CliRun run = Cli({"fit", "44x27x60 (275 gal Vertical)", Chart});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = Lines(run.out);
  // The description, the column headings, 44 readings and the closing rms line.
  ASSERT_EQ(lines.size(), 1u + 1 + 44 + 1);
  // The first line is a description the other commands take as it is.
  EXPECT_EQ(Cli({"volume", lines[0], "10"}).status, 0);
  // The dimensions must have moved from those given, while the text in parentheses passes through
  // unchanged.
  EXPECT_NE(lines[0], "44x27x60 (275 gal Vertical)");
  EXPECT_TRUE(lines[0].ends_with(" (275 gal Vertical)"));
  EXPECT_EQ(lines[1], "line\tdepth_in\tvolume_gal\tmodel_gal\tresidual_gal");
  EXPECT_TRUE(lines[2].starts_with("2\t1\t1.8\t")) << lines[2];
  // The prefix holds the rms below 0.1.
  EXPECT_TRUE(lines.back().starts_with("rms 0.0")) << lines.back();
}

// --json: every figure with all its digits; the fitted dimensions read back
// give the model volumes the residuals were taken from.
TEST(CliFit, JsonCarriesFullPrecision) {
  const CliRun run = Cli({"fit", "44x27x60 (275 gal Vertical)", Chart, "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Reads the number after the first quoted key at or past from. The 4 skips two quotes, the colon
  // and the space, so "height" moves strtod on by 10 characters; strtod stops by itself where the
  // number ends.
  const auto number = [&](const std::string& key, std::size_t from = 0) {
    const std::size_t at = run.out.find("\"" + key + "\": ", from);
    EXPECT_NE(at, std::string::npos) << key;
    return std::strtod(run.out.c_str() + at + key.size() + 4, nullptr);
  };
  const double h = number("height"), w = number("width"), l = number("length");
  // RoundTrip writes enough digits to read back the same double, so volume computes with exactly
  // the dimensions fit ended on.
  const std::string exact = MachineNumber(h, RoundTrip) + "x" + MachineNumber(w, RoundTrip) + "x" +
                            MachineNumber(l, RoundTrip) + " (275 gal Vertical)";
  const CliRun volume = Cli({"volume", exact, "20", "--json"});
  ASSERT_EQ(volume.status, 0) << volume.err;
  // The comma keeps a depth such as 20.5 from matching. The search for "model" then starts at this
  // row and so finds the figure of this reading.
  const std::size_t row = run.out.find("\"depth\": 20,");
  ASSERT_NE(row, std::string::npos);
  const double model = number("model", row);
  EXPECT_NE(volume.out.find("\"actual_gal\": " + MachineNumber(model, RoundTrip) + ","),
            std::string::npos)
      << volume.out << model;
  EXPECT_NE(w, std::round(w * 100) / 100);  // not the rounded figure
}

// Each row gives the difference between two volumes, not a volume at a depth. Only L may vary, so
// 44x27 must come out as given and the length alone takes up the misfit, from 60 to 60.6.
TEST(CliFit, FitsTheLengthFromDeliveries) {
  const std::string file = FileOf("deliveries.csv",
                                  "before,after,delivered\n3,20,112.0\n8.5,30.25,153.2\n"
                                  "12.0625,40,191.8\n18.5,43.5,159.5\n25,38.75,93.5\n");
  const CliRun run = Cli({"fit", "44x27x60 (275 gal Vertical)", file, "--vary", "L"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Lines(run.out)[0].starts_with("44x27x60.6")) << run.out;
  EXPECT_EQ(Lines(run.out)[1], "line\tbefore_in\tafter_in\tdelivered_gal\tmodel_gal\tresidual_gal");
}

struct FitFailure {
  const char* name;
  std::vector<std::string> args;
  int status;
  // A fragment looked for anywhere in standard error; the cases pin anything from a whole line to
  // a file name.
  std::string says;
};

TEST(CliFit, FailsWithTheFileAndLineOrAUsageError) {
  const std::string bad = FileOf("bad.csv", "depth,volume\n1,2\n2,x\n");
  const std::string few = FileOf("few.csv", "depth,volume\n10,60\n");
  const FitFailure cases[] = {
      {"bad number", {"fit", "44x27x60 (275 gal Vertical)", bad}, 1,
       "kelvane3-cli: " + bad + ": line 3: the volume 'x' is not a number\n"},
      {"too few points", {"fit", "44x27x60 (275 gal Vertical)", few}, 1, "cannot fix 3 dimensions"},
      {"bad --vary letter", {"fit", "44x27x60 (275 gal Vertical)", bad, "--vary", "H,Q"}, 2,
       "'Q' names no dimension"},
      {"no such file", {"fit", "44x27x60 (275 gal Vertical)", Folder().Path() + "none.csv"}, 1,
       "none.csv"},
      {"a folder", {"fit", "44x27x60 (275 gal Vertical)", Folder().Path()}, 1, "kelvane3-cli: "},
  };
  for (const FitFailure& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

using test::OvalGallons;

// Gives ten significant digits. The longest result, such as -1.234567891e-100, is 17 characters,
// so 32 hold it with its terminator.
std::string Figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

TEST(CliFit, RefusesAFitThatStopsOnItsReachOrThatNoTankHolds) {
  std::string oval = "depth,volume\n";
  // Fourteen depths, from 2 to 41 in, of a 44.3x27.4x60.2 oval. A start of 29 in must more than
  // double to reach 60.2 and does; a start of 3 in is held at 16 x 3 = 48 in, short of 60.2, and
  // is refused.
  for (int depth = 2; depth <= 41; depth += 3) {
    oval += std::to_string(depth) + "," + Figure(OvalGallons(44.3, 27.4, 60.2, depth)) + "\n";
  }
  const std::string points = FileOf("oval.csv", oval);
  const std::string flat = FileOf("flat.csv", "depth,volume\n5,100\n10,100\n20,100\n30,100\n40,100\n");
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string first;  // the first line out
    std::string err;    // how standard error starts
  } cases[] = {
      {"a length past twice its start", {"fit", "44x27x29 (275 gal Vertical)", points}, 0,
       "44.3x27.4x60.2 (275 gal Vertical)", ""},
      {"a length past 16 times its start", {"fit", "44x27x3 (275 gal Vertical)", points}, 1, "",
       "kelvane3-cli: the fit stopped at the edge of its reach (the length at 48 in, 16 times the "
       "3 in given) with the points pulling further: they are of a tank far from the one "
       "described; start from dimensions nearer its own\n"},
      {"the same volume at every depth", {"fit", "44x27x60 (275 gal Vertical)", flat}, 1, "",
       "kelvane3-cli: the readings disagree with any tank of this shape (rms "},
      {"--vary given empty", {"fit", "44x27x60 (275 gal Vertical)", points, "--vary", ""}, 2, "",
       "kelvane3-cli: --vary '' names no dimension: give H, W or L, such as H,L\n"},
      {"--vary pitch", {"fit", "44x27x60 (275 gal Vertical)", points, "--vary", "pitch"}, 2, "",
       "kelvane3-cli: --vary 'pitch' names no dimension: give H, W or L, such as H,L (the pitch "
       "is fitted with --fit-pitch)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    // With no output, find gives npos and substr the whole empty string, which matches an empty
    // first.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.first);
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    // An empty prefix matches any text in the check above, so a case that expects silence is
    // compared in full here.
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
    }
  }
}

// The tool reads every CSV file, points to fit or a maker's chart, by one
// reader: the same bytes are read, or refused with the same words, by both.
// A box 41 in wide and 72 long holds 41 x 72 x depth / 231 gallons.
TEST(CliFit, ReadsPointFilesAsTheTablesAreRead) {
  const auto volume = [](double depth) { return 41 * 72 * depth / 231; };
  // Four readings of the box, each closed by end; the one at 10 in reads 10,127.7922078 when not
  // quoted.
  const auto rows = [&](const char* end, bool quoted) {
    std::string text;
    for (const int depth : {0, 10, 20, 30}) {
      const std::string d = std::to_string(depth), v = Figure(volume(depth));
      text += quoted ? "\"" + d + "\",\"" + v + "\"" + end : d + "," + v + end;
    }
    return text;
  };
  const std::string twice = "the header names the column 'depth' twice (columns 1 and 3)";
  // The literal is split after the byte-order mark because a hex escape runs on through hex digits
  // and would take in the d of depth. The long column name has 302 characters: x, the escape and
  // 300 y. Its first 200 are shown, the escape counting as one though it prints as two.
  const struct {
    const char* name;
    std::string text;
    int line;          // 0: read by both
    std::string what;  // the message after "FILE: line N: "
  } cases[] = {
      {"a byte-order mark", "\xEF\xBB\xBF" "depth,volume\n" + rows("\n", false), 0, ""},
      {"lines ended by a lone CR", "depth,volume\r" + rows("\r", false), 0, ""},
      {"quoted names and numbers", "\"depth\", \"volume\"\r\n" + rows("\r\n", true), 0, ""},
      {"blank lines before the header", "\n \n" "depth,volume\n" + rows("\n", false), 0, ""},
      {"a column named twice", "depth,volume,depth\n0,0,0\n", 1, twice},
      {"a column named twice after a blank line", "\r\ndepth,volume,depth\r\n0,0,0\r\n", 2, twice},
      {"a column named twice, shown escaped and shortened",
       "x\x1b" + std::string(300, 'y') + ",depth,x\x1b" + std::string(300, 'y') + "\n0,0,0\n", 1,
       "the header names the column 'x\\e" + std::string(198, 'y') +
           "\xe2\x80\xa6 (302 characters)' twice (columns 1 and 3)"},
      {"a quote left open", "depth,volume\n0,\"0\n10,1\n", 2,
       "field 2 opens a quote that the line does not close"},
  };
  const std::string box = "30x40x72 (375 gal Box)";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One file name serves the whole table, so both commands must run before the next round
    // overwrites it.
    const std::string file = FileOf("read.csv", c.text);
    const CliRun fit = Cli({"fit", box, file});
    const CliRun table = Cli({"volume", box, "20", "--table", file, "--csv"});
    if (c.line == 0) {
      EXPECT_EQ(fit.status, 0) << fit.err;
      // Depth readings of a box fix only width times length. Here the width goes from the 40 given
      // to 41, and height and length stay as given.
      EXPECT_EQ(fit.out.substr(0, fit.out.find('\n')), "30x41x72 (375 gal Box)");
      EXPECT_EQ(table.status, 0) << table.err;
      // The actual volume at 20 in is 2952 x 20 / 231 = 255.58 gal. The nominal one scales it by
      // 375 over the volume at the full 30 in, which gives 250.
      EXPECT_EQ(table.out, "depth_in,actual_gal,nominal_gal\n20," + MachineNumber(volume(20), 2) +
                               "," + MachineNumber(volume(20) * 375 / volume(30), 2) + "\n");
    } else {
      const std::string says =
          "kelvane3-cli: " + file + ": line " + std::to_string(c.line) + ": " + c.what + "\n";
      EXPECT_EQ(fit.status, 1);
      EXPECT_EQ(fit.err, says);
      EXPECT_EQ(table.status, 1);
      EXPECT_EQ(table.err, says);
    }
  }
}

}  // namespace
}  // namespace kelvane::test
