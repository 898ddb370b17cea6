// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/app/cli_run.h"
#include "text/machine_number.h"

namespace kelvane::test {
namespace {

// Runs the tool's fit command on measured charts and deliveries and checks its table, its JSON and
// its refusals. CSV inputs come from the test data folder or are written by FileOf into one
// temporary folder, made on first use and shared by the tests of the process. A fitted description
// is fed back into the volume command, so the tests also hold the two commands to the same tank
// model.
const ProcessTempFolder& Folder() {
  static const ProcessTempFolder folder("cli_fit");
  return folder;
}

// The stream is a temporary, so the file is flushed and closed before the path is returned and the
// tool can read it whole. The name is joined to the folder's path with no separator between them.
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
  // One fitted description, one heading, 44 chart rows and the closing rms line make 47. The
  // assertion stops the test before the fixed indexes below could run past the end.
  ASSERT_EQ(lines.size(), 1u + 1 + 44 + 1);
  // The first line is a description the other commands take as it is.
  EXPECT_EQ(Cli({"volume", lines[0], "10"}).status, 0);
  EXPECT_NE(lines[0], "44x27x60 (275 gal Vertical)");
  EXPECT_TRUE(lines[0].ends_with(" (275 gal Vertical)"));
  EXPECT_EQ(lines[1], "line\tdepth_in\tvolume_gal\tmodel_gal\tresidual_gal");
  EXPECT_TRUE(lines[2].starts_with("2\t1\t1.8\t")) << lines[2];
  EXPECT_TRUE(lines.back().starts_with("rms 0.0")) << lines.back();
}

// --json: every figure with all its digits; the fitted dimensions read back
// give the model volumes the residuals were taken from.
TEST(CliFit, JsonCarriesFullPrecision) {
  const CliRun run = Cli({"fit", "44x27x60 (275 gal Vertical)", Chart, "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Reads the number after the first "key": found at or beyond from. The 4 skips the two quotes,
  // the colon and the space, and strtod stops by itself at the comma that follows.
  const auto number = [&](const std::string& key, std::size_t from = 0) {
    const std::size_t at = run.out.find("\"" + key + "\": ", from);
    EXPECT_NE(at, std::string::npos) << key;
    return std::strtod(run.out.c_str() + at + key.size() + 4, nullptr);
  };
  const double h = number("height"), w = number("width"), l = number("length");
  // RoundTrip digits make the description parse back to the very doubles the fit printed; shorter
  // figures would shift the volume and break the exact text match below.
  const std::string exact = MachineNumber(h, RoundTrip) + "x" + MachineNumber(w, RoundTrip) + "x" +
                            MachineNumber(l, RoundTrip) + " (275 gal Vertical)";
  const CliRun volume = Cli({"volume", exact, "20", "--json"});
  ASSERT_EQ(volume.status, 0) << volume.err;
  const std::size_t row = run.out.find("\"depth\": 20,");
  ASSERT_NE(row, std::string::npos);
  // Searching from the row of depth 20 picks that row's model volume; from the start it would be
  // an earlier row's.
  const double model = number("model", row);
  EXPECT_NE(volume.out.find("\"actual_gal\": " + MachineNumber(model, RoundTrip) + ","),
            std::string::npos)
      << volume.out << model;
  EXPECT_NE(w, std::round(w * 100) / 100);  // not the rounded figure
}

TEST(CliFit, FitsTheLengthFromDeliveries) {
  const std::string file = FileOf("deliveries.csv",
                                  "before,after,delivered\n3,20,112.0\n8.5,30.25,153.2\n"
                                  "12.0625,40,191.8\n18.5,43.5,159.5\n25,38.75,93.5\n");
  // With only L free, height and width must stay at 44x27 while the length moves from 60 to 60.6
  // and some further digits.
  const CliRun run = Cli({"fit", "44x27x60 (275 gal Vertical)", file, "--vary", "L"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Lines(run.out)[0].starts_with("44x27x60.6")) << run.out;
  EXPECT_EQ(Lines(run.out)[1], "line\tbefore_in\tafter_in\tdelivered_gal\tmodel_gal\tresidual_gal");
}

struct FitFailure {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string says;
};

// Status 1 goes with a file that cannot be used, 2 with a bad option. The bad --vary row names the
// malformed file too, and must still report the option.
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

}  // namespace
}  // namespace kelvane::test
