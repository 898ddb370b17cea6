// SPDX-License-Identifier: MIT
#include "book/sqlite_book.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "tests/book/support/book_values.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed after.
class SqliteBookTest : public ::testing::Test {
 protected:
  // The name sits in a writable array because mkdtemp replaces the six X's in place; a pointer to
  // a string literal would not do.
  void SetUp() override {
    char name[] = "/tmp/kelvane-book-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override {
    // Mounts go first: a folder with a file system mounted on it cannot be removed. MNT_DETACH
    // unhooks the mount even while a file in it is still open.
    for (const std::string& mount : mounts_) umount2(mount.c_str(), MNT_DETACH);
    std::error_code ignored;
    // Tests take write permission away from files and folders, and deleting a name needs write
    // permission on the folder holding it. The owner's bits are therefore put back from the top
    // down before remove_all, with errors going to `ignored`.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Without a trailing slash; Path() puts in the separator.
  std::string dir_;
  // Mount points made by MountTmpfs, for TearDown to detach.
  std::vector<std::string> mounts_;
};

// A file that cannot be opened reads as "", the same as an empty one.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Names only, not the contents of subfolders. Tests compare two listings to show that no file,
// such as SQLite's "-wal" and "-shm", was left beside a book. A set makes the order the folder is
// read in irrelevant.
std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

using test::Delivery;
using test::Reading;
using test::Tank;

// Keeps the order of `tanks`, so a comparison of names also checks the order of the list.
std::vector<std::string> Names(const std::vector<BookTank>& tanks) {
  std::vector<std::string> names;
  for (const BookTank& tank : tanks) names.push_back(tank.name);
  return names;
}

// The message of the error `work` throws, or "" when it throws none.
template <class Error, class Work>
std::string Refusal(Work&& work) {
  // Catches `Error` and types derived from it. An exception of another type passes through and
  // fails the test, so the type asked for is checked along with the message.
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
  // Opened without SQLITE_OPEN_CREATE, so a wrong path fails here instead of leaving a new empty
  // database behind.
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  std::string result;
  sqlite3_exec(
      db, sql.c_str(),
      [](void* out, int columns, char** values, char**) {
        auto& text = *static_cast<std::string*>(out);
        // Values are strung together across columns and rows alike: rows (1, NULL) and (2, x) give
        // "1|NULL|2|x". SQLite passes a null pointer for NULL, which must not reach std::string.
        for (int i = 0; i < columns; ++i) text += (text.empty() ? "" : "|") + std::string(values[i] ? values[i] : "NULL");
        return 0;
      },
      &result, nullptr);
  sqlite3_close(db);
  return result;
}

TEST_F(SqliteBookTest, KeepsTanksLogsAndDaysAcrossOpenings) {
  // Neither "sub" nor "folder" exists yet, so opening has to make both.
  const std::string path = Path("sub/folder/book.sqlite");
  std::int64_t basement = 0, elm = 0;
  {
    // This block closes the first book at its end, so what is checked afterwards was read from the
    // file and not kept in memory.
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
    // Entries are added out of date order on purpose: 01-04, then a delivery and a reading both on
    // 01-02. Read back, they come by date and, within a day, in the order they were made:
    // delivery, 7.75 reading, 22.5 reading.
    LogEntry reading = Reading(basement, "2027-01-04", 22.5);
    // Water is set on this entry alone of the four, so three rows hold NULL when they are counted
    // below.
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
    // Days are given newest first, and 01-02 comes again in the next call. The book must hold two
    // days, sorted by date, with the later value 33 in place of 31.5.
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
  // Exact comparison of doubles is sound here: SQLite keeps a REAL as an 8-byte floating-point
  // number, so 150.2 comes back bit for bit.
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

  // Removing the tank takes its three entries along; the single row left is the reading of 14 Elm
  // St.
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
  // Tanks are matched by id, not by name. B's row becomes "A" while A's row becomes "B", so
  // writing them must not trip over a name that is taken only until the other row is updated. C is
  // absent from the new list and goes, with its entry.
  auto book = OpenBook(Path("book.sqlite"));
  const BookTank a = book->AddTank(Tank("A"));
  const BookTank b = book->AddTank(Tank("B"));
  const BookTank c = book->AddTank(Tank("C"));
  // One entry on the tank to be dropped and one on a tank to be kept: afterwards the file must
  // hold exactly one, still under A's id although A is now named "B".
  book->AddEntry(Reading(c.id, "2027-01-01", 10));
  book->AddEntry(Reading(a.id, "2027-01-01", 11));
  BookTank renamedA = a, renamedB = b;
  renamedA.name = "B";
  renamedB.name = "A";
  renamedB.note = "swapped";
  const std::vector<BookTank> written = book->ReplaceList({Tank("New first"), renamedB, renamedA});
  // ListKept turns true through ReplaceList; adding tanks one by one leaves it false, as the test
  // before this one checks.
  EXPECT_TRUE(book->ListKept());
  ASSERT_EQ(written.size(), 3u);
  // The new tank gets its id in the returned list, which stands in the order given, so a caller
  // can match its own rows by position.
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
  // Read through a second opening while `book` is still open, so the order seen is the one in the
  // file.
  EXPECT_EQ(Names(OpenBook(Path("book.sqlite"))->Tanks()),
            (std::vector<std::string>{"New first", "A", "B", "Last"}));
}

TEST_F(SqliteBookTest, RefusesBadTanksAndEntriesNamingThem) {
  auto book = OpenBook(Path("book.sqlite"));
  const BookTank basement = book->AddTank(Tank("Basement"));
  const BookTank shed = book->AddTank(Tank("Shed"));
  BookTank renamed = shed;
  renamed.name = "Basement";
  // SQLite stores a NaN as NULL, so a check has to stop it before the write; otherwise the entry
  // would come back without its number.
  LogEntry notANumber = Reading(basement.id, "2027-01-01", std::nan(""));
  LogEntry badWater = Reading(basement.id, "2027-01-01", 3);
  // HUGE_VAL is infinity for a double. It is refused with the same "is not a number" wording as
  // NaN.
  badWater.water = HUGE_VAL;
  LogEntry badGallons = Delivery(basement.id, "2027-01-01", std::nan(""));
  // Each case has a label for the trace, the write to try and the whole expected message. In the
  // import case the first tank, "New", is acceptable and only the second clashes, so it also shows
  // that an import is taken whole or not at all.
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
    // What is wrong with a tank or an entry comes as EntryError; trouble with the file comes as
    // BookError in the tests further down.
    EXPECT_EQ(Refusal<EntryError>(c.work), c.message);
  }
  // Nothing of a refused write is in the book.
  EXPECT_EQ(Names(book->Tanks()), (std::vector<std::string>{"Basement", "Shed"}));
  // The refused ReplaceList must not have marked the list as kept either.
  EXPECT_FALSE(book->ListKept());
  EXPECT_TRUE(book->Log(basement.id).empty());
}

// Where a book is looked for when none is named.
TEST_F(SqliteBookTest, FindsTheDefaultLocation) {
  // getenv returns pointers into the environment, which setenv may change or invalidate. The
  // values are copied into `keep` at once; afterwards `saved` serves only to tell an unset
  // variable from a set one.
  const char* saved[] = {std::getenv("KELVANE_BOOK"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME")};
  const std::string keep[] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
  // The order of preference is KELVANE_BOOK, then XDG_DATA_HOME, then .local/share under HOME. An
  // empty KELVANE_BOOK counts as unset, and a relative XDG_DATA_HOME is passed over, so
  // "relative/data" leads to the folder under HOME.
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
  // A null value unsets the variable, while "" sets it to an empty string; the cases need both.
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
  // Points the default at the test's own folder, so that opening "" does not touch the book of
  // whoever runs the tests.
  setenv("XDG_DATA_HOME", dir_.c_str(), 1);
  // The temporary book is closed at the end of this statement, before the next one opens the same
  // file by its path.
  OpenBook("")->AddTank(Tank("Basement"));
  EXPECT_EQ(Names(OpenSqliteBook(Path("kelvane/book.sqlite"))->Tanks()), (std::vector<std::string>{"Basement"}));
  // The environment belongs to the whole process, so it is put back for the tests that follow. A
  // variable that was unset is unset again, not left empty.
  for (int i = 0; i < 3; ++i) set(i == 0 ? "KELVANE_BOOK" : i == 1 ? "XDG_DATA_HOME" : "HOME", saved[i] ? keep[i].c_str() : nullptr);
}


// A book of a few pages, closed, alone in its folder.
std::string MakeFilledBook(const std::string& path, int tanks = 40) {
  // The book closes on return. As the last connection to the file, it folds the WAL into it, so
  // the bytes of the one file are the whole book.
  auto book = OpenSqliteBook(path);
  for (int i = 0; i < tanks; ++i) {
    // The long descriptions give the file its size: 40 tanks of 300 characters are 12000 bytes of
    // text alone, enough for the damage tests to have pages to spoil.
    const BookTank tank = book->AddTank(Tank("Tank " + std::to_string(i), std::string(300, 'x')));
    book->AddEntry(Reading(tank.id, "2027-01-04", 10 + i));
  }
  return path;
}

// A file of SQLite's own, made by the test with `sql`.
void MakeDatabase(const std::string& path, const std::string& sql) {
  // Opens an existing file too, so it can also alter a book made earlier. The ASSERTs leave only
  // this function, not the test that called it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Root matters twice: mounting needs it, and folder permission bits do not hold it back, so a test
// of those has to run as another user.
bool IsRoot() { return geteuid() == 0; }

// Files that are not books, or books that cannot be read, named as the book:
// each refused with its name and what it is, the file left byte for byte as
// it was and nothing put beside it.
TEST_F(SqliteBookTest, RefusesWhatIsNotABookAndLeavesItAlone) {
  const std::string book = Bytes(MakeFilledBook(Path("real.sqlite")));
  // The overwriting below spares 4096 bytes at each end, so there must be more than 8192. In a
  // file under 4096 bytes the unsigned subtraction would wrap round.
  ASSERT_GT(book.size(), 8192u);
  std::string overwritten = book;
  // The header at the front stays valid and the length stays the same, so only the contents in
  // between are wrong. The bytes follow a fixed formula, which makes each run alike: at i = 4096
  // the value is 247.
  for (std::size_t i = 4096; i < overwritten.size() - 4096; ++i) overwritten[i] = static_cast<char>(i * 7919 % 251);
  // The cases separate "not SQLite" from "cut short": the first 10 bytes of a book still match the
  // start of SQLite's signature, while "SQLite format 2" differs from it in one digit. The picture
  // is built with a length of 16 because its bytes include zeros, where a plain literal would end.
  const struct {
    const char* name;
    std::string bytes;
    const char* message;  // after 'Tank book "PATH"'
  } cases[] = {
      {"an empty file", "", " is not a tank book: the file is empty"},
      {"a text file", "date,hdd\n2027-01-01,31.5\n", " is not a tank book: it is not an SQLite database"},
      {"a PNG picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(200, '\0'),
       " is not a tank book: it is not an SQLite database"},
      {"the start of a header", book.substr(0, 10), " is not a tank book: it is cut short (10 bytes)"},
      {"a header of something else", "SQLite format 2" + book.substr(15), " is not a tank book: it is not an SQLite database"},
      {"a header cut short", book.substr(0, 50), " is not a tank book: it is cut short (50 bytes)"},
      {"a book cut in half", book.substr(0, book.size() / 2), " is damaged: database disk image is malformed"},
      {"a book cut inside a page", book.substr(0, book.size() - 1000), " is damaged: "},
      {"its pages overwritten", overwritten, " is damaged: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(std::string(c.name) + ".sqlite");
    WriteBytes(path, c.bytes);
    // Taken after the case's file is written, so only what the opening adds or removes can make a
    // difference.
    const std::set<std::string> before = Listing(dir_);
    const std::string message = Refusal<BookError>([&] { OpenBook(path); });
    // Compares only as much as the expected text is long. Two cases end in "is damaged: " and
    // leave SQLite's own reason open, as it depends on which page it meets first.
    EXPECT_EQ(message.substr(0, std::min(message.size(), ("Tank book \"" + path + "\"" + c.message).size())),
              "Tank book \"" + path + "\"" + c.message);
    EXPECT_EQ(Bytes(path), c.bytes);
    EXPECT_EQ(Listing(dir_), before);
  }
}

TEST_F(SqliteBookTest, RefusesOtherProgramsDatabasesAndNewerBooksUnwritten) {
  // This database has a table called "tanks" as a book does, so a matching table name must not be
  // enough to pass for one.
  MakeDatabase(Path("other.sqlite"), "CREATE TABLE tanks (id INTEGER, name TEXT); INSERT INTO tanks VALUES (1, 'x');");
  // 305419896 is 0x12345678, the form in which the message shows it.
  MakeDatabase(Path("tagged.sqlite"), "PRAGMA application_id = 305419896; CREATE TABLE t (x);");
  // Merely reading a WAL database normally makes SQLite create files beside it; the listing below
  // shows that none are left.
  MakeDatabase(Path("wal.sqlite"), "PRAGMA journal_mode = WAL; CREATE TABLE t (x);");
  // A genuine book whose version is then raised to 2. It must be recognised as a book and refused
  // for its version, not taken for another program's file.
  MakeFilledBook(Path("newer.sqlite"), 3);
  MakeDatabase(Path("newer.sqlite"), "PRAGMA user_version = 2; CREATE TABLE colours (name TEXT);");
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"other.sqlite", " is not a tank book: it is another program's SQLite database"},
      {"tagged.sqlite", " is not a tank book: it is another program's SQLite database (application id 0x12345678)"},
      {"wal.sqlite", " is not a tank book: it is another program's SQLite database"},
      {"newer.sqlite", " was written by a newer Kelvane 3 (schema version 2; this one reads up to 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = Path(c.file);
    const std::string bytes = Bytes(path);
    const std::set<std::string> before = Listing(dir_);
    EXPECT_EQ(Refusal<BookError>([&] { OpenBook(path); }), "Tank book \"" + path + "\"" + c.message);
    EXPECT_EQ(Bytes(path), bytes);
    EXPECT_EQ(Listing(dir_), before);
  }
}

// A FIFO or a folder in the book's place: refused by name, without waiting
// for a writer at the other end of the FIFO.
TEST_F(SqliteBookTest, RefusesAFifoOrAFolderWithoutBlocking) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  ASSERT_TRUE(fs::create_directory(Path("folder")));
  EXPECT_EQ(Refusal<BookError>([&] { OpenBook(Path("fifo")); }),
            "Tank book \"" + Path("fifo") + "\" is not a tank book: it is a FIFO, not a regular file");
  EXPECT_EQ(Refusal<BookError>([&] { OpenBook(Path("folder")); }),
            "Tank book \"" + Path("folder") + "\" is not a tank book: it is a folder");
  // A regular file where the path needs a folder. The system's own reason, "Not a directory", is
  // passed on in the message.
  WriteBytes(Path("plain"), "x");
  EXPECT_EQ(Refusal<BookError>([&] { OpenBook(Path("plain/book.sqlite")); }),
            "Tank book \"" + Path("plain/book.sqlite") + "\" cannot be opened: Not a directory");
  EXPECT_EQ(Listing(dir_), (std::set<std::string>{"fifo", "folder", "plain"}));
}

// Every write of a read-only book refused, saying so; the reads all work.
void ExpectReadsButRefusesWrites(Book& book, const std::string& reason, const std::vector<std::string>& names) {
  EXPECT_TRUE(book.ReadOnly());
  EXPECT_EQ(Names(book.Tanks()), names);
  ASSERT_FALSE(names.empty());
  const std::int64_t first = book.Tanks().at(0).id;
  EXPECT_EQ(book.Log(first).size(), 1u);
  EXPECT_EQ(book.DegreeDays().size(), 1u);
  EXPECT_EQ(book.Export().tanks.size(), names.size());
  const std::string refused = "Tank book \"" + book.Location() + "\" cannot be written: " + reason;
  // Some of these would change little or nothing, such as an import of nothing or a tank updated
  // to what it already is. They are refused all the same, so being read-only does not depend on
  // the content. The order relies on the refusals: had RemoveTank gone through, RemoveEntry would
  // find no entry to name.
  const std::function<void()> writes[] = {
      [&] { book.AddTank(Tank("New")); },
      [&] { book.UpdateTank(book.Tanks().at(0)); },
      [&] { book.RemoveTank(first); },
      [&] { book.ReplaceList({}); },
      [&] { book.AddEntry(Reading(first, "2027-01-05", 3)); },
      [&] { book.RemoveEntry(book.Log(first).at(0).id); },
      [&] { book.AddDegreeDays({{ParseDate("2027-01-02", Date{}), 1}}); },
      [&] { book.Import({}); },
  };
  for (const auto& write : writes) EXPECT_EQ(Refusal<BookError>(write), refused);
}

// The small book the read-only, locking and schema tests start from: two tanks, one entry for the
// first, one degree day. It is closed on return, so the file can be copied, made read-only or
// opened by a child.
std::string MakeSmallBook(const std::string& path) {
  auto book = OpenSqliteBook(path);
  const BookTank tank = book->AddTank(Tank("Basement"));
  book->AddTank(Tank("Shed"));
  book->AddEntry(Reading(tank.id, "2027-01-04", 12));
  book->AddDegreeDays({{ParseDate("2027-01-01", Date{}), 30}});
  return path;
}

TEST_F(SqliteBookTest, ReadsAReadOnlyFile) {
  const std::string path = MakeSmallBook(Path("book.sqlite"));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  const std::string bytes = Bytes(path);
  {
    auto book = OpenBook(path);
    ExpectReadsButRefusesWrites(*book, "the file is read-only", {"Basement", "Shed"});
  }
  EXPECT_EQ(Bytes(path), bytes);
  EXPECT_EQ(Listing(dir_), (std::set<std::string>{"book.sqlite"}));

  // A book whose last writes wait in its WAL file (the writer was killed
  // before it folded them in): read with them.
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  // No book is open in this process at the fork, as the block above has closed it; an SQLite
  // connection must not be carried into a child.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto book = OpenBook(path);
    book->AddTank(Tank("Late"));
    // SIGKILL runs no destructor, so the connection is not closed and "Late" stays in the "-wal"
    // file.
    raise(SIGKILL);
  }
  int status = 0;
  // Waits until the writer is really gone, so that its locks are released and its files no longer
  // change.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Proves the situation the test is about; with an empty WAL the reading below would show
  // nothing.
  ASSERT_GT(fs::file_size(path + "-wal"), 0u);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ExpectReadsButRefusesWrites(*OpenBook(path), "the file is read-only", {"Basement", "Shed", "Late"});
}

// A tmpfs the test mounts inside its folder (as root only).
std::string MountTmpfs(const std::string& at, const char* options, std::vector<std::string>& mounts) {
  // Gives "" on success, else the reason, which callers use to skip the test. The mount point is
  // noted only once mounted, so TearDown detaches nothing that was not.
  fs::create_directory(at);
  if (mount("tmpfs", at.c_str(), "tmpfs", 0, options) != 0) return std::string("mount: ") + std::strerror(errno);
  mounts.push_back(at);
  return "";
}

TEST_F(SqliteBookTest, ReadsABookOnAReadOnlyFileSystem) {
  if (!IsRoot()) GTEST_SKIP() << "mounting a read-only tmpfs needs root";
  const std::string at = Path("ro");
  const std::string mounted = MountTmpfs(at, "size=4m", mounts_);
  // Root alone may not be enough, for instance in a container, so a failed mount skips the test
  // instead of failing it.
  if (!mounted.empty()) GTEST_SKIP() << "cannot mount a tmpfs here: " << mounted;
  const std::string path = MakeSmallBook(at + "/book.sqlite");
  // The book had to be made while the file system was writable. A remount changes the flags and
  // keeps the files.
  ASSERT_EQ(mount("tmpfs", at.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=4m"), 0) << std::strerror(errno);
  {
    auto book = OpenBook(path);
    ExpectReadsButRefusesWrites(*book, "the file system is read-only", {"Basement", "Shed"});
  }
  EXPECT_EQ(Listing(at), (std::set<std::string>{"book.sqlite"}));
}

// The result of `work` run in a child process as the user nobody: "" when
// all went well, else what went wrong.
std::string AsNobody(const std::function<std::string()>& work) {
  // Carries the result from the child to the parent, since a string changed in the child is not
  // seen outside it.
  int out[2];
  if (pipe(out) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    std::string result;
    // The group goes first: once the user is no longer root, setgid would be refused.
    if (setgid(65534) != 0 || setuid(65534) != 0) {
      result = "cannot become nobody";
    } else {
      // An exception must not leave the child's branch, or the copied test process would carry on
      // with the rest of the run. It is turned into text instead.
      try {
        result = work();
      } catch (const std::exception& e) {
        result = std::string("threw: ") + e.what();
      }
    }
    if (!result.empty() && write(out[1], result.data(), result.size()) < 0) _exit(2);
    // _exit skips destructors and exit handlers, so the child does not run the fixture's TearDown
    // and delete the folder the parent is still using.
    _exit(0);
  }
  // Without this the parent would hold a writing end itself, and the read loop would wait for an
  // end of file that cannot come.
  close(out[1]);
  std::string result;
  char buffer[512];
  // Read to the end before waitpid: a child with more to say than the pipe holds would otherwise
  // block in write while the parent waits for it to exit.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return result;
}

// A book its user may write in a folder they may not: SQLite cannot make
// the files it keeps beside a WAL book, so the book is read, not written.
TEST_F(SqliteBookTest, ReadsABookInAReadOnlyFolder) {
  const std::string folder = Path("shared");
  fs::create_directory(folder);
  const std::string path = MakeSmallBook(folder + "/book.sqlite");
  const std::string bytes = Bytes(path);
  // The file itself is writable by anyone, so the folder alone is what stands in the way.
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  // mkdtemp makes the folder with mode 0700, through which the other user could not reach the book
  // at all.
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  // Runs in a child when the tests run as root, where a failed EXPECT would be recorded in the
  // child's copy of the test state and lost. The failures are caught in `failures` and returned as
  // text, "" meaning none.
  const auto check = [&]() -> std::string {
    auto book = OpenBook(path);
    ::testing::TestPartResultArray failures;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(&failures);
      ExpectReadsButRefusesWrites(*book, "its folder \"" + folder + "\" is read-only", {"Basement", "Shed"});
    }
    std::string what;
    for (int i = 0; i < failures.size(); ++i) what += failures.GetTestPartResult(i).message() + std::string("\n");
    return what;
  };
  // An ordinary user is already held back by the folder's mode and can run the check directly.
  EXPECT_EQ(IsRoot() ? AsNobody(check) : check(), "");
  EXPECT_EQ(Bytes(path), bytes);
  EXPECT_EQ(Listing(folder), (std::set<std::string>{"book.sqlite"}));
}

// A full disk: the write that does not fit refused with SQLite's reason,
// the book as it was before it, and writable again once there is room.
TEST_F(SqliteBookTest, RefusesAWriteThatDoesNotFitAndKeepsTheBook) {
  if (!IsRoot()) GTEST_SKIP() << "mounting a small tmpfs to fill needs root";
  const std::string at = Path("small");
  const std::string mounted = MountTmpfs(at, "size=1m", mounts_);
  if (!mounted.empty()) GTEST_SKIP() << "cannot mount a tmpfs here: " << mounted;
  const std::string path = MakeSmallBook(at + "/book.sqlite");
  // Opened before the disk is filled, while there is still room for the files SQLite keeps beside
  // the book.
  auto book = OpenBook(path);
  {
    // Fill what is left of the file system.
    std::ofstream filler(at + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    // Flushing after each block brings a full disk to light at once. The failed write or flush
    // leaves the stream in a failed state, which ends the loop.
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  std::vector<std::string> added = {"Basement", "Shed"};
  std::string refusal;
  // The bound only keeps the loop from running on: 200 descriptions of 20000 characters come to
  // 4000000 bytes, well over the 1 MiB file system. A few may still fit, so each one accepted is
  // noted in `added` and must be there later.
  for (int i = 0; i < 200 && refusal.empty(); ++i) {
    const std::string name = "Tank " + std::to_string(i);
    refusal = Refusal<BookError>([&] { book->AddTank(Tank(name, std::string(20000, 'd'))); });
    if (refusal.empty()) added.push_back(name);
  }
  EXPECT_EQ(refusal, "Tank book \"" + path + "\": database or disk is full");
  EXPECT_EQ(Names(book->Tanks()), added);
  // The book is closed while the disk is still full, and only then is room made, so the closing
  // too must leave the file sound.
  book.reset();
  fs::remove(at + "/filler");
  EXPECT_EQ(Query(path, "PRAGMA integrity_check"), "ok");
  // A fresh opening after there is room again: the accepted tanks are there and the book takes
  // writes.
  book = OpenBook(path);
  EXPECT_EQ(Names(book->Tanks()), added);
  book->AddTank(Tank("After"));
  added.push_back("After");
  EXPECT_EQ(Names(OpenBook(path)->Tanks()), added);
}

// Writers in processes of their own, each entry its own transaction.
TEST_F(SqliteBookTest, FourWritersAtOnceLoseNothing) {
  const std::string path = Path("book.sqlite");
  // The temporary book is closed before the forks, so each child opens a connection of its own and
  // none is shared.
  const std::int64_t tank = OpenBook(path)->AddTank(Tank("Basement")).id;
  constexpr int Writers = 4, Entries = 500;
  std::vector<pid_t> children;
  for (int w = 0; w < Writers; ++w) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        auto book = OpenBook(path);
        // Each stick names its writer and its turn: entry 37 of writer 2 is 2037. The values stay
        // distinct as long as Entries is at most 1000.
        for (int i = 0; i < Entries; ++i) book->AddEntry(Reading(tank, "2027-01-04", w * 1000 + i));
      } catch (const std::exception& e) {
        std::fprintf(stderr, "writer %d: %s\n", w, e.what());
        // Leaves without returning into the test code; the parent learns of the failure from the
        // exit status.
        _exit(1);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // The order between writers is not fixed, so the sticks are compared as sets. They are whole
  // numbers, which a double holds exactly.
  std::set<double> sticks;
  for (const LogEntry& entry : OpenBook(path)->Log(tank)) sticks.insert(entry.stick);
  std::set<double> expected;
  for (int w = 0; w < Writers; ++w)
    for (int i = 0; i < Entries; ++i) expected.insert(w * 1000 + i);
  EXPECT_EQ(sticks, expected);
  EXPECT_EQ(Query(path, "PRAGMA integrity_check"), "ok");
}

// A write that comes while another program writes waits for it to end.
TEST_F(SqliteBookTest, AWriteWaitsForAnotherProgramsWrite) {
  const std::string path = MakeSmallBook(Path("book.sqlite"));
  // Tells the parent when the lock is held. Without it the parent might write before the child has
  // begun, and the test would pass without any waiting.
  int held[2];
  ASSERT_EQ(pipe(held), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // BEGIN IMMEDIATE takes the write lock at once instead of at the first change. The UPDATE sets
    // each value to itself, so the book's content stays the same.
    const bool locked = sqlite3_exec(db, "BEGIN IMMEDIATE; UPDATE meta SET value = value;", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (write(held[1], locked ? "y" : "n", 1) != 1) _exit(1);
    // Holds the lock for 1.5 seconds, long enough for the parent's AddTank to run into it.
    usleep(1500 * 1000);
    _exit(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
  }
  // With its own writing end closed, the parent reads an end of file if the child dies early,
  // instead of waiting without end.
  close(held[1]);
  char locked = 0;
  ASSERT_EQ(read(held[0], &locked, 1), 1);
  ASSERT_EQ(locked, 'y');
  auto book = OpenBook(path);
  // An empty refusal means that the write waited for the lock and then went through, rather than
  // failing with "database is locked".
  EXPECT_EQ(Refusal<BookError>([&] { book->AddTank(Tank("While another writes")); }), "");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The child's COMMIT has to succeed as well; the waiting writer must not have cost it its
  // transaction.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Names(OpenBook(path)->Tanks()), (std::vector<std::string>{"Basement", "Shed", "While another writes"}));
}

// Programs that open a book not yet made at the same moment share one book.
TEST_F(SqliteBookTest, ProgramsMakingTheBookAtOnceShareIt) {
  const std::string path = Path("new/book.sqlite");
  constexpr int Programs = 6;
  // A starting gate: nothing is written to it. The children block in read until the last writing
  // end is closed, and then all see the end of file together.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < Programs; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A child that kept its copy of the writing end would wait for itself, and hold back the
      // others too.
      close(gate[1]);
      char c;
      while (read(gate[0], &c, 1) > 0) {
      }
      try {
        OpenBook(path)->AddTank(Tank("Program " + std::to_string(p)));
      } catch (const std::exception& e) {
        std::fprintf(stderr, "program %d: %s\n", p, e.what());
        _exit(1);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  close(gate[0]);
  close(gate[1]);  // all go
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::vector<std::string> names = Names(OpenBook(path)->Tanks());
  // The programs add their tanks in whatever order they get the lock, so the names are sorted. The
  // expected list is in text order only while the numbers have one digit: "Program 10" would come
  // before "Program 2".
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected;
  for (int p = 0; p < Programs; ++p) expected.push_back("Program " + std::to_string(p));
  EXPECT_EQ(names, expected);
  // The last program to close the book removes SQLite's files beside it, so the book alone
  // remains.
  EXPECT_EQ(Listing(Path("new")), (std::set<std::string>{"book.sqlite"}));
}

// A writer killed at some point of its loop: the book opens, is sound and
// holds every entry whose call had returned.
TEST_F(SqliteBookTest, AWriterKilledMidWriteLosesNoReportedEntry) {
  const std::string path = Path("book.sqlite");
  const std::int64_t tank = OpenBook(path)->AddTank(Tank("Basement")).id;
  // Grows over all three rounds, as the same book is used again: an entry reported in the first
  // must survive the later kills too.
  std::set<std::int64_t> reported;
  std::size_t kills = 0;
  for (const int killAfter : {1, 37, 250}) {
    SCOPED_TRACE(killAfter);
    int ids[2];
    ASSERT_EQ(pipe(ids), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ids[0]);
      try {
        auto book = OpenBook(path);
        for (int i = 0;; ++i) {
          LogEntry entry = Reading(tank, "2027-01-04", i);
          // Tickets grow from empty to 2999 characters and start over, so that a kill can fall on
          // writes of different sizes.
          entry.ticket = std::string(i % 3000, 't');  // entries of many sizes, some over a page
          // The id goes into the pipe only after AddEntry has returned, so an id the parent reads
          // stands for an entry the book has promised to keep.
          const std::int64_t id = book->AddEntry(entry).id;
          if (write(ids[1], &id, sizeof id) != sizeof id) _exit(1);
        }
      } catch (...) {
        _exit(1);
      }
    }
    // Leaves the child as the only holder of the writing end, so its death ends the read loop
    // below.
    close(ids[1]);
    std::int64_t id = 0;
    int got = 0;
    // Goes on reading after the kill: the writer may be ahead of the parent, and ids still in the
    // pipe are reported entries as well. The count is compared with ==, so the signal is sent
    // once.
    while (read(ids[0], &id, sizeof id) == sizeof id) {
      reported.insert(id);
      if (++got == killAfter) kill(child, SIGKILL);
    }
    close(ids[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Shows that the writer died of the signal and did not stop earlier with an error of its own,
    // which would have ended it with exit status 1.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(Query(path, "PRAGMA integrity_check"), "ok");
    std::set<std::int64_t> stored;
    for (const LogEntry& entry : OpenBook(path)->Log(tank)) stored.insert(entry.id);
    for (const std::int64_t r : reported) EXPECT_TRUE(stored.contains(r)) << "entry " << r << " lost";
    // At most the entry being written when each kill came is there unreported.
    ++kills;
    // A kill can fall between the commit and the write of the id, leaving one stored entry
    // unreported. This may happen once a round, so after the third kill up to three more entries
    // than reported are allowed.
    EXPECT_LE(stored.size(), reported.size() + kills);
  }
}

// Version 0: a file of ours with no tables yet. Opening it writable runs
// the steps to the present version.
TEST_F(SqliteBookTest, BringsAVersionZeroBookForward) {
  const std::string path = Path("old.sqlite");
  // The file carries the book's application id, which tells it from another program's database,
  // and making and dropping a table leaves it without any.
  MakeDatabase(path, "PRAGMA application_id = " + std::to_string(SqliteBookApplicationId) +
                         "; CREATE TABLE scratch (x); DROP TABLE scratch;");
  ASSERT_EQ(Query(path, "PRAGMA user_version"), "0");
  {
    auto book = OpenBook(path);
    book->AddTank(Tank("Basement"));
  }
  EXPECT_EQ(Query(path, "PRAGMA user_version"), "1");
  // WAL mode is recorded in the file, so the test's own connection sees what the opening has set.
  EXPECT_EQ(Query(path, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(Names(OpenBook(path)->Tanks()), (std::vector<std::string>{"Basement"}));
}

// The step list at work on a book with data: a step to a version 2 the test
// makes up, a step that fails half-way, and an older book that cannot be
// written.
TEST_F(SqliteBookTest, MigratesForwardInOneTransaction) {
  // The real steps with one more at the end. The 1 is the version the step starts from, so it
  // takes the book from 1 to 2.
  std::vector<SchemaStep> two = SqliteBookSchema();
  two.push_back({1, "ALTER TABLE tanks ADD COLUMN colour TEXT NOT NULL DEFAULT 'red';"
                    "UPDATE tanks SET colour = 'blue' WHERE name = 'Shed';"});
  // The first statement succeeds and the second fails, so the new column has to be taken back
  // along with the rest of the step.
  std::vector<SchemaStep> failing = SqliteBookSchema();
  failing.push_back({1, "ALTER TABLE tanks ADD COLUMN colour TEXT; INSERT INTO nowhere VALUES (1);"});

  const std::string path = MakeSmallBook(Path("book.sqlite"));
  const std::string bytes = Bytes(path);
  EXPECT_EQ(Refusal<BookError>([&] { OpenSqliteBookWithSchema(path, failing); }),
            "Tank book \"" + path + "\": no such table: nowhere");
  EXPECT_EQ(Bytes(path), bytes);
  EXPECT_EQ(Query(path, "PRAGMA user_version"), "1");
  // The version alone would not show a half-done step; the column itself must be gone too.
  EXPECT_EQ(Query(path, "SELECT count(*) FROM pragma_table_info('tanks') WHERE name = 'colour'"), "0");

  // A book that needs a step cannot be opened just for reading: the step would have to write, so
  // the opening is refused with both reasons.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(Refusal<BookError>([&] { OpenSqliteBookWithSchema(path, two); }),
            "Tank book \"" + path + "\" is of an older schema (version 1) and cannot be brought up to date: "
            "the file is read-only");
  EXPECT_EQ(Bytes(path), bytes);
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);

  {
    auto book = OpenSqliteBookWithSchema(path, two);
    EXPECT_EQ(Names(book->Tanks()), (std::vector<std::string>{"Basement", "Shed"}));
    EXPECT_EQ(book->Log(book->Tanks()[0].id).size(), 1u);
    // Added by code that knows nothing of the colour, so the row takes the column's default.
    book->AddTank(Tank("Garage"));
  }
  EXPECT_EQ(Query(path, "PRAGMA user_version"), "2");
  // In list order: Basement has the default red, Shed was set to blue by the step, and Garage got
  // red on being added.
  EXPECT_EQ(Query(path, "SELECT group_concat(colour, ',') FROM (SELECT colour FROM tanks ORDER BY position)"),
            "red,blue,red");
  // This program's own steps end at version 1: it refuses the book now, unwritten.
  const std::string migrated = Bytes(path);
  EXPECT_EQ(Refusal<BookError>([&] { OpenBook(path); }),
            "Tank book \"" + path + "\" was written by a newer Kelvane 3 (schema version 2; this one reads up to 1)");
  EXPECT_EQ(Bytes(path), migrated);
}

TEST_F(SqliteBookTest, KeepsTheSchemaItsReadersRelyOn) {
  const std::string path = MakeSmallBook(Path("book.sqlite"));
  // These values are part of the file format: other programs, and books already written, depend on
  // them.
  EXPECT_EQ(Query(path, "PRAGMA application_id"), std::to_string(SqliteBookApplicationId));
  EXPECT_EQ(Query(path, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(Query(path, "SELECT value FROM meta WHERE key = 'format'"), "kelvane tank book");
  // The log is read through its index, never by a scan of every entry.
  const std::string plan = Query(path, "EXPLAIN QUERY PLAN SELECT id, tank_id, date, kind, stick, water, temperature, gallons, "
            "before_stick, after_stick, ticket FROM entries WHERE tank_id = 1 ORDER BY date, id");
  // The plan names the index only if SQLite uses it to find the tank's rows.
  EXPECT_NE(plan.find("INDEX entries_by_tank"), std::string::npos) << plan;
  // SQLite reports a temporary B-tree when it has to sort the rows itself. Its absence means that
  // the index already yields them by date and id, so the ORDER BY costs no extra step.
  EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
}

}  // namespace
}  // namespace kelvane
