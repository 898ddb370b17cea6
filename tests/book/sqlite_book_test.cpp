// SPDX-License-Identifier: MIT
#include "book/sqlite_book.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/sqlite_schema.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed after.
class SqliteBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/kelvane-book-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override {
    for (const std::string& mount : mounts_) umount2(mount.c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
  std::vector<std::string> mounts_;
};

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

BookTank Tank(const std::string& name, const std::string& description = "42.5x26.5x65 (275 gal Vertical)") {
  BookTank tank;
  tank.name = name;
  tank.description = description;
  return tank;
}

LogEntry Reading(std::int64_t tank, const char* date, double stick) {
  LogEntry entry;
  entry.tankId = tank;
  entry.date = ParseDate(date, Date{});
  entry.kind = EntryKind::Reading;
  entry.stick = stick;
  return entry;
}

LogEntry Delivery(std::int64_t tank, const char* date, double gallons) {
  LogEntry entry;
  entry.tankId = tank;
  entry.date = ParseDate(date, Date{});
  entry.kind = EntryKind::Delivery;
  entry.gallons = gallons;
  return entry;
}

std::vector<std::string> Names(const std::vector<BookTank>& tanks) {
  std::vector<std::string> names;
  for (const BookTank& tank : tanks) names.push_back(tank.name);
  return names;
}

// The message of the error `work` throws, or "" when it throws none.
template <class Error, class Work>
std::string Refusal(Work&& work) {
  try {
    work();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

// A result of SQLite's own, asked through a connection of the test's.
std::string Query(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  std::string result;
  sqlite3_exec(
      db, sql.c_str(),
      [](void* out, int columns, char** values, char**) {
        auto& text = *static_cast<std::string*>(out);
        for (int i = 0; i < columns; ++i) text += (text.empty() ? "" : "|") + std::string(values[i] ? values[i] : "NULL");
        return 0;
      },
      &result, nullptr);
  sqlite3_close(db);
  return result;
}

TEST_F(SqliteBookTest, KeepsTanksLogsAndDaysAcrossOpenings) {
  const std::string path = Path("sub/folder/book.sqlite");
  std::int64_t basement = 0, elm = 0;
  {
    auto book = OpenBook(path);
    EXPECT_EQ(book->Location(), path);
    EXPECT_FALSE(book->ReadOnly());
    EXPECT_TRUE(book->Tanks().empty());
    EXPECT_FALSE(book->ListKept());
    BookTank full = Tank("Basement");
    full.table = "inches,gallons\n0,0\n44,275\n";
    full.fillLimit = "90%";
    full.reorder = "60";
    full.note = "behind the furnace";
    basement = book->AddTank(full).id;
    elm = book->AddTank(Tank("14 Elm St", "48x48x60 horizontal")).id;
    book->AddTank(Tank("Shed"));
    LogEntry reading = Reading(basement, "2027-01-04", 22.5);
    reading.water = 0.25;
    reading.temperature = 55;
    LogEntry delivery = Delivery(basement, "2027-01-02", 150.2);
    delivery.before = 8;
    delivery.after = 38.5;
    delivery.ticket = "A-1702";
    book->AddEntry(reading);
    book->AddEntry(delivery);
    book->AddEntry(Reading(basement, "2027-01-02", 7.75));  // same day as the delivery, made after it
    book->AddEntry(Reading(elm, "2027-01-03", 30));
    book->AddDegreeDays({{ParseDate("2027-01-02", Date{}), 31.5}, {ParseDate("2027-01-01", Date{}), 28}});
    book->AddDegreeDays({{ParseDate("2027-01-02", Date{}), 33}});
  }
  auto book = OpenBook(path);
  const std::vector<BookTank> tanks = book->Tanks();
  ASSERT_EQ(Names(tanks), (std::vector<std::string>{"Basement", "14 Elm St", "Shed"}));
  EXPECT_EQ(tanks[0].id, basement);
  EXPECT_EQ(tanks[0].table, "inches,gallons\n0,0\n44,275\n");
  EXPECT_EQ(tanks[0].fillLimit, "90%");
  EXPECT_EQ(tanks[0].reorder, "60");
  EXPECT_EQ(tanks[0].note, "behind the furnace");
  EXPECT_EQ(tanks[1].description, "48x48x60 horizontal");

  const std::vector<LogEntry> log = book->Log(basement);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(FormatDate(log[0].date), "2027-01-02");
  EXPECT_EQ(log[0].kind, EntryKind::Delivery);
  EXPECT_EQ(log[0].gallons, 150.2);
  EXPECT_EQ(log[0].before, 8.0);
  EXPECT_EQ(log[0].after, 38.5);
  EXPECT_EQ(log[0].ticket, "A-1702");
  EXPECT_EQ(log[1].kind, EntryKind::Reading);
  EXPECT_EQ(log[1].stick, 7.75);
  EXPECT_FALSE(log[1].water.has_value());
  EXPECT_FALSE(log[1].temperature.has_value());
  EXPECT_EQ(FormatDate(log[2].date), "2027-01-04");
  EXPECT_EQ(log[2].water, 0.25);
  EXPECT_EQ(log[2].temperature, 55.0);
  for (const LogEntry& entry : log) EXPECT_EQ(entry.tankId, basement);
  // Absent numbers are NULL in the file, not 0.
  EXPECT_EQ(Query(path, "SELECT count(*) FROM entries WHERE water IS NULL"), "3");

  const std::vector<DegreeDay> days = book->DegreeDays();
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(FormatDate(days[0].date), "2027-01-01");
  EXPECT_EQ(days[1].hdd, 33);

  book->RemoveTank(basement);
  EXPECT_EQ(Names(book->Tanks()), (std::vector<std::string>{"14 Elm St", "Shed"}));
  EXPECT_TRUE(book->Log(basement).empty());
  EXPECT_EQ(Query(path, "SELECT count(*) FROM entries"), "1");
  book->RemoveEntry(book->Log(elm).at(0).id);
  EXPECT_TRUE(book->Log(elm).empty());
}

// The windows' list written whole: kept tanks updated (two of them swapping
// names), new ones added, the rest removed with their logs, the order as given.
TEST_F(SqliteBookTest, ReplacesTheListWhole) {
  auto book = OpenBook(Path("book.sqlite"));
  const BookTank a = book->AddTank(Tank("A"));
  const BookTank b = book->AddTank(Tank("B"));
  const BookTank c = book->AddTank(Tank("C"));
  book->AddEntry(Reading(c.id, "2027-01-01", 10));
  book->AddEntry(Reading(a.id, "2027-01-01", 11));
  BookTank renamedA = a, renamedB = b;
  renamedA.name = "B";
  renamedB.name = "A";
  renamedB.note = "swapped";
  const std::vector<BookTank> written = book->ReplaceList({Tank("New first"), renamedB, renamedA});
  EXPECT_TRUE(book->ListKept());
  ASSERT_EQ(written.size(), 3u);
  EXPECT_NE(written[0].id, 0);
  EXPECT_EQ(written[1].id, b.id);
  EXPECT_EQ(written[2].id, a.id);
  const std::vector<BookTank> tanks = book->Tanks();
  EXPECT_EQ(Names(tanks), (std::vector<std::string>{"New first", "A", "B"}));
  EXPECT_EQ(tanks[1].id, b.id);
  EXPECT_EQ(tanks[1].note, "swapped");
  EXPECT_EQ(book->Log(a.id).size(), 1u);
  EXPECT_TRUE(book->Log(c.id).empty());
  EXPECT_EQ(Query(Path("book.sqlite"), "SELECT count(*) FROM entries"), "1");
  // A tank added after goes to the end of the kept list.
  book->AddTank(Tank("Last"));
  EXPECT_EQ(Names(OpenBook(Path("book.sqlite"))->Tanks()),
            (std::vector<std::string>{"New first", "A", "B", "Last"}));
}

TEST_F(SqliteBookTest, RefusesBadTanksAndEntriesNamingThem) {
  auto book = OpenBook(Path("book.sqlite"));
  const BookTank basement = book->AddTank(Tank("Basement"));
  const BookTank shed = book->AddTank(Tank("Shed"));
  BookTank renamed = shed;
  renamed.name = "Basement";
  LogEntry notANumber = Reading(basement.id, "2027-01-01", std::nan(""));
  LogEntry badWater = Reading(basement.id, "2027-01-01", 3);
  badWater.water = HUGE_VAL;
  LogEntry badGallons = Delivery(basement.id, "2027-01-01", std::nan(""));
  const struct {
    const char* name;
    std::function<void()> work;
    const char* message;
  } cases[] = {
      {"a name taken", [&] { book->AddTank(Tank("Basement")); }, "a tank named 'Basement' is already in the book"},
      {"renamed to a name taken", [&] { book->UpdateTank(renamed); }, "a tank named 'Basement' is already in the book"},
      {"an empty name", [&] { book->AddTank(Tank("")); }, "a tank needs a name"},
      {"the list with a name twice", [&] { book->ReplaceList({Tank("X"), Tank("X")}); },
       "a tank named 'X' is in the list twice"},
      {"an import with a name taken", [&] { book->Import({{Tank("New"), Tank("Shed")}, {}, {}, true}); },
       "a tank named 'Shed' is already in the book"},
      {"an entry of no tank", [&] { book->AddEntry(Reading(999, "2027-01-01", 3)); },
       "there is no tank with id 999 in the book"},
      {"a stick that is not a number", [&] { book->AddEntry(notANumber); }, "the stick reading is not a number"},
      {"a water reading out of range", [&] { book->AddEntry(badWater); }, "the water reading is not a number"},
      {"delivered gallons not a number", [&] { book->AddEntry(badGallons); }, "the delivered gallons is not a number"},
      {"removing no entry", [&] { book->RemoveEntry(12345); }, "there is no entry with id 12345 in the book"},
      {"removing no tank", [&] { book->RemoveTank(12345); }, "there is no tank with id 12345 in the book"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Refusal<EntryError>(c.work), c.message);
  }
  // Nothing of a refused write is in the book.
  EXPECT_EQ(Names(book->Tanks()), (std::vector<std::string>{"Basement", "Shed"}));
  EXPECT_FALSE(book->ListKept());
  EXPECT_TRUE(book->Log(basement.id).empty());
}

// Where a book is looked for when none is named.
TEST_F(SqliteBookTest, FindsTheDefaultLocation) {
  const char* saved[] = {std::getenv("KELVANE_BOOK"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME")};
  const std::string keep[] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
  const struct {
    const char* book;
    const char* data;
    const char* home;
    std::string expected;
  } cases[] = {
      {"/srv/office.sqlite", "/x/data", "/home/a", "/srv/office.sqlite"},
      {"", "/x/data", "/home/a", "/x/data/kelvane/book.sqlite"},
      {nullptr, "/x/data", "/home/a", "/x/data/kelvane/book.sqlite"},
      {nullptr, nullptr, "/home/a", "/home/a/.local/share/kelvane/book.sqlite"},
      {nullptr, "relative/data", "/home/a", "/home/a/.local/share/kelvane/book.sqlite"},
  };
  auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    set("KELVANE_BOOK", c.book);
    set("XDG_DATA_HOME", c.data);
    set("HOME", c.home);
    EXPECT_EQ(DefaultBookLocation(), c.expected);
  }
  // An empty location opens the default book, making its folder.
  unsetenv("KELVANE_BOOK");
  setenv("XDG_DATA_HOME", dir_.c_str(), 1);
  OpenBook("")->AddTank(Tank("Basement"));
  EXPECT_EQ(Names(OpenSqliteBook(Path("kelvane/book.sqlite"))->Tanks()), (std::vector<std::string>{"Basement"}));
  for (int i = 0; i < 3; ++i) set(i == 0 ? "KELVANE_BOOK" : i == 1 ? "XDG_DATA_HOME" : "HOME", saved[i] ? keep[i].c_str() : nullptr);
}

}  // namespace
}  // namespace kelvane
