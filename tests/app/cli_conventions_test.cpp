// SPDX-License-Identifier: MIT
// kelvane3-cli as a command-line tool: help, version, exit statuses and
// messages, "--", and the charts beyond whole inches.
#include "app/cli.h"
#include "tests/app/cli_run.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "app/cli_output.h"

#include "tank/presets.h"
#include "tests/support/number_settings_guard.h"

namespace kelvane {
namespace {

using test::Cli;
using test::CliRun;
using test::Lines;

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

TEST(CliConventions, HelpVersionAndStatuses) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* inOut;  // found on standard output
    const char* inErr;  // found on standard error
  } cases[] = {
      {"help lists the subcommands", {"--help"}, 0, "depth", ""},
      {"-h too", {"-h"}, 0, "volume", ""},
      {"a subcommand's own help", {"chart", "--help"}, 0, "--step", ""},
      {"help after the arguments", {"depth", "x", "--help"}, 0, "--nominal", ""},
      {"version", {"--version"}, 0, "kelvane3-cli 3.0", ""},
      {"no subcommand", {}, 2, "", "kelvane3-cli: "},
      {"an unknown subcommand", {"plot"}, 2, "", "kelvane3-cli: "},
      {"an unknown option, named", {"chart", "48x48x65 (500 gal Round)", "--stpe", "1"}, 2, "",
       "--stpe"},
      {"a step that is not a number", {"chart", "48x48x65 (500 gal Round)", "--step", "a"}, 2, "",
       "kelvane3-cli: --step 'a' is not a number: it must be from 0.0625 to 12 in"},
      {"a depth that is not a number", {"volume", "48x48x65 (500 gal Round)", "deep"}, 2, "",
       "kelvane3-cli: depth 'deep' is not a number: it must be from 0 to 48 in"},
      {"a step of zero: the allowed range", {"chart", "48x48x65 (500 gal Round)", "--step", "0"}, 2,
       "", "kelvane3-cli: "},
      {"a depth outside the tank", {"volume", "48x48x65 (500 gal Round)", "49"}, 2, "",
       "kelvane3-cli: "},
      {"a volume above full names the full volume", {"depth", "48x48x65 (500 gal Round)", "9999"},
       2, "", "when full"},
      {"a bad description is the work's failure", {"volume", "48x0x65 (500 gal Round)", "1"}, 1,
       "", "kelvane3-cli: \"48x0x65 (500 gal Round)\": the width 0 in is out of range"},
      {"options before the arguments, -- before one that starts with -",
       {"volume", "--csv", "--", "48x48x65 (500 gal Round)", "24"}, 0, "depth_in,actual_gal", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.out.find(c.inOut), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
    if (c.status != 0) {
      EXPECT_EQ(run.out, "");
    }
  }
}

// At every whole inch a stepped chart shows the gallons of the whole-inch
// chart; quarter and sixteenth steps alike, for the presets and odd tanks.
TEST(CliGauge, SteppedChartsAgreeWithTheChartAtWholeInches) {
  std::vector<std::string> tanks(std::begin(PresetTanks), std::end(PresetTanks));
  tanks.push_back("42.5x26.5x65 (275 gal Vertical)");
  tanks.push_back("7.5x30x40 (30 gal Flat)");
  for (const std::string& tank : tanks) {
    SCOPED_TRACE(tank);
    const CliRun whole = Cli({"chart", tank, "--csv"});
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::vector<std::string> expected = Lines(whole.out);
    for (const char* step : {"1/4", "0.0625"}) {
      SCOPED_TRACE(step);
      const CliRun stepped = Cli({"chart", tank, "--csv", "--step", step});
      ASSERT_EQ(stepped.status, 0) << stepped.err;
      const std::vector<std::string> lines = Lines(stepped.out);
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0], expected[0]);
      std::size_t found = 1;
      for (std::size_t i = 1; i < lines.size(); ++i) {
        if (Fields(lines[i])[0].find('.') != std::string::npos) continue;
        ASSERT_LT(found, expected.size());
        EXPECT_EQ(lines[i], expected[found]);
        ++found;
      }
      EXPECT_EQ(found, expected.size()) << "every whole inch";
    }
  }
}

// depth inverts volume; metric answers are the conversions of the imperial
// ones; machine output takes a point whatever the user's separator.
TEST(CliGauge, DepthInvertsVolumeInEitherUnit) {
  const DecimalSeparatorGuard comma(',');
  const std::string tank = "44x27x60 (275 gal Vertical)";
  const CliRun volume = Cli({"volume", tank, "10.5", "--csv"});
  ASSERT_EQ(volume.status, 0) << volume.err;
  ASSERT_EQ(Lines(volume.out)[0], "depth_in,actual_gal,nominal_gal");
  const std::vector<std::string> row = Fields(Lines(volume.out)[1]);
  const CliRun depth = Cli({"depth", tank, row[1], "--csv"});
  ASSERT_EQ(depth.status, 0) << depth.err;
  EXPECT_EQ(Lines(depth.out)[0], "volume_gal,depth_in");
  EXPECT_EQ(Fields(Lines(depth.out)[1])[1], "10.50");

  const CliRun metric = Cli({"volume", tank, "26.67", "--metric", "--json"});
  ASSERT_EQ(metric.status, 0) << metric.err;
  EXPECT_NE(metric.out.find("\"depth_cm\": 26.67"), std::string::npos) << metric.out;
  const CliRun nominal = Cli({"depth", tank, "100", "--nominal", "--metric", "--csv"});
  ASSERT_EQ(nominal.status, 0) << nominal.err;
  EXPECT_EQ(Lines(nominal.out)[0], "volume_l,depth_cm");
  const CliRun human = Cli({"volume", tank, "10,5"});
  ASSERT_EQ(human.status, 0) << human.err;
  EXPECT_NE(human.out.find("10,5"), std::string::npos) << human.out;
}

TEST(CliGauge, ColumnsOfTheStepPercentAndUllage) {
  const CliRun run =
      Cli({"chart", "48x48x65 (500 gal Round)", "--metric", "--percent", "--ullage", "--csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  EXPECT_EQ(lines[0],
            "depth_cm,actual_l,nominal_l,percent_full,ullage_actual_l,ullage_nominal_l");
  const std::vector<std::string> last = Fields(lines.back());
  EXPECT_EQ(last[0], "121");  // whole centimetres up to 48 in = 121.92 cm
  const std::vector<std::string> first = Fields(lines[1]);
  EXPECT_EQ(first[0], "1");
  // Full to within the 0.92 cm above the last row, and its ullage the rest.
  EXPECT_GT(std::stod(last[3]), 99.0);
  EXPECT_LT(std::stod(last[3]), 100.0);
  EXPECT_GT(std::stod(last[4]), 0.0);
}

// Machine numbers of any size are whole numbers a reader takes back: the
// digits strtod reads give the value, to the decimals asked for, and nothing
// follows them. Large values once overflowed the conversion's buffer.
TEST(MachineNumber, ReadsBackAsTheValueAtAnySize) {
  const struct {
    const char* name;
    double value;
  } cases[] = {
      {"1e15", 1e15},
      {"1e32", 1e32},
      {"1e300", 1e300},
      {"the largest double", DBL_MAX},
      {"the most negative double", -DBL_MAX},
      {"the smallest normal", DBL_MIN},
      {"the smallest denormal", std::numeric_limits<double>::denorm_min()},
      {"a negative denormal", -4.9e-320},
      {"negative zero", -0.0},
      {"a tenth", 0.1},
      {"a half-cent", 12345.675},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int decimals : {-1, 0, 2}) {
      SCOPED_TRACE(decimals);
      const std::string text = MachineNumber(c.value, decimals);
      ASSERT_FALSE(text.empty());
      EXPECT_EQ(text.find_first_not_of("-0123456789.e+"), std::string::npos) << text;
      char* end = nullptr;
      const double back = std::strtod(text.c_str(), &end);
      EXPECT_EQ(*end, '\0') << text;
      ASSERT_TRUE(std::isfinite(back)) << text;
      if (back == 0) {
        EXPECT_NE(text[0], '-') << "no negative zero: " << text;
      }
      if (decimals < 0) {
        // 15 significant digits, or exact where those would overflow.
        EXPECT_LE(std::fabs(back - c.value), 5e-15 * std::fabs(c.value)) << text;
      } else {
        const std::size_t point = text.find('.');
        EXPECT_EQ(point == std::string::npos ? 0 : text.size() - point - 1,
                  static_cast<std::size_t>(decimals))
            << text;
        // Within half a unit of the last decimal; exact once no fraction is left.
        const double unit = std::pow(10.0, -decimals);
        if (std::fabs(c.value) >= 1e16) {
          EXPECT_EQ(back, c.value) << text;
        } else {
          EXPECT_LE(std::fabs(back - c.value), unit / 2 + 1e-9 * unit) << text;
        }
      }
    }
  }
}

// A tank as wide and long as a description allows, for a volume past 10^9
// gallons: volume and depth write the full number, in CSV, JSON and the human
// form, and depth's refusal names it too. Every shape lies between its box and
// the cylinder inscribed in the box, and is symmetric about half its height.
TEST(MachineNumber, AVastTankAnswersWithItsWholeVolume) {
  const std::string tank = "1x1000000x1000000 (1 gal Round)";
  const double box = 1e6 * 1e6 * 1 / 231;  // cubic inches to the gallon
  const CliRun refused = Cli({"depth", tank, "1e300"});
  EXPECT_EQ(refused.status, 2);
  const std::size_t holds = refused.err.find("the tank holds ");
  ASSERT_NE(holds, std::string::npos) << refused.err;
  const double full = std::strtod(refused.err.c_str() + holds + 15, nullptr);
  EXPECT_LE(full, box * (1 + 1e-12)) << refused.err;
  EXPECT_GE(full, box * 3.14159265358979323846 / 4 * (1 - 1e-12)) << refused.err;
  for (const char* form : {"--csv", "--json", ""}) {
    SCOPED_TRACE(form);
    std::vector<std::string> args = {"volume", tank, "0.5"};
    if (*form != '\0') args.push_back(form);
    const CliRun run = Cli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::size_t at = run.out.find_first_of("123456789", run.out.find("0.5") + 3);
    ASSERT_NE(at, std::string::npos) << run.out;
    char* end = nullptr;
    const double half = std::strtod(run.out.c_str() + at, &end);
    EXPECT_NEAR(half * 2 / full, 1.0, 1e-9) << run.out;
    EXPECT_TRUE(*end == '\t' || *end == ',') << run.out;
  }
}

}  // namespace
}  // namespace kelvane
