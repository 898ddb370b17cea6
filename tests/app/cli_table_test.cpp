// SPDX-License-Identifier: MIT
// The tool's --table: a maker's chart given as a CSV file stands for the
// tank in every chart command, and a bad table is refused naming its line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "print/current_printer.h"
#include "print/fake_printer.h"
#include "tank/description.h"
#include "tank/gauge.h"
#include "tests/app/cli_run.h"
#include "text/chars.h"

namespace kelvane {
namespace {

using test::Cli;
using test::CliRun;
using test::Lines;

// At 42.5 in high this tank is deeper than the 40 in that Chart runs to, so the table is accepted
// for it; the 36 in tank in the range test is not.
const char* const Oval = "42.5x26.5x65 (275 gal Vertical)";

// The shared helper makes its folder on the first call and keeps it until the process ends, so the
// same name gives the same path in every test here.
std::string TempPath(const std::string& name) { return test::TempPath("cli_table_tests", name); }

// Writes in binary so that "\r\n" and "\n" reach the tool byte for byte. The stream is a temporary
// that closes at the end of its statement, so the file is complete before its path is returned. A
// name used again overwrites the earlier file.
std::string Written(const std::string& name, const std::string& text) {
  const std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A maker's chart of our own: at these rows the answers are the rows' own
// figures, and its 275 gal at the last whole inch makes nominal and actual one.
const char* const Chart = "depth,volume\n0,0\n10,50\n20,150\n30,220\n40,275\n";

// Expected figures follow from Chart's rows. An inch of depth lies a tenth of the way from 0 to 50
// gal, so it reads 5; the order from 20 in is 275 - 150 = 125 gal; the delivery from 10 to 30 in
// is 220 - 50 = 170 gal, which matches its ticket.
TEST(CliTable, EveryCommandReadsTheTable) {
  const std::string table = Written("chart.csv", Chart);
  const struct {
    const char* name;
    std::vector<std::string> args;
    // Each is compared as the beginning of its output line, so an entry may stop early: "25," pins
    // the depth of a metric row and leaves its volumes open.
    std::vector<std::string> lines;  // the output's first lines
  } cases[] = {
      {"whole-inch chart as CSV", {"chart", Oval, "--table", table, "--csv"},
       {"depth_in,actual_gal,nominal_gal", "1,5,5"}},
      {"volume at rows", {"volume", Oval, "10", "20", "40", "--table", table},
       {"depth_in\tactual_gal\tnominal_gal", "10\t50.00\t50.00", "20\t150.00\t150.00",
        "40\t275.00\t275.00"}},
      {"volume as JSON", {"volume", Oval, "30", "--table", table, "--json"},
       {"[", " {\"depth_in\": 30, \"actual_gal\": 220, \"nominal_gal\": 220}", "]"}},
      {"depth of a row's volume", {"depth", Oval, "150", "--table", table},
       {"volume_gal\tdepth_in", "150\t20.00"}},
      {"depth as JSON, full", {"depth", Oval, "275", "--table", table, "--json"},
       {"[", " {\"volume_gal\": 275, \"depth_in\": 40}", "]"}},
      {"order", {"order", Oval, "20", "--table", table},
       {"stick_in\tvolume_gal\tfill_limit_gal\torder_gal", "20\t150.00\t275.00\t125.00",
        "You can order about 125 gal"}},
      {"order as JSON", {"order", Oval, "10", "--table", table, "--json"},
       {"[", " {\"stick_in\": 10, \"volume_gal\": 50, \"fill_limit_gal\": 275, \"order_gal\": 225}",
        "]"}},
      {"delivery", {"delivery", Oval, "10", "30", "170", "--table", table, "--csv"},
       {"before_in,after_in,ticket_gal,chart_gal,difference_gal,difference_percent,"
        "stick_error_gal,agrees",
        "10,30,170.00,170.00,0.00,0.0"}},
      {"metric table", {"chart", Oval, "--metric", "--step", "25", "--table",
                        Written("metric.csv", "depth_cm,volume_l\n0,0\n50,300\n100,1000\n"),
                        "--csv"},
       {"depth_cm,actual_l,nominal_l", "25,", "50,300,", "75,", "100,1000,"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = Cli(c.args);
    // On failure this leaves the whole test, not just the case, and prints what the tool wrote to
    // standard error.
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    // Guards the indexing below, since the output may be longer than the expected lines but not
    // shorter.
    ASSERT_GE(lines.size(), c.lines.size()) << run.out;
    for (std::size_t k = 0; k < c.lines.size(); ++k) {
      // substr from 0 accepts a line shorter than the expected text, which then fails as a plain
      // mismatch.
      EXPECT_EQ(lines[k].substr(0, c.lines[k].size()), c.lines[k]);
    }
  }
  // The chart runs to the table's last row, in the description's label.
  const CliRun text = Cli({"chart", Oval, "--table", table});
  const std::vector<std::string> lines = Lines(text.out);
  // The label and two heading lines come first, then one row for each inch from 1 to 40, so inch n
  // stands at index n + 2: inch 20 at 22, inch 40 at 42.
  ASSERT_EQ(lines.size(), 3u + 40) << text.out;
  EXPECT_EQ(lines[0], "275 gal Vertical (H:42.5 W:26.5 L:65.0)");
  EXPECT_EQ(lines[22], "20\"\t 150 \t 150 ");
  EXPECT_EQ(lines[42], "40\"\t 275 \t 275 ");
  // The row is searched for anywhere in the output, so its place and the separators around it are
  // not pinned.
  const CliRun json = Cli({"chart", Oval, "--table", table, "--json"});
  EXPECT_NE(json.out.find("{\"depth_in\": 20, \"actual_gal\": 150, \"nominal_gal\": 150}"),
            std::string::npos) << json.out;
}

// A table made of the tank's own whole-inch volumes is that tank: every
// output, page files included, is the description's own.
TEST(CliTable, TheTanksOwnChartGivesTheTanksOutputs) {
  // The expected volumes come from the library's own gauge functions, so the test holds whatever
  // formula they use for this shape.
  const TankValues tank = DecodeTank(Oval);
  // A table must begin at depth 0, so that row is written by hand and the loop starts at 1.
  std::string text = "depth,volume\n0,0\n";
  // 42 is the last whole inch of a tank 42.5 in high. The table has to reach it, because the
  // nominal figures are scaled by the volume held there.
  for (int inch = 1; inch <= 42; ++inch) {
    text += std::to_string(inch) + "," + ToChars(GallonsAtDepthInches(tank, inch)) + "\n";
  }
  const std::string table = Written("own.csv", text);
  // The depths asked for, 12 and 33 in, are rows of the table. The 100 gal need not be one, so
  // there the depth found between two rows must agree in the digits printed.
  const std::vector<std::vector<std::string>> commands = {
      {"chart", Oval}, {"chart", Oval, "--json"}, {"volume", Oval, "12", "33"},
      {"depth", Oval, "100", "--csv"}};
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0]);
    std::vector<std::string> withTable = args;
    // The option goes last, after the command, description and figures, which stay the same in
    // both runs.
    withTable.insert(withTable.end(), {"--table", table});
    const CliRun own = Cli(args);
    const CliRun read = Cli(withTable);
    // The plain run has to succeed first, or two equal failures with empty output would pass the
    // comparison.
    ASSERT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, own.out);
  }
  // The page file, laid out for a printer of the test's own.
  SetCurrentPrinter(std::make_unique<FakePrinter>());
  // Two names, so that the second run does not overwrite the file it is compared with.
  const std::string plain = TempPath("plain.stm"), tabled = TempPath("tabled.stm");
  ASSERT_EQ(Cli({"pages", Oval, "-o", plain}).status, 0);
  const CliRun pages = Cli({"pages", Oval, "-o", tabled, "--table", table});
  // Taken away before the status of the second run is asserted, so that a failure there does not
  // leave the fake printer set for later tests.
  SetCurrentPrinter(nullptr);
  ASSERT_EQ(pages.status, 0) << pages.err;
  // Reads a whole file unchanged; one that cannot be opened comes back as an empty string.
  const auto bytes = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Without this, two files that were both missing or empty would count as equal.
  EXPECT_FALSE(bytes(plain).empty());
  EXPECT_EQ(bytes(tabled), bytes(plain));
}

TEST(CliTable, ReadsStandardInput) {
  const std::string table = Written("stdin.csv", Chart);
  // Keeps a second descriptor for the real standard input, so it can be put back after the run.
  const int saved = ::dup(STDIN_FILENO);
  const int fd = ::open(table.c_str(), O_RDONLY);
  // Checked before descriptor 0 is replaced, so a failed open leaves standard input as it was.
  ASSERT_GE(fd, 0);
  ::dup2(fd, STDIN_FILENO);
  ::close(fd);
  // The tool runs in this process, so descriptor 0 must already be the chart here. It is restored
  // right after the run, before any check.
  const CliRun run = Cli({"volume", Oval, "20", "--table", "-", "--csv"});
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "depth_in,actual_gal,nominal_gal\n20,150.00,150.00\n");
}

// Status 2 marks an argument that does not suit the table, such as a depth of 41 in where the
// table ends at 40; status 1 marks a table that does not suit the described tank.
TEST(CliTable, RefusesWhatLiesOutsideTheTable) {
  const std::string table = Written("range.csv", Chart);
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    // The whole of standard error, line end included; left empty, only the status is checked.
    std::string message;
  } cases[] = {
      {"a depth below the last row's but above the table", {"volume", Oval, "41", "--table", table},
       2, "kelvane3-cli: depth 41 in is out of range: it must be from 0 to 40 in\n"},
      {"a stick above the table", {"order", Oval, "40.5", "--table", table}, 2,
       "kelvane3-cli: depth 40.5 in is out of range: it must be from 0 to 40 in\n"},
      {"a volume above the last row", {"depth", Oval, "276", "--table", table}, 2,
       "kelvane3-cli: volume 276 gal is out of range: the tank holds 275.00 gal when full\n"},
      {"a table deeper than the description",
       {"chart", "36x26.5x65 (275 gal Vertical)", "--table", table}, 1,
       "kelvane3-cli: " + table + ": the table runs to 40 in, deeper than the tank's height of 36 in\n"},
      {"a volume below what the table holds at 0",
       {"depth", Oval, "3", "--table", Written("oil.csv", "depth,volume\n0,5\n10,50\n40,275\n")}, 2,
       "kelvane3-cli: volume 3 gal is out of range: the stick reads from 5.00 gal (at 0 in) to "
       "275.00 gal (at 40 in)\n"},
      {"an empty name", {"chart", Oval, "--table", ""}, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status);
    if (!c.message.empty()) {
      EXPECT_EQ(run.err, c.message);
    }
  }
}

TEST(CliTable, RefusesABadTableNamingItsLine) {
  const struct {
    const char* name;
    const char* text;
    int line;
    // Only the beginning of the message after the line number, so a case may leave out its ending.
    const char* what;
  } cases[] = {
      {"an empty file", "", 1, "the table is empty"},
      {"blank lines only", "\n  \n", 1, "the table is empty"},
      {"a missing column", "depth\n0\n1\n", 1, "the header must be depth,volume (inches and gallons)"},
      {"a metric table without --metric", "depth_cm,volume_l\n0,0\n1,1\n", 1,
       "the header must be depth,volume (inches and gallons): this table is in centimetres"},
      {"a row with one number", "depth,volume\n0,0\n1\n", 3,
       "a row is a depth and a volume, two numbers with a comma between: '1'"},
      {"a row with three numbers", "depth,volume\n0,0\n1,2,3\n", 3, "a row is a depth and a volume"},
      {"a word for a depth", "depth,volume\n0,0\nten,2\n", 3, "depth 'ten' is not a number"},
      {"a decimal comma, quoted", "depth,volume\n0,0\n1,2\n2,\"2,5\"\n", 4,
       "volume '2,5' is not a number: numbers are written with a point"},
      {"an endless volume", "depth,volume\n0,0\n1,inf\n", 3, "volume 'inf' is not a number"},
      {"a negative volume", "depth,volume\n0,-1\n1,2\n", 2, "volume -1 gal is below 0"},
      {"a volume falling", "depth,volume\n0,0\n1,5\n2,4\n", 4,
       "volume 4 gal falls below 5 gal on line 3"},
      {"depths not rising", "depth,volume\n0,0\n2,5\n\n2,6\n", 5,
       "depth 2 in does not rise above 2 in on line 3"},
      {"depths falling", "depth,volume\n0,0\n2,5\n1,6\n", 4, "depth 1 in does not rise above 2 in"},
      {"a first row above 0", "depth,volume\n1,0\n2,5\n", 2,
       "the first row must stand at depth 0, not 1 in"},
      {"one row", "depth,volume\n0,0\n", 2, "the table has 1 row: it needs at least 2"},
      {"no rows", "depth,volume\r\n", 1, "the table has no rows: it needs at least 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case overwrites the same file, which is read before the next case begins.
    const std::string file = Written("bad.csv", c.text);
    const CliRun run = Cli({"chart", Oval, "--table", file});
    EXPECT_EQ(run.status, 1);
    const std::string named =
        "kelvane3-cli: " + file + ": line " + std::to_string(c.line) + ": " + c.what;
    EXPECT_EQ(run.err.substr(0, named.size()), named);
    // Exactly one line end means one bad table gives one line of error, with no usage hint or
    // second complaint after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // Line ends of either kind, blanks around the numbers.
  const std::string file = Written("crlf.csv", "depth,volume\r\n0, 0\r\n10 ,50\r\n");
  const CliRun run = Cli({"volume", Oval, "10", "--table", file, "--csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Its last whole inch holds 50 gal: the 275 gal nominal.
  EXPECT_EQ(run.out, "depth_in,actual_gal,nominal_gal\n10,50.00,275.00\n");
}

TEST(CliTable, RefusesWhatIsNoRegularFile) {
  // Removed first because mkfifo fails when the name already exists.
  const std::string fifo = TempPath("fifo.csv");
  ::unlink(fifo.c_str());
  // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would wait
  // forever; the tool has to refuse it without waiting.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = TempPath("folder.csv");
  ::mkdir(folder.c_str(), 0700);
  const struct {
    const char* name;
    std::string file;
    // Looked for anywhere in standard error, so the system's own reason may follow it.
    std::string message;
  } cases[] = {
      {"a FIFO", fifo, "Cannot open file \"" + fifo + "\". It is not a regular file"},
      {"a folder", folder, "Cannot open file \"" + folder + "\""},
      {"a missing file", TempPath("none.csv"), "Cannot open file \"" + TempPath("none.csv") + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The description and volume are good ones, so only the file can cause the failure.
    const CliRun run = Cli({"depth", Oval, "100", "--table", c.file});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  ::unlink(fifo.c_str());
}

}  // namespace
}  // namespace kelvane
