// SPDX-License-Identifier: MIT
// kelvane3-cli book, as a whole process on a real book file: the commands and
// their messages, the figures of a known log against the test's own
// arithmetic, the exchange file's round trip, damaged and read-only books,
// writers at once and a writer killed half-way.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/app/book_tool_run.h"

namespace kelvane {
namespace {

using test::Child;
using test::Folder;
using test::LogReadingsAtOnce;
using test::ReadAll;
using test::Start;
using test::Tool;
using test::ToolRun;
using test::Wait;
using test::WriteAll;

// The box tank of the tests: 30 in high, 40 wide, 72 long, so that a stick of
// s inches holds exactly 40 × 72 × s / 231 gallons.
const char* const Box = "30x40x72 (375 gal Box)";
double BoxGallons(double stick) { return 40.0 * 72.0 * stick / 231.0; }

// The number after "key": in a JSON text, or NAN for null or no such key.
double JsonField(const std::string& json, const std::string& key) {
  const std::regex pattern("\"" + key + "\":(null|-?[0-9.eE+-]+)");
  std::smatch m;
  if (!std::regex_search(json, m, pattern)) return std::nan("");
  return m[1] == "null" ? std::nan("") : std::stod(m[1]);
}

// Every number after "key": in a JSON text, in order.
std::vector<double> JsonFields(const std::string& json, const std::string& key) {
  const std::regex pattern("\"" + key + "\":(-?[0-9.eE+-]+)");
  std::vector<double> values;
  for (std::sregex_iterator it(json.begin(), json.end(), pattern), end; it != end; ++it) {
    values.push_back(std::stod((*it)[1]));
  }
  return values;
}

// A number as the CSV writes it: up to 15 significant digits.
std::string General(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

std::string JsonString(const std::string& json, const std::string& key) {
  const std::regex pattern("\"" + key + "\":(null|\"([^\"]*)\")");
  std::smatch m;
  if (!std::regex_search(json, m, pattern)) return "<missing>";
  return m[1] == "null" ? "null" : std::string(m[2]);
}

std::string DateAfter(int year, int month, int day, int days) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day + days;
  tm.tm_hour = 12;
  timegm(&tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

// One step of a scenario: "{book}" and "{dir}" in the arguments stand for the
// book file and the row's folder.
struct Step {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string out;  // found in standard output ("" : anything)
  std::string err;  // found in standard error; "" : standard error empty
};

std::vector<std::string> Expand(std::vector<std::string> args, const Folder& dir) {
  for (std::string& a : args) {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"{book}", dir / "book.sqlite"},
                                   {"{dir}", dir.Path()}}) {
      for (std::size_t at; (at = a.find(from)) != std::string::npos;) a.replace(at, from.size(), to);
    }
  }
  return args;
}

void RunSteps(const std::vector<Step>& steps, const Folder& dir) {
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const ToolRun run = Tool(Expand(s.args, dir));
    EXPECT_EQ(run.status, s.status) << run.err;
    if (!s.out.empty()) {
      EXPECT_NE(run.out.find(s.out), std::string::npos) << run.out;
    }
    if (s.err.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(s.err), std::string::npos) << run.err;
    }
  }
}

TEST(CliBook, CommandsAndWhatTheySay) {
  Folder dir;
  WriteAll(dir / "bad.csv", "date,hdd\n2027-01-01,abc\n");
  const std::vector<Step> steps = {
      {"an empty book lists no tank", {"book", "--book", "{book}", "list"}, 0,
       "name\tdescription\tlast_date\tvolume_gal\n", ""},
      {"add a box tank", {"book", "--book", "{book}", "add", "Basement", Box}, 0, "added \"Basement\"", ""},
      {"--book after the command", {"book", "add", "Garage", "44x27x60 (275 gal Vertical)", "--book", "{book}"},
       0, "added \"Garage\"", ""},
      {"a name already taken", {"book", "--book", "{book}", "add", "Basement", Box}, 1, "",
       "kelvane3-cli: "},
      {"a description the tool refuses", {"book", "--book", "{book}", "add", "Shed", "44X23x72 (275 gal Vertical)"},
       1, "", "kelvane3-cli: "},
      {"a description that does not read, named",
       {"book", "--book", "{book}", "add", "Shed", "abcx3x4 (5 gal Box)"}, 1, "",
       "kelvane3-cli: \"abcx3x4 (5 gal Box)\": 'abc' is not a valid floating point value\n"},
      {"a reading", {"book", "--book", "{book}", "log", "Basement", "2027-01-04", "reading", "20"}, 0,
       "logged a reading of 2027-01-04 for \"Basement\"", ""},
      {"a reading as a stick is read", {"book", "--book", "{book}", "log", "Basement", "2027-01-11", "reading",
                                         "17 3/16", "--water", "1/4", "--temperature", "50"},
       0, "logged a reading", ""},
      {"a date that is not one", {"book", "--book", "{book}", "log", "Basement", "2027-02-30", "reading", "10"},
       1, "", "kelvane3-cli: date '2027-02-30' is not a date"},
      {"a reading beyond the tank", {"book", "--book", "{book}", "log", "Basement", "2027-01-12", "reading", "31"},
       1, "", "kelvane3-cli: stick 31 in is beyond the tank: it reads from 0 to 30 in"},
      {"a stick that is no number", {"book", "--book", "{book}", "log", "Basement", "today", "reading", "deep"},
       2, "", "kelvane3-cli: STICK 'deep' is not a number"},
      {"a water reading on a delivery", {"book", "--book", "{book}", "log", "Basement", "today", "delivery", "10",
                                          "--water", "1"},
       2, "", "--water is for a reading"},
      {"a delivery larger than the room: a warning",
       {"book", "--book", "{book}", "log", "Basement", "2027-01-12", "delivery", "300", "--ticket", "T-7"}, 0,
       "logged a delivery of 2027-01-12", "kelvane3-cli: warning: "},
      {"a tank not in the book", {"book", "--book", "{book}", "history", "Attic"}, 1, "",
       "kelvane3-cli: No tank named \"Attic\" in tank book"},
      {"degree days that do not read", {"book", "--book", "{book}", "degree-days", "{dir}/bad.csv"}, 1, "",
       "bad.csv"},
      {"plot with no output named", {"book", "--book", "{book}", "plot", "Basement"}, 2, "",
       "plot needs --png FILE or --pdf FILE"},
      {"a command the book does not have", {"book", "--book", "{book}", "burn"}, 2, "",
       "Try 'kelvane3-cli book --help'"},
      {"a command's own help", {"book", "log", "--help"}, 0,
       "Usage: kelvane3-cli book log [OPTIONS] NAME DATE KIND AMOUNT", ""},
      {"a server that is down, named", {"book", "--book", "postgresql://127.0.0.1:1/kelvane", "list"}, 1, "",
       "kelvane3-cli: Tank book \"postgresql://127.0.0.1:1/kelvane\" cannot be opened"},
      {"edit: a new name", {"book", "--book", "{book}", "edit", "Garage", "--name", "Barn", "--note", "north wall"},
       0, "edited \"Barn\"", ""},
      {"the list after it", {"book", "--book", "{book}", "list"}, 0,
       // The last level is the last reading's (the delivery had no sticks):
       // 40 × 72 × (17 3/16 − 1/4) / 231 = 211.17 gal.
       "Basement\t30x40x72 (375 gal Box)\t2027-01-11\t211.17\n", ""},
      {"remove", {"book", "--book", "{book}", "remove", "Barn"}, 0, "removed \"Barn\"", ""},
  };
  RunSteps(steps, dir);
  const ToolRun csv = Tool({"book", "--book", dir / "book.sqlite", "history", "Basement", "--csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out,
            "date,kind,stick_in,volume_gal,delivered_gal,water_in,temperature_f,before_in,after_in,ticket\n"
            "2027-01-04,reading,20," + General(BoxGallons(20)) + ",,,,,,\n"
            "2027-01-11,reading,17.1875," + General(BoxGallons(17.1875) - BoxGallons(0.25)) +
                ",,0.25,50,,,\n"
            "2027-01-12,delivery,,,300,,,,,T-7\n");
  const ToolRun list = Tool({"book", "--book", dir / "book.sqlite", "list", "--json"});
  EXPECT_EQ(list.out.find("Barn"), std::string::npos) << list.out;
  // The history's volumes are the box's, the water's taken off.
  const ToolRun history = Tool({"book", "--book", dir / "book.sqlite", "history", "Basement", "--json"});
  ASSERT_EQ(history.status, 0) << history.err;
  const std::vector<double> volumes = JsonFields(history.out, "volume_gal");
  ASSERT_EQ(volumes.size(), 2u) << history.out;
  EXPECT_NEAR(volumes[0], BoxGallons(20), 1e-9);
  EXPECT_NEAR(volumes[1], BoxGallons(17.1875) - BoxGallons(0.25), 1e-9);
  EXPECT_NE(history.out.find("\"kind\":\"delivery\",\"delivered_gal\":300,\"ticket\":\"T-7\""),
            std::string::npos)
      << history.out;
}

// A box tank drawn down at 4.5 gal a day, read weekly to the nearest 1/16 in,
// with a delivery of 100 gal (no sticks) between two readings: the figures
// worked out here from the sticks the log holds, by the rules the man page
// gives (the rate from the first reading of the last 30 days of the log, the
// season from 1 July, the forecast from today, 2027-02-01).
TEST(CliBook, TheFiguresOfAKnownBurn) {
  Folder dir;
  const std::string book = dir / "book.sqlite";
  ASSERT_EQ(Tool({"book", "--book", book, "add", "Box", Box}).status, 0);
  const double start = BoxGallons(28);
  const double rate = 4.5;
  const int deliveryDay = 30;
  const double delivered = 100;
  std::vector<double> read;  // the volumes at the sticks logged, a week apart
  for (int week = 0; week < 8; ++week) {
    const int day = week * 7;
    const double level = start - rate * day + (day >= deliveryDay ? delivered : 0);
    const double stick = std::round(level * 231 / (40 * 72) * 16) / 16;
    read.push_back(BoxGallons(stick));
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", stick);
    const ToolRun run = Tool({"book", "--book", book, "log", "Box", DateAfter(2026, 12, 1, day), "reading", text});
    ASSERT_EQ(run.status, 0) << run.err;
  }
  ASSERT_EQ(Tool({"book", "--book", book, "log", "Box", DateAfter(2026, 12, 1, deliveryDay), "delivery",
                  "100"}).status,
            0);

  // The last reading is day 49; the last 30 days start at day 19, so the
  // recent rate runs from the reading of day 21.
  const double recent = (read[3] + delivered - read[7]) / 28;
  const double season = (read[0] + delivered - read[7]) / 49;
  const double full = BoxGallons(30);
  const double reorder = 0.25 * full;
  const double now = read[7] - recent * 13;  // 2027-01-19 to 2027-02-01
  const double toReorder = (now - reorder) / recent;
  const double toEmpty = now / recent;

  ToolRun run = Tool({"book", "--book", book, "forecast", "Box", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NEAR(JsonField(run.out, "gal_per_day"), recent, 1e-9) << run.out;
  EXPECT_NEAR(JsonField(run.out, "season_gal_per_day"), season, 1e-9);
  EXPECT_NEAR(recent, rate, 0.05) << "the sticks read to 1/16 in keep the burn";
  EXPECT_NEAR(JsonField(run.out, "reorder_gal"), reorder, 1e-9);
  EXPECT_NEAR(JsonField(run.out, "gallons_now"), now, 1e-9);
  EXPECT_NEAR(JsonField(run.out, "days_to_reorder"), toReorder, 1e-9);
  EXPECT_NEAR(JsonField(run.out, "days_to_empty"), toEmpty, 1e-9);
  EXPECT_EQ(JsonString(run.out, "reorder_date"),
            DateAfter(2027, 2, 1, static_cast<int>(std::floor(toReorder))));
  EXPECT_EQ(JsonString(run.out, "empty_date"), DateAfter(2027, 2, 1, static_cast<int>(std::floor(toEmpty))));
  EXPECT_TRUE(std::isnan(JsonField(run.out, "k_factor"))) << "no degree days: " << run.out;
  EXPECT_NE(run.out.find("\"k_factor\":null"), std::string::npos);

  // Degree days for every day of the season's period after its first: 30 a
  // day, read from standard input.
  std::string days = "date,hdd\n";
  for (int day = 1; day <= 49; ++day) days += DateAfter(2026, 12, 1, day) + ",30\n";
  WriteAll(dir / "hdd.csv", days);
  Child fromFile;
  fromFile.stdinFile = dir / "hdd.csv";
  const ToolRun added = Tool({"book", "--book", book, "degree-days", "-"}, fromFile);
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "49 days of degree days from standard input\n");
  run = Tool({"book", "--book", book, "forecast", "Box", "--json"});
  EXPECT_NEAR(JsonField(run.out, "k_factor"), 49 * 30 / (read[0] + delivered - read[7]), 1e-9) << run.out;

  // The same figures for a person, in words.
  run = Tool({"book", "--book", book, "forecast", "Box"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("reorder in "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("on " + DateAfter(2027, 2, 1, static_cast<int>(std::floor(toReorder)))),
            std::string::npos);
}

// A small book of two tanks, their logs and a day of degree days.
void FillBook(const std::string& book) {
  const std::vector<std::vector<std::string>> commands = {
      {"add", "Basement", Box, "--reorder", "30%", "--note", "by the \"stairs\""},
      {"add", "14 Elm St", "44x27x60 (275 gal Vertical)", "--fill-limit", "90%"},
      {"log", "Basement", "2027-01-04", "reading", "20", "--water", "0.5", "--temperature", "48.5"},
      {"log", "Basement", "2027-01-09", "delivery", "80", "--before", "15", "--after", "21.5", "--ticket", "A-1"},
      {"log", "14 Elm St", "2027-01-05", "reading", "30 1/8"},
  };
  for (std::vector<std::string> c : commands) {
    c.insert(c.begin(), {"book", "--book", book});
    const ToolRun run = Tool(c);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  WriteAll(book + ".hdd", "date,mean_f\n2027-01-04,20\n");
  ASSERT_EQ(Tool({"book", "--book", book, "degree-days", book + ".hdd"}).status, 0);
}

TEST(CliBook, ExportAndImportRoundTripAWholeBook) {
  Folder dir;
  const std::string first = dir / "first.sqlite", second = dir / "second.sqlite";
  FillBook(first);
  const ToolRun exported = Tool({"book", "--book", first, "export", dir / "book.json"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const ToolRun imported = Tool({"book", "--book", second, "import", dir / "book.json"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "imported 2 tanks, 3 entries and 1 days of degree days\n");
  const ToolRun again = Tool({"book", "--book", second, "export", "-"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, ReadAll(dir / "book.json"));
  for (const char* tank : {"Basement", "14 Elm St"}) {
    SCOPED_TRACE(tank);
    EXPECT_EQ(Tool({"book", "--book", second, "history", tank, "--csv"}).out,
              Tool({"book", "--book", first, "history", tank, "--csv"}).out);
  }

  // Into a book that has one of its names already: refused, nothing added.
  const std::string third = dir / "third.sqlite";
  ASSERT_EQ(Tool({"book", "--book", third, "add", "14 Elm St", Box}).status, 0);
  Child fromFile;
  fromFile.stdinFile = dir / "book.json";
  const ToolRun refused = Tool({"book", "--book", third, "import", "-"}, fromFile);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("14 Elm St"), std::string::npos) << refused.err;
  const ToolRun list = Tool({"book", "--book", third, "list"});
  EXPECT_EQ(list.out, "name\tdescription\tlast_date\tvolume_gal\n14 Elm St\t30x40x72 (375 gal Box)\t-\t-\n");
}

// A file named as the book that is none, or a book cut short: refused by
// name with status 1, and left byte for byte as it was.
TEST(CliBook, ADamagedBookIsNamedAndLeftAsItIs) {
  Folder dir;
  const std::string good = dir / "good.sqlite";
  FillBook(good);
  const std::string whole = ReadAll(good);
  ASSERT_GT(whole.size(), 4096u);
  struct Damaged {
    const char* name;
    std::string bytes;
  };
  const std::vector<Damaged> cases = {
      {"a text file", "date,hdd\n2027-01-01,30\n"},
      {"an SQLite book cut in its first page", whole.substr(0, 2048)},
      {"an SQLite book cut to its header", whole.substr(0, 100)},
  };
  for (const Damaged& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "damaged.sqlite";
    WriteAll(path, c.bytes);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"list"}, {"log", "Basement", "today", "reading", "10"},
          {"history", "Basement"}}) {
      std::vector<std::string> args = {"book", "--book", path};
      args.insert(args.end(), command.begin(), command.end());
      const ToolRun run = Tool(args);
      EXPECT_EQ(run.status, 1) << command[0];
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err.find("kelvane3-cli: "), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
      EXPECT_EQ(ReadAll(path), c.bytes) << command[0];
      EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << command[0];
    }
  }
}

// The user the read-only runs are made as: root writes through any mode bits.
bool AsUnprivileged(Child& child) {
  if (geteuid() != 0) return true;
  child.asUser = true;
  child.user = 65534;  // nobody
  return true;
}

TEST(CliBook, AReadOnlyBookReadsAndRefusesWritesPlainly) {
  Folder dir;
  struct ReadOnlyCase {
    const char* name;
    bool folder;  // the folder read-only, else the file
  };
  for (const ReadOnlyCase c : {ReadOnlyCase{"a file of mode 0444", false}, ReadOnlyCase{"in a folder of mode 0555", true}}) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir / (c.folder ? "ro_folder" : "ro_file");
    std::filesystem::create_directory(folder);
    const std::string book = folder + "/book.sqlite";
    FillBook(book);
    const std::string before = ReadAll(book);
    chmod(book.c_str(), c.folder ? 0644 : 0444);
    chmod(folder.c_str(), c.folder ? 0555 : 0777);
    Child child;
    AsUnprivileged(child);
    const ToolRun list = Tool({"book", "--book", book, "list"}, child);
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("Basement\t30x40x72 (375 gal Box)\t2027-01-09"), std::string::npos) << list.out;
    const ToolRun history = Tool({"book", "--book", book, "history", "Basement", "--json"}, child);
    EXPECT_EQ(history.status, 0) << history.err;
    const ToolRun log = Tool({"book", "--book", book, "log", "Basement", "today", "reading", "10"}, child);
    EXPECT_EQ(log.status, 1);
    EXPECT_EQ(log.out, "");
    EXPECT_NE(log.err.find("cannot be written"), std::string::npos) << log.err;
    EXPECT_NE(log.err.find(book), std::string::npos) << log.err;
    EXPECT_EQ(ReadAll(book), before);
    chmod(folder.c_str(), 0755);
  }
}

// Four writers at once, 500 readings each, into one book: every one of them
// is there after.
TEST(CliBook, FourWritersAtOnceLoseNothing) {
  Folder dir;
  const std::string book = dir / "book.sqlite";
  ASSERT_EQ(Tool({"book", "--book", book, "add", "Box", Box}).status, 0);
  constexpr int Writers = 4, Each = 500;
  const std::vector<int> failures = LogReadingsAtOnce(book, "Box", Writers, Each);
  for (int w = 0; w < Writers; ++w) EXPECT_EQ(failures[w], 0) << "writer " << w;
  const ToolRun history = Tool({"book", "--book", book, "history", "Box", "--csv"});
  ASSERT_EQ(history.status, 0) << history.err;
  std::set<std::string> sticks;
  std::istringstream lines(history.out);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) sticks.insert(line.substr(0, line.find(',', 19)));
  EXPECT_EQ(sticks.size(), static_cast<std::size_t>(Writers * Each));
  for (int w = 0; w < Writers; ++w) {
    for (int k = 0; k < Each; k += 97) {
      char stick[32];
      std::snprintf(stick, sizeof stick, "%.15g", w + 1 + k / 1000.0);
      EXPECT_TRUE(sticks.count(std::string("2027-01-01,reading,") + stick)) << stick;
    }
  }
}

// A writer killed with SIGKILL at moments spread over its run: the book
// opens, passes SQLite's integrity check, and holds every reading whose
// command had ended in success.
TEST(CliBook, AWriterKilledHalfWayLosesNoReportedEntry) {
  Folder dir;
  const std::string book = dir / "book.sqlite";
  ASSERT_EQ(Tool({"book", "--book", book, "add", "Box", Box}).status, 0);
  std::set<std::string> reported;
  int killed = 0;
  for (int k = 0; k < 60; ++k) {
    const std::string stick = "1." + std::to_string(1000 + k).substr(1);
    const Child child;
    const std::string base = dir / ("run" + std::to_string(k));
    const pid_t pid = Start({"book", "--book", book, "log", "Box", "2027-01-01", "reading", stick}, child,
                            base + ".out", base + ".err");
    // From at once to well after the write, a few hundred microseconds apart.
    std::this_thread::sleep_for(std::chrono::microseconds(k * 400));
    kill(pid, SIGKILL);
    const int status = Wait(pid);
    if (status == 0) {
      char text[32];
      std::snprintf(text, sizeof text, "%.15g", 1 + k / 1000.0);
      reported.insert(text);
    } else {
      ++killed;
    }
  }
  EXPECT_GT(killed, 0) << "no run was killed half-way";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(book.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::string check;
  sqlite3_exec(
      db, "PRAGMA integrity_check",
      [](void* to, int, char** values, char**) {
        *static_cast<std::string*>(to) += values[0] ? values[0] : "";
        return 0;
      },
      &check, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(check, "ok");
  const ToolRun history = Tool({"book", "--book", book, "history", "Box", "--csv"});
  ASSERT_EQ(history.status, 0) << history.err;
  for (const std::string& stick : reported) {
    EXPECT_NE(history.out.find("2027-01-01,reading," + stick + ","), std::string::npos) << stick;
  }
}

TEST(CliBook, PlotDrawsThePictureAsPngAndOnAPdfPage) {
  Folder dir;
  const std::string book = dir / "book.sqlite";
  FillBook(book);
  ASSERT_EQ(Tool({"book", "--book", book, "log", "Basement", "2027-01-20", "reading", "18"}).status, 0);
  struct PngCase {
    std::vector<std::string> width;
    int w, h;
  };
  for (const PngCase& c : {PngCase{{}, 1200, 750}, PngCase{{"--width", "640"}, 640, 400}}) {
    SCOPED_TRACE(c.w);
    std::vector<std::string> args = {"book", "--book", book, "plot", "Basement", "--png", dir / "plot.png"};
    args.insert(args.end(), c.width.begin(), c.width.end());
    const ToolRun run = Tool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage image(QString::fromStdString(dir / "plot.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), c.w);
    EXPECT_EQ(image.height(), c.h);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
    }
    // The level line, the delivery and the reorder level in their colours;
    // the background white.
    EXPECT_GT(counts[qRgb(31, 90, 180)], c.w / 10) << "the level line";
    EXPECT_GT(counts[qRgb(0, 140, 60)], 10) << "the delivery";
    EXPECT_GT(counts[qRgb(210, 60, 30)], c.w / 4) << "the reorder level";
    EXPECT_GT(counts[qRgb(255, 255, 255)], c.w * c.h / 2);
  }
  const ToolRun pdf = Tool({"book", "--book", book, "plot", "Basement", "--pdf", dir / "plot.pdf"});
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  const std::string command = "pdfinfo '" + dir / "plot.pdf" + "' > '" + dir / "plot.info" + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(dir / "plot.info");
  EXPECT_TRUE(std::regex_search(ReadAll(dir / "plot.info"), std::regex("\nPages: +1\n")))
      << ReadAll(dir / "plot.info");
}

}  // namespace
}  // namespace kelvane
