// SPDX-License-Identifier: MIT
// The book on a PostgreSQL server of the test's own: what every book does
// (a table of cases over any Book), and what a shared book on a server must
// do besides: the faults of the server and the login, a role that may only
// read, a database set up by two clients at once, writers at once.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "book/postgres_book.h"
#include "tests/book/support/book_values.h"
#include "tests/book/support/postgres_server.h"

namespace kelvane {
namespace {

using test::PostgresServer;

using test::Day;
using test::Delivery;
using test::Reading;
using test::Tank;

// Leaves out the id, so a tank never yet added can be compared with the one a book reads back, and
// an exported tank with its imported copy. EXPECT rather than ASSERT lets one run report every
// field that differs.
void ExpectSameTank(const BookTank& actual, const BookTank& expected) {
  EXPECT_EQ(actual.name, expected.name);
  EXPECT_EQ(actual.description, expected.description);
  EXPECT_EQ(actual.table, expected.table);
  EXPECT_EQ(actual.fillLimit, expected.fillLimit);
  EXPECT_EQ(actual.reorder, expected.reorder);
  EXPECT_EQ(actual.note, expected.note);
}

// Numbers are compared exactly, with no tolerance: a book has to give back the very double it was
// handed. Dates go through FormatDate so that a failure prints a day one can read. The id and
// tankId are left out, since both are the book's to give; the cases check them on their own where
// they matter.
void ExpectSameEntry(const LogEntry& actual, const LogEntry& expected) {
  EXPECT_EQ(FormatDate(actual.date), FormatDate(expected.date));
  EXPECT_EQ(actual.kind, expected.kind);
  EXPECT_EQ(actual.stick, expected.stick);
  EXPECT_EQ(actual.water, expected.water);
  EXPECT_EQ(actual.temperature, expected.temperature);
  EXPECT_EQ(actual.gallons, expected.gallons);
  EXPECT_EQ(actual.before, expected.before);
  EXPECT_EQ(actual.after, expected.after);
  EXPECT_EQ(actual.ticket, expected.ticket);
}

// Keeps the order of the list, so one comparison with the result checks which tanks there are and
// how they are ordered.
std::vector<std::string> Names(const std::vector<BookTank>& tanks) {
  std::vector<std::string> names;
  for (const BookTank& tank : tanks) names.push_back(tank.name);
  return names;
}

// Stands in for the whole log where only order and presence matter: the cases give each entry a
// ticket of its own.
std::vector<std::string> Tickets(const std::vector<LogEntry>& log) {
  std::vector<std::string> tickets;
  for (const LogEntry& entry : log) tickets.push_back(entry.ticket);
  return tickets;
}

// What every book does, whatever keeps it. Each case gets a new, empty book;
// `other` makes a second one (for a round trip through export and import).
using BookMaker = std::function<std::unique_ptr<Book>()>;
// `run` is a plain function pointer, so a case's lambda can capture nothing and has to get
// everything it works on through its two parameters.
struct BookCase {
  const char* name;
  void (*run)(Book& book, const BookMaker& other);
};

// The cases do not build on one another, since each starts from an empty book. A new case may
// count on that and needs no cleanup. ASSERT inside a case leaves that case's lambda only, so the
// cases after it still run.
const BookCase BookCases[] = {
    {"tanks keep every field and the order they were added in",
     [](Book& book, const BookMaker&) {
       EXPECT_TRUE(book.Tanks().empty());
       BookTank basement = Tank("Basement");
       // Line breaks and commas inside one field: the table text has to come back as it was, not
       // split or trimmed.
       basement.table = "in,gal\n0,0\n44,275\n";
       basement.fillLimit = "90%";
       basement.reorder = "60";
       // Both kinds of quote and a semicolon in one value.
       basement.note = "steel, 1998; \"O'Brien\" fills it";
       // Letters outside ASCII, to show that the text's encoding survives the way into the book
       // and back.
       BookTank elm = Tank("14 Elm St — été", "48x60 (330 gal Horizontal)");
       // Text that would break a statement pasted together from it.
       BookTank quoted = Tank("'); DROP TABLE tanks; --");
       const BookTank a = book.AddTank(basement);
       const BookTank b = book.AddTank(elm);
       const BookTank c = book.AddTank(quoted);
       // 0 has to stay free: a tank that has not been added is told from a stored one by its id.
       EXPECT_NE(a.id, 0);
       EXPECT_NE(a.id, b.id);
       EXPECT_NE(b.id, c.id);
       const std::vector<BookTank> tanks = book.Tanks();
       // ASSERT, because the lines below index the list and would read past its end if a tank were
       // missing.
       ASSERT_EQ(tanks.size(), 3u);
       // Compared with the tanks as they were before adding, not with what AddTank returned, so a
       // field lost on the way in shows up too.
       ExpectSameTank(tanks[0], basement);
       ExpectSameTank(tanks[1], elm);
       ExpectSameTank(tanks[2], quoted);
       EXPECT_EQ(tanks[0].id, a.id);
       EXPECT_EQ(tanks[2].id, c.id);
     }},
    {"an update changes the tank in its place; a removal takes its log",
     [](Book& book, const BookMaker&) {
       const BookTank a = book.AddTank(Tank("A"));
       BookTank b = book.AddTank(Tank("B"));
       const BookTank c = book.AddTank(Tank("C"));
       // A and B each get one entry, so that removing A can be seen to take A's log and leave B's.
       book.AddEntry(Reading(a.id, "2026-11-01", 30));
       book.AddEntry(Reading(b.id, "2026-11-01", 20));
       b.name = "B, renamed";
       b.description = "48x60 (330 gal Horizontal)";
       b.note = "moved";
       book.UpdateTank(b);
       std::vector<BookTank> tanks = book.Tanks();
       ASSERT_EQ(tanks.size(), 3u);
       // Still at index 1: changing the name must not move the tank to the end or sort it anew.
       ExpectSameTank(tanks[1], b);
       book.RemoveTank(a.id);
       EXPECT_EQ(Names(book.Tanks()), (std::vector<std::string>{"B, renamed", "C"}));
       // The log of an id no longer in the book is empty; asking for it does not throw.
       EXPECT_TRUE(book.Log(a.id).empty());
       EXPECT_EQ(book.Log(b.id).size(), 1u);
       EXPECT_TRUE(book.Log(c.id).empty());
     }},
    {"a name taken is refused, naming it, and nothing changes",
     [](Book& book, const BookMaker&) {
       book.AddTank(Tank("Basement"));
       BookTank garage = book.AddTank(Tank("Garage"));
       // A try block instead of EXPECT_THROW, because the message is checked as well. ADD_FAILURE
       // does not throw, so the catch below cannot swallow it.
       try {
         book.AddTank(Tank("Basement", "48x60 (330 gal Horizontal)"));
         ADD_FAILURE() << "a second Basement was added";
       } catch (const EntryError& error) {
         EXPECT_NE(std::string(error.what()).find("'Basement'"), std::string::npos) << error.what();
       }
       // The same rule by the other way in: the name is free in no write, whether it adds a tank
       // or renames one.
       garage.name = "Basement";
       try {
         book.UpdateTank(garage);
         ADD_FAILURE() << "Garage took the name Basement";
       } catch (const EntryError& error) {
         EXPECT_NE(std::string(error.what()).find("'Basement'"), std::string::npos) << error.what();
       }
       const std::vector<BookTank> tanks = book.Tanks();
       EXPECT_EQ(Names(tanks), (std::vector<std::string>{"Basement", "Garage"}));
       // The refused Basement had another description, so this shows that the first one was not
       // overwritten by it.
       EXPECT_EQ(tanks[0].description, "42.5x26.5x65 (275 gal Vertical)");
     }},
    {"bad tanks, entries and days are refused with the field named, and nothing changes",
     [](Book& book, const BookMaker&) {
       const BookTank tank = book.AddTank(Tank("Basement"));
       const LogEntry kept = book.AddEntry(Reading(tank.id, "2026-12-01", 30));
       // NaN and, two lines on, infinity: a number that is not finite is refused in each field
       // tried here.
       LogEntry noStick = Reading(tank.id, "2026-12-02", std::nan(""));
       LogEntry badWater = Reading(tank.id, "2026-12-02", 20);
       badWater.water = HUGE_VAL;
       LogEntry noGallons = Delivery(tank.id, "2026-12-02", std::nan(""));
       LogEntry early = Reading(tank.id, "2026-12-02", 20);
       // The last day before the range the message names, so this tests the edge itself:
       // 1899-12-31 is out, 1900-01-01 would be the first day in.
       early.date = DateFromCivil(1899, 12, 31);
       BookTank unnamed = tank;
       unnamed.name = "";
       BookTank gone = Tank("Gone");
       // Only one tank has been added, so an id 1000 above its id belongs to none.
       gone.id = tank.id + 1000;
       BookContents tooManyLogs;
       tooManyLogs.tanks = {Tank("Fresh")};
       // Logs are matched to tanks by position, logs[i] to tanks[i]. Two logs for one tank leave
       // the second without an owner, so the import has to be refused, even though both logs are
       // empty.
       tooManyLogs.logs = {{}, {}};
       // The string of each pair does double duty: it labels the failure trace, and it is the text
       // the message must contain. The lambdas capture by reference, so the entries and tanks
       // above must outlive this list.
       const std::vector<std::pair<const char*, std::function<void()>>> writes = {
           {"stick reading", [&] { book.AddEntry(noStick); }},
           {"water reading", [&] { book.AddEntry(badWater); }},
           {"delivered gallons", [&] { book.AddEntry(noGallons); }},
           {"1900 to 9999", [&] { book.AddEntry(early); }},
           {"degree day count", [&] { book.AddDegreeDays({Day("2026-12-01", std::nan(""))}); }},
           {"needs a name", [&] { book.AddTank(Tank("")); }},
           {"needs a name", [&] { book.UpdateTank(unnamed); }},
           {"no tank with id", [&] { book.UpdateTank(gone); }},
           {"no tank with id", [&] { book.RemoveTank(gone.id); }},
           {"no tank with id", [&] { book.AddEntry(Reading(gone.id, "2026-12-02", 20)); }},
           {"no entry with id", [&] { book.RemoveEntry(kept.id + 1000); }},
           {"in the list twice", [&] { book.ReplaceList({tank, tank}); }},
           {"2 logs for 1 tanks", [&] { book.Import(tooManyLogs); }},
       };
       for (const auto& [field, write] : writes) {
         SCOPED_TRACE(field);
         try {
           write();
           ADD_FAILURE() << "went in";
         } catch (const EntryError& error) {
           EXPECT_NE(std::string(error.what()).find(field), std::string::npos) << error.what();
         }
       }
       // After all the refused writes the book holds just what it held before them: one tank, one
       // entry, no degree days. ListKept is still false although ReplaceList was called, so a
       // refused list must not set it.
       EXPECT_EQ(Names(book.Tanks()), (std::vector<std::string>{"Basement"}));
       EXPECT_EQ(book.Log(tank.id).size(), 1u);
       EXPECT_TRUE(book.DegreeDays().empty());
       EXPECT_FALSE(book.ListKept());
     }},
    {"a list written whole keeps, adds, removes, reorders and may swap names",
     [](Book& book, const BookMaker&) {
       // Adding tanks one by one does not make a kept list; ListKept turns true once ReplaceList
       // has gone through.
       EXPECT_FALSE(book.ListKept());
       BookTank a = book.AddTank(Tank("A"));
       BookTank b = book.AddTank(Tank("B"));
       const BookTank c = book.AddTank(Tank("C"));
       // C gets an entry because the list below leaves C out: its log has to go with it.
       book.AddEntry(Reading(c.id, "2026-11-01", 30));
       book.AddEntry(Reading(b.id, "2026-11-01", 20));
       // Now the tank with b's id is called "A" and the one with a's id "B". Whichever row is
       // written first takes a name the other still holds, so names may be checked for duplicates
       // only against the list as a whole, not row by row against the old ones.
       std::swap(a.name, b.name);
       a.note = "was A";
       // All four changes in one call: C is missing and is removed, New has no id yet and is
       // added, a and b are kept by id with new names, and the order becomes b, New, a.
       const std::vector<BookTank> written = book.ReplaceList({b, Tank("New"), a});
       ASSERT_EQ(written.size(), 3u);
       // The result comes in the order of the list given, with kept ids unchanged and an id filled
       // in for the new tank.
       EXPECT_EQ(written[0].id, b.id);
       EXPECT_NE(written[1].id, 0);
       EXPECT_EQ(written[2].id, a.id);
       EXPECT_TRUE(book.ListKept());
       const std::vector<BookTank> tanks = book.Tanks();
       // The order written was b, New, a; after the swap these are named A, New and B.
       EXPECT_EQ(Names(tanks), (std::vector<std::string>{"A", "New", "B"}));
       ASSERT_EQ(tanks.size(), 3u);
       EXPECT_EQ(tanks[0].id, b.id);
       EXPECT_EQ(tanks[1].id, written[1].id);
       EXPECT_EQ(tanks[2].note, "was A");
       EXPECT_TRUE(book.Log(c.id).empty());
       // The log follows the id, not the name: b's one entry is still found under b's id although
       // that tank is now called A.
       EXPECT_EQ(book.Log(b.id).size(), 1u);
       // A tank added after the list is kept goes at its end.
       book.AddTank(Tank("Later"));
       EXPECT_EQ(Names(book.Tanks()), (std::vector<std::string>{"A", "New", "B", "Later"}));
     }},
    {"a list with a name twice is refused whole",
     [](Book& book, const BookMaker&) {
       const BookTank a = book.AddTank(Tank("A"));
       const BookTank b = book.AddTank(Tank("B"));
       BookTank renamed = b;
       renamed.name = "A";
       // C is new and stands before the clash of the two tanks named A. If the list were written
       // tank by tank without being undone on failure, C would stay in the book.
       EXPECT_THROW(book.ReplaceList({Tank("C"), a, renamed}), EntryError);
       EXPECT_THROW(book.ReplaceList({a, b, Tank("B")}), EntryError);  // a new tank, the name of one kept
       EXPECT_EQ(Names(book.Tanks()), (std::vector<std::string>{"A", "B"}));
       // A refused list counts as none written.
       EXPECT_FALSE(book.ListKept());
     }},
    {"a log comes by date, then in the order the entries were made",
     [](Book& book, const BookMaker&) {
       const BookTank tank = book.AddTank(Tank("Basement"));
       const BookTank other = book.AddTank(Tank("Garage"));
       // The four entries are made in the order late, first, second, early, which is not the order
       // of their dates, so a log that came in the order of adding would fail.
       LogEntry late = Reading(tank.id, "2027-01-10", 12.5);
       late.ticket = "late";
       LogEntry sameDayFirst = Reading(tank.id, "2026-12-24", 30.0625);
       sameDayFirst.water = 0.5;
       sameDayFirst.temperature = -3.25;
       sameDayFirst.ticket = "same day, first";
       // 0.1 + 0.2 is not the double nearest 0.3 but 0.30000000000000004. Fifteen digits would
       // turn it into 0.3; seventeen are enough for any double to come back the same.
       LogEntry sameDaySecond = Delivery(tank.id, "2026-12-24", 0.1 + 0.2);
       sameDaySecond.before = 10.0;
       sameDaySecond.after = 40.25;
       sameDaySecond.ticket = "T-0042";
       LogEntry early = Delivery(tank.id, "1999-12-31", 150);
       early.ticket = "early";
       for (const LogEntry& entry : {late, sameDayFirst, sameDaySecond, early}) book.AddEntry(entry);
       // Another tank's entry, dated between the ones above, which must not appear in this tank's
       // log.
       book.AddEntry(Reading(other.id, "2026-12-01", 5));
       const std::vector<LogEntry> log = book.Log(tank.id);
       ASSERT_EQ(log.size(), 4u);
       // By date: 1999-12-31, then the two of 2026-12-24 as they were made, then 2027-01-10.
       EXPECT_EQ(Tickets(log), (std::vector<std::string>{"early", "same day, first", "T-0042", "late"}));
       ExpectSameEntry(log[0], early);
       ExpectSameEntry(log[1], sameDayFirst);
       ExpectSameEntry(log[2], sameDaySecond);
       ExpectSameEntry(log[3], late);
       for (const LogEntry& entry : log) EXPECT_EQ(entry.tankId, tank.id);
       // Index 1 is the first of the two entries sharing a date. Removal goes by the entry's id,
       // so the other one of that day stays.
       book.RemoveEntry(log[1].id);
       EXPECT_EQ(Tickets(book.Log(tank.id)), (std::vector<std::string>{"early", "T-0042", "late"}));
       EXPECT_EQ(book.Log(other.id).size(), 1u);
     }},
    {"an entry returned carries its id; one for a tank not in the book is refused",
     [](Book& book, const BookMaker&) {
       const BookTank tank = book.AddTank(Tank("Basement"));
       const LogEntry added = book.AddEntry(Reading(tank.id, "2026-11-01", 30));
       ASSERT_EQ(book.Log(tank.id).size(), 1u);
       EXPECT_EQ(book.Log(tank.id)[0].id, added.id);
       book.RemoveTank(tank.id);
       // The tank did exist once. An id from an older reading of the book must not bring its log
       // back to life after the tank was removed.
       EXPECT_THROW(book.AddEntry(Reading(tank.id, "2026-11-02", 29)), EntryError);
       // A second removal is an error, not a silent success.
       EXPECT_THROW(book.RemoveTank(tank.id), EntryError);
     }},
    {"degree days come by date, and days already there are replaced",
     [](Book& book, const BookMaker&) {
       // Out of order within one call, so the book has to sort them when it reads them back.
       book.AddDegreeDays({Day("2027-01-02", 30), Day("2026-12-31", 25.5), Day("2027-01-01", 28)});
       // One day is already there and one is new: 2027-01-01 goes from 28 to 40.25, not to a sum
       // or a second row, and the other two days stay. A count of 0 is a valid value, not a
       // missing one.
       book.AddDegreeDays({Day("2027-01-01", 40.25), Day("2027-01-03", 0)});
       const std::vector<DegreeDay> days = book.DegreeDays();
       // The two arrays below hold four values each, so the loop may run only over exactly four
       // days.
       ASSERT_EQ(days.size(), 4u);
       const char* dates[] = {"2026-12-31", "2027-01-01", "2027-01-02", "2027-01-03"};
       const double hdds[] = {25.5, 40.25, 30, 0};
       for (std::size_t i = 0; i < days.size(); ++i) {
         EXPECT_EQ(FormatDate(days[i].date), dates[i]);
         EXPECT_EQ(days[i].hdd, hdds[i]);
       }
     }},
    {"an export imported into a new book gives the same book",
     [](Book& book, const BookMaker& other) {
       BookTank a = Tank("Basement");
       a.fillLimit = "40in";
       a = book.AddTank(a);
       const BookTank b = book.AddTank(Tank("Garage", "48x60 (330 gal Horizontal)"));
       // Dated the 2nd but added before the reading of the 1st, so Garage's exported log shows
       // date order, not the order of adding.
       LogEntry delivery = Delivery(b.id, "2026-12-02", 200.5);
       delivery.ticket = "T-7";
       book.AddEntry(Reading(a.id, "2026-12-01", 30));
       book.AddEntry(delivery);
       book.AddEntry(Reading(b.id, "2026-12-01", 3.0625));
       book.AddDegreeDays({Day("2026-12-01", 31)});
       // Puts Garage first, unlike the order of adding, and makes listKept true, so that the
       // export has both to carry over.
       book.ReplaceList({b, a});
       const BookContents exported = book.Export();
       ASSERT_EQ(exported.tanks.size(), 2u);
       ASSERT_EQ(exported.logs.size(), 2u);
       EXPECT_EQ(Names(exported.tanks), (std::vector<std::string>{"Garage", "Basement"}));
       EXPECT_TRUE(exported.listKept);

       // A separate, empty book: its ids are its own and need not match those in the export.
       const std::unique_ptr<Book> copy = other();
       copy->Import(exported);
       const BookContents again = copy->Export();
       ASSERT_EQ(again.tanks.size(), 2u);
       ASSERT_EQ(again.logs.size(), 2u);
       for (std::size_t i = 0; i < 2; ++i) {
         ExpectSameTank(again.tanks[i], exported.tanks[i]);
         ASSERT_EQ(again.logs[i].size(), exported.logs[i].size());
         for (std::size_t j = 0; j < again.logs[i].size(); ++j) {
           ExpectSameEntry(again.logs[i][j], exported.logs[i][j]);
           // An imported entry has to point at the tank as the copy numbers it, not carry over the
           // id it had in the first book.
           EXPECT_EQ(again.logs[i][j].tankId, again.tanks[i].id);
         }
       }
       ASSERT_EQ(again.degreeDays.size(), 1u);
       EXPECT_EQ(again.degreeDays[0].hdd, 31);
       EXPECT_TRUE(again.listKept);
     }},
    {"an import with a name already in the book adds nothing",
     [](Book& book, const BookMaker&) {
       book.AddTank(Tank("Garage"));
       book.AddDegreeDays({Day("2026-12-01", 10)});
       BookContents contents;
       // Fresh would be fine and stands before the clash, so an import that wrote as it went would
       // leave it behind.
       contents.tanks = {Tank("Fresh"), Tank("Garage")};
       contents.logs = {{Reading(0, "2026-12-01", 1)}, {}};
       // The 1st is in the book with 10, the 2nd is not. A partial import would show as 99 in
       // place of 10, or as a second day.
       contents.degreeDays = {Day("2026-12-01", 99), Day("2026-12-02", 5)};
       try {
         book.Import(contents);
         ADD_FAILURE() << "the import went in";
       } catch (const EntryError& error) {
         EXPECT_NE(std::string(error.what()).find("'Garage'"), std::string::npos) << error.what();
       }
       EXPECT_EQ(Names(book.Tanks()), (std::vector<std::string>{"Garage"}));
       ASSERT_EQ(book.DegreeDays().size(), 1u);
       // Still the old count, so the degree days belong to the same all-or-nothing write as the
       // tanks.
       EXPECT_EQ(book.DegreeDays()[0].hdd, 10);
     }},
};

// Tests share the server but not their data: each takes its own databases from FreshDatabase, so
// they may run in any order.
class PostgresBookTest : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test's body from running, which is why the tests use server_ without
  // checking it. On a machine where no server can be started they show as skipped, with the
  // reason, not as failed.
  void SetUp() override {
    std::string why;
    server_ = test::SharedPostgresServer(why);
    if (server_ == nullptr) GTEST_SKIP() << "no PostgreSQL server of the test's own: " << why;
  }

  // A new database, with nothing in it, and its URL.
  std::string FreshDatabase(std::string* name = nullptr) {
    // The process id keeps apart test programs running at the same time, the counter the databases
    // of one program: process 812 makes book_812_1, then book_812_2. Small letters, digits and
    // underscores need no quoting in SQL nor escaping in a URL, and the tests paste the name into
    // both.
    static int count = 0;
    const std::string database = "book_" + std::to_string(getpid()) + "_" + std::to_string(++count);
    if (name != nullptr) *name = database;
    return server_->CreateDatabase(database);
  }

  PostgresServer* server_ = nullptr;
};

TEST_F(PostgresBookTest, DoesWhatEveryBookDoes) {
  // Each call makes another database, so the book of a case and the `other` one it may ask for
  // share nothing.
  const BookMaker make = [this] { return OpenPostgresBook(FreshDatabase()); };
  for (const BookCase& c : BookCases) {
    // Names the case in each failure, since all of them run inside this one test.
    SCOPED_TRACE(c.name);
    const std::unique_ptr<Book> book = make();
    c.run(*book, make);
  }
}

TEST_F(PostgresBookTest, KeepsWhatWasWrittenAcrossConnections) {
  std::string database;
  const std::string url = FreshDatabase(&database);
  std::int64_t id = 0;
  {
    const std::unique_ptr<Book> book = OpenPostgresBook(url);
    id = book->AddTank(Tank("Basement")).id;
    book->AddEntry(Reading(id, "2026-12-01", 30));
    // Writes the list back unchanged. It alters no tank but sets ListKept, which the second
    // connection then has to see.
    book->ReplaceList(book->Tanks());
  }
  const std::unique_ptr<Book> again = OpenPostgresBook(url);
  EXPECT_EQ(Names(again->Tanks()), (std::vector<std::string>{"Basement"}));
  // A number an entry does not have is NULL, not 0: a reading has no gallons.
  EXPECT_EQ(server_->Query(database, "SELECT count(*) FROM entries WHERE stick = 30 AND gallons IS NULL "
                                     "AND water IS NULL AND temperature IS NULL AND before_stick IS NULL"),
            "1");
  // Read through the new connection, so these values come from the database, not from anything the
  // first book held in memory.
  EXPECT_EQ(again->Log(id).size(), 1u);
  EXPECT_TRUE(again->ListKept());
  EXPECT_FALSE(again->ReadOnly());
  EXPECT_EQ(again->Location(), url);
}

// The server's faults and the login's: one line, naming the server, with
// libpq's reason, and never the password.
TEST_F(PostgresBookTest, RefusesAServerThatIsDownOrALoginItRefuses) {
  // libpq takes a host that starts with a slash as the folder of a Unix socket. This folder exists
  // but holds no socket, so connecting fails at once, with no port or network involved.
  const std::string empty = (std::filesystem::path(server_->SocketFolder()).parent_path() / "no-server").string();
  std::filesystem::create_directories(empty);
  const std::string live = server_->SocketFolder();
  // `url` is what is opened and `shown` the same text with the password taken out and the rest
  // untouched; `reason` is a part of what libpq or the server reports.
  struct Case {
    const char* name;
    std::string url;
    std::string shown;  // what the message names the book by
    const char* reason;
  };
  const Case cases[] = {
      {"no server on the socket", "postgresql:///kelvane_test?host=" + empty + "&user=kelvane_test",
       "postgresql:///kelvane_test?host=" + empty + "&user=kelvane_test", "No such file or directory"},
      {"a password in the URL, no server", "postgresql://kelvane_test:s3cr%40t@/db?host=" + empty,
       "postgresql://kelvane_test@/db?host=" + empty, "No such file or directory"},
      {"a password parameter, no server", "postgresql:///db?password=s3cr%40t&host=" + empty + "&sslmode=disable",
       "postgresql:///db?host=" + empty + "&sslmode=disable", "No such file or directory"},
      {"a password in a key=value string, no server",
       "host=" + empty + " password='s3cr et' dbname=db user=kelvane_test",
       "host=" + empty + " dbname=db user=kelvane_test", "No such file or directory"},
      {"a role that does not exist", "postgres:///postgres?host=" + live + "&user=nobody_here",
       "postgres:///postgres?host=" + live + "&user=nobody_here", "role \"nobody_here\" does not exist"},
      {"a database that does not exist", "postgresql://kelvane_test:s3cr%40t@/no_such_book?host=" + live,
       "postgresql://kelvane_test@/no_such_book?host=" + live, "database \"no_such_book\" does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      OpenPostgresBook(c.url);
      ADD_FAILURE() << "opened " << c.url;
    } catch (const BookError& error) {
      const std::string message = error.what();
      // Found at 0 means that the message starts with this text, so the book is named first and by
      // its cleaned location.
      EXPECT_EQ(message.find("Tank book \"" + c.shown + "\" cannot be opened: "), 0u) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
      // Messages from libpq may end in a line break or run over several lines, so they have to be
      // joined before they go into the error.
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
      // Looks only for the letters with which each password here begins. That catches it as
      // written in the URL, with %40, and decoded, with the @ that stands for.
      EXPECT_EQ(message.find("s3cr"), std::string::npos) << message;
    }
  }
}

TEST_F(PostgresBookTest, LeavesThePasswordOutOfItsLocation) {
  std::string database;
  FreshDatabase(&database);
  // Local logins are trusted: the password is given, and not needed.
  const std::string url =
      "postgresql://kelvane_test:hunter2@/" + database + "?password=hunter3&host=" + server_->SocketFolder();
  const std::unique_ptr<Book> book = OpenPostgresBook(url);
  // The URL gives a password twice, after the user name and as a parameter, and both have to go.
  // User, database and host stay, so the location still tells which book it is.
  EXPECT_EQ(book->Location(), "postgresql://kelvane_test@/" + database + "?host=" + server_->SocketFolder());
}

TEST_F(PostgresBookTest, ARoleThatMayOnlyReadReadsAndIsToldItCannotWrite) {
  std::string database;
  const std::string url = FreshDatabase(&database);
  std::int64_t id = 0;
  {
    // The owner opens the book first, because GRANT ON ALL TABLES covers the tables that exist
    // when it runs, not later ones.
    const std::unique_ptr<Book> book = OpenPostgresBook(url);
    id = book->AddTank(Tank("Basement")).id;
    book->AddEntry(Reading(id, "2026-12-01", 30));
  }
  // Roles belong to the whole server, not to one database. Putting the database's name into the
  // role's keeps tests from meeting each other's roles.
  server_->Execute(database, "DROP ROLE IF EXISTS reader_" + database);
  server_->Execute(database, "CREATE ROLE reader_" + database + " LOGIN");
  // A role that may add rows but not change or remove them cannot keep the
  // book either.
  server_->Execute(database, "DROP ROLE IF EXISTS adder_" + database);
  server_->Execute(database, "CREATE ROLE adder_" + database + " LOGIN");
  server_->Execute(database, "GRANT SELECT ON ALL TABLES IN SCHEMA public TO reader_" + database);
  server_->Execute(database, "GRANT SELECT, INSERT ON ALL TABLES IN SCHEMA public TO adder_" + database);
  // With this the adder can add rows everywhere and change meta. ReadOnly must still say true, so
  // it cannot be judged by the right to insert, nor by the rights on meta alone.
  server_->Execute(database, "GRANT UPDATE ON meta TO adder_" + database);
  EXPECT_TRUE(OpenPostgresBook(server_->Url(database, "adder_" + database))->ReadOnly());
  const std::unique_ptr<Book> reader = OpenPostgresBook(server_->Url(database, "reader_" + database));
  // Opening has to work without writing anything: the tables are there already, and the reader
  // could not create or change them.
  EXPECT_TRUE(reader->ReadOnly());
  EXPECT_EQ(Names(reader->Tanks()), (std::vector<std::string>{"Basement"}));
  EXPECT_EQ(reader->Log(id).size(), 1u);
  EXPECT_FALSE(reader->ListKept());
  EXPECT_EQ(reader->Export().tanks.size(), 1u);
  // One write of each kind the book offers. The empty ReplaceList would remove every tank if it
  // went through, which the owner's look at the book below would show.
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"AddTank", [&] { reader->AddTank(Tank("Garage")); }},
      {"UpdateTank", [&] { reader->UpdateTank(reader->Tanks()[0]); }},
      {"RemoveTank", [&] { reader->RemoveTank(id); }},
      {"ReplaceList", [&] { reader->ReplaceList({}); }},
      {"AddEntry", [&] { reader->AddEntry(Reading(id, "2026-12-02", 29)); }},
      {"RemoveEntry", [&] { reader->RemoveEntry(1); }},
      {"AddDegreeDays", [&] { reader->AddDegreeDays({Day("2026-12-01", 3)}); }},
      {"Import", [&] { reader->Import(BookContents{{Tank("Garage")}, {{}}, {}, false}); }},
  };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    try {
      write();
      ADD_FAILURE() << "the write went through";
    } catch (const BookError& error) {
      EXPECT_NE(std::string(error.what()).find("cannot be written"), std::string::npos) << error.what();
    }
  }
  // Checked through the owner's connection, so it shows what the database holds and not merely
  // what the reader is told.
  const std::unique_ptr<Book> owner = OpenPostgresBook(url);
  EXPECT_EQ(Names(owner->Tanks()), (std::vector<std::string>{"Basement"}));
  EXPECT_EQ(owner->Log(id).size(), 1u);

  // In a database without the book's tables, the role cannot make them.
  std::string empty;
  FreshDatabase(&empty);
  try {
    // The role was made while working on the other database but may log in here too, as roles are
    // the server's. What it lacks is the right to create tables.
    OpenPostgresBook(server_->Url(empty, "reader_" + database));
    ADD_FAILURE() << "opened";
  } catch (const BookError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.find("Tank book \"" + server_->Url(empty, "reader_" + database) + "\" cannot be set up: "),
              0u)
        << message;
    EXPECT_NE(message.find("permission denied"), std::string::npos) << message;
  }
  // pg_class lists indexes, sequences and views as well as tables, so 0 means that the failed
  // setup left nothing at all behind.
  EXPECT_EQ(server_->Query(empty, "SELECT count(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace"),
            "0");
}

TEST_F(PostgresBookTest, TakesTheServerFromThePgVariables) {
  std::string database;
  FreshDatabase(&database);
  struct Variable {
    const char* name;
    std::string value;
  };
  const Variable variables[] = {{"PGHOST", server_->SocketFolder()}, {"PGUSER", PostgresServer::Role},
                                {"PGDATABASE", database}};
  for (const Variable& variable : variables) setenv(variable.name, variable.value.c_str(), 1);
  std::unique_ptr<Book> book;
  // EXPECT_NO_THROW holds back an exception that would otherwise end the test here, with the
  // variables still set for the tests that run after it.
  EXPECT_NO_THROW(book = OpenPostgresBook("postgresql://"));
  // Has to come before the ASSERT below, which returns from the test when it fails. The connection
  // is already made and no longer needs the variables.
  for (const Variable& variable : variables) unsetenv(variable.name);
  ASSERT_NE(book, nullptr);
  book->AddTank(Tank("Basement"));
  // Asked of the server directly, by the database's name, to show that the book was opened there
  // and not in some default database.
  EXPECT_EQ(server_->Query(database, "SELECT name FROM tanks"), "Basement");
}

// The server ends the book's session (a restart, an administrator): the
// call then fails with one line naming the book, and the next one works on
// a new connection.
TEST_F(PostgresBookTest, WorksAgainAfterTheServerDroppedItsConnection) {
  std::string database;
  const std::string url = FreshDatabase(&database);
  const std::unique_ptr<Book> book = OpenPostgresBook(url);
  book->AddTank(Tank("Basement"));
  // Run from the "postgres" database, so that the session giving the order is not among those it
  // ends; the pid condition keeps it out in any case.
  server_->Execute("postgres", "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                                   database + "' AND pid <> pg_backend_pid()");
  try {
    // The first call after the drop has to report the failure, not hide it by quietly trying
    // again.
    book->AddTank(Tank("Garage"));
    ADD_FAILURE() << "wrote on a dropped connection";
  } catch (const BookError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.find("Tank book \"" + url + "\" cannot be written: "), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
  book->AddTank(Tank("Garage"));
  // Garage is there once, from the second call. Had the failed one been stored, the second would
  // have been refused because the name was taken.
  EXPECT_EQ(Names(book->Tanks()), (std::vector<std::string>{"Basement", "Garage"}));
}

// A dealer's database may hold tables of its own; ours are set up beside
// them. One that has a table of our names that is not ours, or a book of a
// newer schema, is refused and left as it was.
TEST_F(PostgresBookTest, SetsUpBesideOtherTablesAndRefusesForeignOrNewerOnes) {
  {
    std::string database;
    const std::string url = FreshDatabase(&database);
    server_->Execute(database, "CREATE TABLE customers (name TEXT); INSERT INTO customers VALUES ('Smith')");
    // The book is a temporary, so its connection closes at the end of the statement, and the
    // opening two lines on is a new one that meets tables already set up.
    OpenPostgresBook(url)->AddTank(Tank("Basement"));
    EXPECT_EQ(server_->Query(database, "SELECT name FROM customers"), "Smith");
    EXPECT_EQ(Names(OpenPostgresBook(url)->Tanks()), (std::vector<std::string>{"Basement"}));
  }
  struct Case {
    const char* name;
    const char* sql;
    const char* message;
  };
  // Three ways for a name to be taken: a table with other columns, a view, which shares its names
  // with tables, and a meta table that has no key and value columns.
  const Case cases[] = {
      {"a tanks table of the dealer's", "CREATE TABLE tanks (serial TEXT, gallons INT)",
       "cannot be set up: the database has a table \"tanks\" that is not a tank book's"},
      {"a view named entries", "CREATE VIEW entries AS SELECT 1 AS one",
       "cannot be set up: the database has a table \"entries\" that is not a tank book's"},
      {"a meta table of another program's", "CREATE TABLE meta (name TEXT, content TEXT)",
       "cannot be set up: the database has a table \"meta\" that is not a tank book's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string database;
    const std::string url = FreshDatabase(&database);
    server_->Execute(database, c.sql);
    // The names of everything in the schema, sorted so that the same content gives the same
    // string. Comparing it before and after shows any table or index that a refused setup left
    // behind.
    const std::string before = server_->Query(database, "SELECT string_agg(relname, ',' ORDER BY relname) FROM "
                                                        "pg_class WHERE relnamespace = 'public'::regnamespace");
    try {
      OpenPostgresBook(url);
      ADD_FAILURE() << "opened";
    } catch (const BookError& error) {
      // The whole message is compared, so nothing may follow the reason.
      EXPECT_EQ(std::string(error.what()), "Tank book \"" + url + "\" " + c.message);
    }
    EXPECT_EQ(server_->Query(database, "SELECT string_agg(relname, ',' ORDER BY relname) FROM "
                                       "pg_class WHERE relnamespace = 'public'::regnamespace"),
              before);
  }
  {
    SCOPED_TRACE("a newer book");
    std::string database;
    const std::string url = FreshDatabase(&database);
    OpenPostgresBook(url)->AddTank(Tank("Basement"));
    // One above the version this program knows is the smallest step that has to be refused.
    server_->Execute(database, "UPDATE meta SET value = '" + std::to_string(BookSchemaVersion + 1) +
                                   "' WHERE key = 'schema_version'");
    try {
      OpenPostgresBook(url);
      ADD_FAILURE() << "opened";
    } catch (const BookError& error) {
      EXPECT_NE(std::string(error.what()).find("Tank book \"" + url + "\" was written by a newer Kelvane 3"),
                std::string::npos)
          << error.what();
    }
    // The refusal must leave the version as it is. Setting it back to the program's own would make
    // the newer book look like an old one.
    EXPECT_EQ(server_->Query(database, "SELECT value FROM meta WHERE key = 'schema_version'"),
              std::to_string(BookSchemaVersion + 1));
    EXPECT_EQ(server_->Query(database, "SELECT string_agg(name, ',') FROM tanks"), "Basement");
  }
}

// Runs `work` in `count` child processes that start together once they are
// all forked; returns how many exited with status 0. A child leaves with
// _exit, so that the test program's server is stopped once, by the parent.
int RunTogether(int count, const std::function<int(int)>& work) {
  int start[2];
  // With no pipe no child is started. Callers expect `count` successes, so the 0 makes their test
  // fail.
  if (pipe(start) != 0) return 0;
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      // A pipe reports its end only when every copy of the writing side is closed, and fork gave
      // this child a copy. Kept open, it would leave the children waiting forever.
      close(start[1]);
      char go = 0;
      // Nothing is ever written to the pipe. The read blocks while a writing side is open anywhere
      // and returns 0 once the last one closes, which lets all the children go at about the same
      // moment.
      const bool started = read(start[0], &go, 1) == 0;  // the parent closes the pipe: go
      // Exit statuses: 2 if the start never came, 1 if `work` threw, otherwise what `work`
      // returned. An EXPECT that fails in a child is not seen by the parent, so `work` has to
      // report trouble by throwing or by its result.
      int status = 2;
      if (started) {
        // Nothing may be thrown past this point: in the child it would unwind into the parent's
        // copied test and run the rest of the program a second time.
        try {
          status = work(i);
        } catch (const std::exception& error) {
          fprintf(stderr, "child %d: %s\n", i, error.what());
          status = 1;
        }
      }
      _exit(status);
    }
    children.push_back(pid);
  }
  close(start[0]);
  // The starting signal, so it has to come after the loop that forks and before the one that
  // waits. Waiting first would never end, as the children would still be blocked in read.
  close(start[1]);
  int succeeded = 0;
  for (pid_t pid : children) {
    int status = 0;
    // Each child is waited for, so all their writes are done when RunTogether returns. One killed
    // by a signal has no exit status and does not count as a success.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++succeeded;
  }
  return succeeded;
}

TEST_F(PostgresBookTest, FourWritersAtOnceLoseNothing) {
  const std::string url = FreshDatabase();
  // This book is closed at the end of the statement, before any fork. A connection to the server
  // must not be shared between processes, so each child opens its own.
  const std::int64_t id = OpenPostgresBook(url)->AddTank(Tank("Basement")).id;
  constexpr int Writers = 4;
  constexpr int EntriesEach = 500;
  const int succeeded = RunTogether(Writers, [&](int writer) {
    const std::unique_ptr<Book> book = OpenPostgresBook(url);
    for (int i = 0; i < EntriesEach; ++i) {
      LogEntry entry = Reading(id, "2026-12-01", 30);
      // Tells who made the entry and when in its turn: "2-17" is the eighteenth entry of writer 2.
      // All the entries have the same date, so their order in the log rests on the order of making
      // alone.
      entry.ticket = std::to_string(writer) + "-" + std::to_string(i);
      book->AddEntry(entry);
    }
    return 0;
  });
  EXPECT_EQ(succeeded, Writers);
  const std::vector<LogEntry> log = OpenPostgresBook(url)->Log(id);
  // 4 times 500 is 2000. A lost entry makes the log shorter and a doubled one longer; the set
  // below could not show the second, since it keeps each ticket once.
  EXPECT_EQ(log.size(), static_cast<std::size_t>(Writers * EntriesEach));
  std::set<std::string> tickets;
  for (const LogEntry& entry : log) tickets.insert(entry.ticket);
  for (int writer = 0; writer < Writers; ++writer) {
    for (int i = 0; i < EntriesEach; ++i) {
      EXPECT_EQ(tickets.count(std::to_string(writer) + "-" + std::to_string(i)), 1u) << writer << "-" << i;
    }
  }
  // Each writer's entries of one day in the order it made them.
  std::vector<int> next(Writers, 0);
  for (const LogEntry& entry : log) {
    // Reads one digit only, so Writers must not go above 10.
    const int writer = entry.ticket[0] - '0';
    // The writers may be mixed in any way, and only each one's own count has to rise by one: 0-0,
    // 1-0, 0-1, 1-1 passes, while 0-1 before 0-0 does not.
    EXPECT_EQ(entry.ticket, std::to_string(writer) + "-" + std::to_string(next[writer]++));
  }
}

TEST_F(PostgresBookTest, ClientsOpeningANewDatabaseAtOnceBothSetItUp) {
  // Whether the clients really meet in the middle of the setup is a matter of timing, so it is
  // tried several times, each on a database without tables.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    const std::string url = FreshDatabase();
    const int succeeded = RunTogether(4, [&](int client) {
      // Adding a tank shows that the client got a book it can use, not merely that opening did not
      // throw. The names differ, so no client is refused for a name already taken.
      OpenPostgresBook(url)->AddTank(Tank("Tank " + std::to_string(client)));
      return 0;
    });
    EXPECT_EQ(succeeded, 4);
    std::vector<std::string> names = Names(OpenPostgresBook(url)->Tanks());
    // Which client gets in first is left open, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Tank 0", "Tank 1", "Tank 2", "Tank 3"}));
  }
}

}  // namespace
}  // namespace kelvane
