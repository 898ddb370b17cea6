#include "app/cli.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/number_settings_guard.h"

namespace kelvane {
namespace {

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

CliRun Cli(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = RunCli(args, out, err);
  return {status, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CliChart, WritesTheLabelThenEveryGridRow) {
  const CliRun run = Cli({"chart", "42.5x26.5x65 (275 gal Vertical)"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 1u + 44u);
  EXPECT_EQ(lines[0], "275 gal Vertical (H:42.5 W:26.5 L:65.0)");
  EXPECT_EQ(lines[1], "Depth\t\"Actual\"\t\"Nominal\"");
  EXPECT_EQ(lines[2], "in inches\tGallons\tGallons");
  EXPECT_EQ(lines[3], "1\"\t   2 \t   2 ");
  EXPECT_EQ(lines[44], "42\"\t 274 \t 275 ");
}

TEST(CliChart, WritesCsvOfTheShownColumns) {
  CliRun run = Cli({"chart", "48x48x130 (1000 gal Round)", "--csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 1u + 48u);
  EXPECT_EQ(lines[0], "depth_in,actual_gal,nominal_gal");
  EXPECT_EQ(lines[2], "2,15,14");
  EXPECT_EQ(lines[48], "48,1018,1000");

  run = Cli({"chart", "--columns", "nominal", "--csv", "48x48x130 (1000 gal Round)"});
  lines = Lines(run.out);
  EXPECT_EQ(lines[0], "depth_in,nominal_gal");
  EXPECT_EQ(lines[48], "48,1000");

  run = Cli({"chart", "48x48x130 (1000 gal Round)", "--columns", "actual"});
  lines = Lines(run.out);
  EXPECT_EQ(lines[1], "Depth\t\"Actual\"");
  EXPECT_EQ(lines[50], "48\"\t1018 ");
}

TEST(CliChart, ReportsErrorsWithStatusOne) {
  const struct {
    const char* description;
    const char* message;
  } cases[] = {
      {"44X23x72 (275 gal Vertical)", "'44X23' is not a valid floating point value\n"},
      {"44x23x72 (275 gal Vertical", "'' is not a valid integer value\n"},
      {"0.5x26x65 (275 gal Vertical)", "Floating point division by zero\n"},
      {"44x0x65 (275 gal Vertical)", "Invalid floating point operation\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const CliRun run = Cli({"chart", c.description});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
  }
}

TEST(CliChart, RefusesBadUsageWithStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"chart"},
      {"plot", "44x23x72 (275 gal Vertical)"},
      {"chart", "44x23x72 (275 gal Vertical)", "--columns"},
      {"chart", "44x23x72 (275 gal Vertical)", "--columns", "neither"},
      {"chart", "44x23x72 (275 gal Vertical)", "48x48x65 (500 gal Round)"},
      {"chart", "44x23x72 (275 gal Vertical)", "--pdf"},
  };
  for (const auto& args : cases) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage: kelvane3-cli chart"), std::string::npos);
  }
}

TEST(CliChart, UsesTheUserSeparator) {
  DecimalSeparatorGuard comma(',');
  const CliRun run = Cli({"chart", "42.5x26.5x65 (275 gal Vertical)"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Lines(run.out)[0], "275 gal Vertical (H:42,5 W:26,5 L:65,0)");
}

}  // namespace
}  // namespace kelvane
