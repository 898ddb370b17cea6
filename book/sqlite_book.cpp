// SPDX-License-Identifier: MIT
#include "book/sqlite_book.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string_view>
#include <utility>

#include "book/sqlite_schema.h"
#include "book/storable.h"

namespace kelvane {

namespace {

// How long a write waits for another program's write to end before it gives up.
constexpr int BusyTimeoutMs = 10000;

// The schema of a new book, run by Migrate. The CHECKs on stick and gallons compare two truth
// values, so a reading without a stick is refused, and so is a delivery with one. Dates are
// ten-character text, which lets ORDER BY date sort them by day as long as they are written year
// first. ON DELETE CASCADE works only on a connection with foreign_keys on, which Connect sees to.
constexpr const char* Version1 = R"sql(
CREATE TABLE meta (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
) WITHOUT ROWID;
INSERT INTO meta (key, value) VALUES ('format', 'kelvane tank book'), ('list_kept', '0');

CREATE TABLE tanks (
  id INTEGER PRIMARY KEY,
  position INTEGER NOT NULL,
  name TEXT NOT NULL UNIQUE CHECK (name <> ''),
  description TEXT NOT NULL,
  table_csv TEXT NOT NULL DEFAULT '',
  fill_limit TEXT NOT NULL DEFAULT '',
  reorder TEXT NOT NULL DEFAULT '',
  note TEXT NOT NULL DEFAULT ''
);
CREATE INDEX tanks_by_position ON tanks (position, id);

CREATE TABLE entries (
  id INTEGER PRIMARY KEY,
  tank_id INTEGER NOT NULL REFERENCES tanks (id) ON DELETE CASCADE,
  date TEXT NOT NULL CHECK (length(date) = 10),
  kind TEXT NOT NULL CHECK (kind IN ('reading', 'delivery')),
  stick REAL CHECK ((kind = 'reading') = (stick IS NOT NULL)),
  water REAL,
  temperature REAL,
  gallons REAL CHECK ((kind = 'delivery') = (gallons IS NOT NULL)),
  before_stick REAL,
  after_stick REAL,
  ticket TEXT NOT NULL DEFAULT ''
);
CREATE INDEX entries_by_tank ON entries (tank_id, date, id);

CREATE TABLE degree_days (
  date TEXT PRIMARY KEY CHECK (length(date) = 10),
  hdd REAL NOT NULL
) WITHOUT ROWID;
)sql";

std::string Named(const std::string& path) { return "Tank book \"" + path + "\""; }

std::string SystemError(int error) { return std::strerror(error); }

// A bare file name has an empty parent path, which the file calls below would refuse, so it
// becomes ".": "tank.db" gives "." and "/data/tank.db" gives "/data".
std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

// A path as the file name of an SQLite URI ("file:" + it): the characters
// the URI form gives a meaning to are escaped.
std::string UriPath(const std::string& path) {
  std::string uri;
  for (const unsigned char c : path) {
    // The loop variable is unsigned so that bytes of 0x80 and above pass the last test instead of
    // turning negative. A space (0x20) stays as it is; "50%?.db" becomes "file:50%25%3F.db". The
    // buffer holds the percent sign, two hex digits and the closing zero.
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    } else {
      uri += static_cast<char>(c);
    }
  }
  return "file:" + uri;
}

// Called once S_ISREG has failed, so the last line covers whatever kind the tests before it leave
// over. Symbolic links don't turn up here, because stat and fstat report the file a link leads to.
std::string KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
  return "it is not a regular file";
}

// SQLite stores the integers of its file header high byte first, whatever the machine. Each byte
// is widened before the shift, so a high first byte cannot run into the sign bit of an int. The
// bytes 0, 0, 1, 2 give 258.
std::uint32_t BigEndian32(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// Refuses, by reading its first bytes with the plain file API, a file that is
// not one of our books: nothing is written to a file before it is known to be
// ours, not even the lock and WAL files SQLite would put beside it.
void CheckIsOurs(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0)
    throw BookError(Named(path) + " cannot be opened: " + SystemError(errno));
  if (!S_ISREG(st.st_mode)) throw BookError(Named(path) + " is not a tank book: " + KindOfFile(st.st_mode));
  // O_NONBLOCK: a FIFO put in the file's place since the stat must not hang us.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw BookError(Named(path) + " cannot be opened: " + SystemError(errno));
  unsigned char header[100];
  std::size_t got = 0;
  int readError = 0;
  // Asks the open descriptor rather than the path, so the answer is about the very file that is
  // then read, even if the name was given to another file after the stat above.
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // One read may return fewer bytes than asked for, so the loop goes on until the header is full,
  // the file ends (0) or an error comes. A read cut off by a signal is tried again.
  while (regular && got < sizeof header) {
    const ssize_t n = read(fd, header + got, sizeof header - got);
    if (n < 0 && errno == EINTR) continue;
    // Kept aside because the close below may overwrite errno before the message is made.
    if (n < 0) readError = errno;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  if (!regular) throw BookError(Named(path) + " is not a tank book: " + KindOfFile(st.st_mode));
  if (readError != 0) throw BookError(Named(path) + " cannot be read: " + SystemError(readError));
  // The length is given because the signature ends in a zero byte that counts as part of it;
  // without it the view would stop at 15 characters.
  const std::string_view magic("SQLite format 3\0", 16);
  const std::string_view start(reinterpret_cast<const char*>(header), got);
  if (got == 0) throw BookError(Named(path) + " is not a tank book: the file is empty");
  // A short file that agrees with the signature as far as it goes gets past this test and is
  // reported below as cut short: the 6 bytes "SQLite" are a cut-off book, while "hello" is no
  // SQLite database.
  if (!magic.starts_with(start.substr(0, magic.size())) || (got >= magic.size() && start.substr(0, 16) != magic))
    throw BookError(Named(path) + " is not a tank book: it is not an SQLite database");
  if (got < sizeof header)
    throw BookError(Named(path) + " is not a tank book: it is cut short (" + std::to_string(got) +
                    " bytes)");
  // The application id sits at byte 68 of SQLite's header, within the 100 bytes read. MakeBook
  // sets it, so a book made here passes this test.
  const std::uint32_t applicationId = BigEndian32(header + 68);
  if (applicationId != SqliteBookApplicationId) {
    char id[16];
    std::snprintf(id, sizeof id, "0x%08X", applicationId);
    throw BookError(Named(path) + " is not a tank book: it is another program's SQLite database" +
                    (applicationId != 0 ? " (application id " + std::string(id) + ")" : std::string()));
  }
}

// Why a book at `path` cannot be written, if it cannot.
struct ReadOnlyBook {
  std::string reason;
  // The file itself cannot be written (its mode, its file system), so no
  // program is writing it now.
  bool fileFixed = false;
};

// The tests run from the widest cause to the narrowest, and the first that holds gives the reason
// shown to the user. No value means the book can be written. Connect uses fileFixed to choose how
// to open a read-only book.
std::optional<ReadOnlyBook> WhyReadOnly(const std::string& path) {
  struct statvfs fs {};
  if (statvfs(path.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0)
    return ReadOnlyBook{"the file system is read-only", true};
  struct stat st {};
  // A file without write permission is read-only for the superuser too: its
  // owner made it so on purpose.
  if (stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) return ReadOnlyBook{"the file is read-only", true};
  // This refusal concerns the user running this program. Another user's program may still be
  // writing the file, so fileFixed stays false here and for the folder below.
  if (access(path.c_str(), W_OK) != 0) return ReadOnlyBook{"the file is read-only (" + SystemError(errno) + ")"};
  // SQLite writes beside the book (its -wal and -shm files).
  const std::string folder = FolderOf(path);
  if (access(folder.c_str(), W_OK) != 0) return ReadOnlyBook{"its folder \"" + folder + "\" is read-only"};
  return std::nullopt;
}

// One prepared statement.
class Statement {
 public:
  // Keeps a reference to `where`, so the string must outlive the statement; callers pass the
  // book's path_ or their own path parameter. If preparing fails the destructor does not run, but
  // SQLite has then left stmt_ null and there is nothing to finalize.
  Statement(sqlite3* db, const std::string& where, const char* sql) : db_(db), where_(where) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail();
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // The Bind calls return the statement so they can be chained. Parameters are numbered from 1,
  // the columns read further down from 0.
  Statement& Bind(int index, std::int64_t value) { return Check(sqlite3_bind_int64(stmt_, index, value)); }
  Statement& Bind(int index, double value) { return Check(sqlite3_bind_double(stmt_, index, value)); }
  Statement& Bind(int index, const std::optional<double>& value) {
    return value ? Bind(index, *value) : Check(sqlite3_bind_null(stmt_, index));
  }
  // SQLITE_TRANSIENT makes SQLite copy the text during the call, so a temporary such as the result
  // of FormatDate may be gone by the time the statement steps.
  Statement& Bind(int index, const std::string& value) {
    return Check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                                   SQLITE_TRANSIENT));
  }
  Statement& BindNull(int index) { return Check(sqlite3_bind_null(stmt_, index)); }

  // True with a row to read, false when done.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail();
  }
  // For statements whose rows, if any, are of no interest: steps to the end, with failures thrown
  // by Step.
  void Run() {
    while (Step()) {
    }
  }
  // Makes the statement ready for another round of a loop; SQLite refuses new bindings on one that
  // has been stepped and not reset. The result of the reset is ignored because it only repeats an
  // error that Step has already thrown.
  Statement& Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return *this;
  }

  bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  double Double(int column) const { return sqlite3_column_double(stmt_, column); }
  std::optional<double> OptionalDouble(int column) const {
    return IsNull(column) ? std::nullopt : std::optional<double>(Double(column));
  }
  // The text is fetched before its byte count, since fetching may convert the value and change its
  // length. The count keeps text with zero bytes whole, and NULL reads as an empty string.
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                           : std::string();
  }

 private:
  Statement& Check(int rc) {
    if (rc != SQLITE_OK) Fail();
    return *this;
  }
  [[noreturn]] void Fail() const;

  // Borrowed: the connection must stay open while the statement lives. Methods keep statements as
  // locals, so they are finalized before the book closes its connection.
  sqlite3* db_;
  const std::string& where_;
  sqlite3_stmt* stmt_ = nullptr;
};

// An SQLite failure as the user reads it: the book named, SQLite's reason.
[[noreturn]] void ThrowSqlite(sqlite3* db, const std::string& path) {
  // Connections are opened with extended result codes, and the low byte is the primary code.
  // SQLITE_CORRUPT_INDEX, 779, becomes 11, SQLITE_CORRUPT, so the finer kinds of damage are
  // recognised too.
  const int code = sqlite3_errcode(db) & 0xff;
  const std::string message = sqlite3_errmsg(db);
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) throw BookError(Named(path) + " is damaged: " + message);
  throw BookError(Named(path) + ": " + message);
}

// Defined here rather than in the class because it needs ThrowSqlite, which comes after the class.
void Statement::Fail() const { ThrowSqlite(db_, where_); }

void Exec(sqlite3* db, const std::string& path, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ThrowSqlite(db, path);
}

// SQLite ends the transaction by itself on some errors, and a ROLLBACK would then fail, so
// autocommit is asked first. The result is ignored: callers are already passing on the exception
// that matters.
void RollBack(sqlite3* db) {
  if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

// `name` is what SQLite opens, a passing file or a URI where the caller needs one; `path` is the
// book's own name and appears in the messages.
Database OpenDatabase(const std::string& path, const std::string& name, int flags) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_EXRESCODE, nullptr);
  // SQLite usually hands back a handle even when opening fails, so it is owned before rc is looked
  // at and the throws below close it. It is null only when there was no memory for one, and then
  // the message must come from the code alone.
  Database owned(db);
  if (rc != SQLITE_OK) {
    if (db == nullptr) throw BookError(Named(path) + ": " + sqlite3_errstr(rc));
    ThrowSqlite(db, path);
  }
  sqlite3_busy_timeout(db, BusyTimeoutMs);
  return owned;
}

// The result code of the first read of a connection's book.
int FirstRead(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  return rc == SQLITE_ROW ? SQLITE_OK : rc;
}

int PragmaInt(sqlite3* db, const std::string& path, const char* pragma) {
  Statement statement(db, path, pragma);
  return statement.Step() ? static_cast<int>(statement.Int(0)) : 0;
}

std::string PragmaText(sqlite3* db, const std::string& path, const char* pragma) {
  Statement statement(db, path, pragma);
  return statement.Step() ? statement.Text(0) : std::string();
}

// The first fault SQLite's quick check finds in a book, or "" for none.
std::string FirstFault(sqlite3* db, const std::string& path) {
  Statement check(db, path, "PRAGMA quick_check(1)");
  // The argument 1 stops the check at its first fault, so one row is enough: "ok" or a description
  // that may run over several lines.
  std::string fault = check.Step() ? check.Text(0) : std::string();
  if (fault == "ok") return "";
  // "*** in database main ***\nOn tree page 5 cell 3: ...": the fault's own line.
  if (const auto end = fault.find('\n'); fault.starts_with("***") && end != std::string::npos) fault.erase(0, end + 1);
  return fault.substr(0, fault.find('\n'));
}

// Runs the steps from `version` on, inside the caller's transaction.
void Migrate(sqlite3* db, const std::string& path, const std::vector<SchemaStep>& steps, int version) {
  // A version of n means the first n steps have been run, so the next has index n. With three
  // steps and version 1, steps[1] and steps[2] run and user_version becomes 3. That number is part
  // of the transaction, so a rollback undoes it along with the steps.
  for (std::size_t i = static_cast<std::size_t>(version); i < steps.size(); ++i)
    Exec(db, path, steps[i].sql);
  Exec(db, path, "PRAGMA user_version = " + std::to_string(steps.size()));
}

// The empty suffix stands for the file itself. Files that are not there make unlink fail, which is
// ignored.
void RemoveBeside(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) unlink((path + suffix).c_str());
}

// Makes a new, empty book at `path`, with its folder. The book is built whole
// under a passing name and then linked into place, so another program never
// sees a half-made book, and two programs making the same book at once end
// up sharing the one that came first.
void MakeBook(const std::string& path, const std::vector<SchemaStep>& steps) {
  const std::string folder = FolderOf(path);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw BookError(Named(path) + " cannot be made: folder \"" + folder + "\": " + error.message());

  std::random_device random;
  // The passing file lies in the book's own folder, because a rename or a hard link cannot cross
  // file systems. The process id and a random number keep programs apart, and O_EXCL below refuses
  // a name already in use.
  const std::string passing = path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(random());
  const int fd = open(passing.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw BookError(Named(path) + " cannot be made: " + SystemError(errno));
  close(fd);
  try {
    Database db = OpenDatabase(path, passing, SQLITE_OPEN_READWRITE);
    Exec(db.get(), path, "PRAGMA synchronous = FULL");
    Exec(db.get(), path, "PRAGMA application_id = " + std::to_string(SqliteBookApplicationId));
    Exec(db.get(), path, "BEGIN IMMEDIATE");
    try {
      Migrate(db.get(), path, steps, 0);
      Exec(db.get(), path, "COMMIT");
    } catch (...) {
      RollBack(db.get());
      throw;
    }
    if (PragmaText(db.get(), path, "PRAGMA journal_mode = WAL") != "wal")
      throw BookError(Named(path) + " cannot be made: SQLite cannot keep it in WAL mode");
    db.reset();  // the last connection folds the WAL into the file and removes it
  } catch (...) {
    // The connection was closed as the exception left the try block, so SQLite no longer holds the
    // files removed here.
    RemoveBeside(passing);
    throw;
  }
  // Unlike a plain rename, this fails with EEXIST when the book already exists, so it cannot
  // replace another program's book. Where the kernel or file system lacks the flag, a hard link
  // gives the same refusal.
  int linked = renameat2(AT_FDCWD, passing.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
  if (linked != 0 && (errno == EINVAL || errno == ENOSYS)) linked = link(passing.c_str(), path.c_str());
  const int linkError = errno;
  // After a link this drops the second name, and after a failure the unused file. After a rename
  // the name is already gone and the call does nothing. errno was saved above because this call
  // may change it.
  unlink(passing.c_str());
  // EEXIST counts as success: another program made the book first, and the caller goes on to check
  // and open that one.
  if (linked != 0 && linkError != EEXIST)
    throw BookError(Named(path) + " cannot be made: " + SystemError(linkError));
  // Syncing the folder puts the new name itself on disk, so the book can still be found after a
  // power cut. A folder that cannot be opened is passed over.
  if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

const char* KindText(EntryKind kind) { return kind == EntryKind::Delivery ? "delivery" : "reading"; }


// A book over one connection that lives as long as the object. Changes go through Write, which
// refuses them on a read-only book and makes each one whole; the private helpers below it expect
// to run inside that transaction. Reads query directly, and Export groups them under one
// transaction of its own.
class SqliteBook final : public Book {
 public:
  // The order matters: Connect picks its way of opening by readOnly_, and CheckAndMigrate needs
  // the open connection. If either throws, db_ still closes what was opened.
  SqliteBook(const std::string& path, const std::vector<SchemaStep>& steps) : path_(path) {
    readOnly_ = WhyReadOnly(path_);
    Connect();
    CheckAndMigrate(steps);
  }

  std::string Location() const override { return path_; }
  bool ReadOnly() const override { return readOnly_.has_value(); }

  std::vector<BookTank> Tanks() override {
    Statement select(db(), path_,
                     "SELECT id, name, description, table_csv, fill_limit, reorder, note "
                     "FROM tanks ORDER BY position, id");
    std::vector<BookTank> tanks;
    while (select.Step()) {
      tanks.push_back({select.Int(0), select.Text(1), select.Text(2), select.Text(3), select.Text(4),
                       select.Text(5), select.Text(6)});
    }
    return tanks;
  }

  BookTank AddTank(const BookTank& tank) override {
    // The place is worked out inside the write transaction, so two programs adding tanks at once
    // cannot get the same one.
    return Write([&] { return InsertTank(tank, NextPosition()); });
  }

  void UpdateTank(const BookTank& tank) override {
    Write([&] {
      RequireTankName(tank.name);
      RequireTank(tank.id);
      // The tank's own id is left out of the search, so it can be saved with its name unchanged.
      RequireNameFree(tank.name, tank.id);
      StoreTank(tank, std::nullopt);
      // Write keeps the result of its work in a variable, which cannot be void, so work with
      // nothing to give back returns a 0 that is ignored.
      return 0;
    });
  }

  void RemoveTank(std::int64_t id) override {
    Write([&] {
      RequireTank(id);
      // The tank's entries go with it through the ON DELETE CASCADE of the entries table.
      Statement remove(db(), path_, "DELETE FROM tanks WHERE id = ?");
      remove.Bind(1, id).Run();
      return 0;
    });
  }

  bool ListKept() override {
    Statement select(db(), path_, "SELECT value FROM meta WHERE key = 'list_kept'");
    return select.Step() && select.Text(0) == "1";
  }

  std::vector<BookTank> ReplaceList(const std::vector<BookTank>& tanks) override {
    return Write([&] {
      std::set<std::string> names;
      std::set<std::int64_t> listed;
      for (const BookTank& tank : tanks) {
        RequireTankName(tank.name);
        if (!names.insert(tank.name).second) throw EntryError("a tank named '" + tank.name + "' is in the list twice");
        // An id of 0 marks a tank not yet in the book, so it may occur more than once; other ids
        // may not.
        if (tank.id != 0 && !listed.insert(tank.id).second)
          throw EntryError("the tank with id " + std::to_string(tank.id) + " is in the list twice");
      }
      // The book's tanks the list leaves out go, with their logs; those it
      // keeps take passing names first, so that two tanks may swap names.
      std::set<std::int64_t> kept;
      {
        Statement select(db(), path_, "SELECT id FROM tanks");
        std::vector<std::int64_t> gone;
        while (select.Step()) {
          if (listed.contains(select.Int(0)))
            kept.insert(select.Int(0));
          else
            gone.push_back(select.Int(0));
        }
        Statement remove(db(), path_, "DELETE FROM tanks WHERE id = ?");
        for (const std::int64_t id : gone) remove.Reset().Bind(1, id).Run();
        // Names are UNIQUE and checked at each update, so swapping A and B directly would fail at
        // the first one. Tank 7 is named control character 31 followed by "7" for now, which
        // differs for each id. Every tank left in the book is in the list, so the loop below gives
        // each its real name before the commit.
        Exec(db(), path_, "UPDATE tanks SET name = char(31) || id");
      }
      std::vector<BookTank> written;
      for (std::size_t i = 0; i < tanks.size(); ++i) {
        const auto position = static_cast<std::int64_t>(i);
        // `kept` holds only ids found in both the book and the list, so a new tank with id 0 takes
        // the other branch. The index in the list becomes the position that Tanks sorts by.
        if (kept.contains(tanks[i].id)) {
          StoreTank(tanks[i], position);
          written.push_back(tanks[i]);
        } else {
          // A tank with an id the book no longer has (another program took it
          // out meanwhile) is written anew, as the list shows it.
          written.push_back(InsertTank(tanks[i], position));
        }
      }
      Exec(db(), path_, "UPDATE meta SET value = '1' WHERE key = 'list_kept'");
      return written;
    });
  }

  std::vector<LogEntry> Log(std::int64_t tankId) override {
    Statement select(db(), path_,
                     "SELECT id, tank_id, date, kind, stick, water, temperature, gallons, before_stick, "
                     "after_stick, ticket FROM entries WHERE tank_id = ? ORDER BY date, id");
    select.Bind(1, tankId);
    std::vector<LogEntry> log;
    while (select.Step()) {
      LogEntry entry;
      entry.id = select.Int(0);
      entry.tankId = select.Int(1);
      entry.date = StoredDate(select.Text(2), "entry " + std::to_string(entry.id));
      entry.kind = select.Text(3) == "delivery" ? EntryKind::Delivery : EntryKind::Reading;
      // The schema makes stick non-null for a reading, and gallons for a delivery, so these two
      // are read without a test for NULL. The other measurements may be missing and are read as
      // optional.
      if (entry.kind == EntryKind::Reading) entry.stick = select.Double(4);
      entry.water = select.OptionalDouble(5);
      entry.temperature = select.OptionalDouble(6);
      if (entry.kind == EntryKind::Delivery) entry.gallons = select.Double(7);
      entry.before = select.OptionalDouble(8);
      entry.after = select.OptionalDouble(9);
      entry.ticket = select.Text(10);
      log.push_back(std::move(entry));
    }
    return log;
  }

  LogEntry AddEntry(const LogEntry& entry) override {
    return Write([&] {
      // Checked first so that an unknown tank gets its own message instead of SQLite's foreign key
      // failure.
      RequireTank(entry.tankId);
      return InsertEntry(entry, entry.tankId);
    });
  }

  void RemoveEntry(std::int64_t entryId) override {
    Write([&] {
      Statement remove(db(), path_, "DELETE FROM entries WHERE id = ?");
      remove.Bind(1, entryId).Run();
      // Deleting an id that does not exist is no error to SQLite; only the count of changed rows
      // shows it. The throw makes Write roll back.
      if (sqlite3_changes(db()) == 0)
        throw EntryError("there is no entry with id " + std::to_string(entryId) + " in the book");
      return 0;
    });
  }

  void AddDegreeDays(const std::vector<DegreeDay>& days) override {
    Write([&] {
      StoreDegreeDays(days);
      return 0;
    });
  }

  std::vector<DegreeDay> DegreeDays() override {
    Statement select(db(), path_, "SELECT date, hdd FROM degree_days ORDER BY date");
    std::vector<DegreeDay> days;
    while (select.Step()) days.push_back({StoredDate(select.Text(0), "a degree day"), select.Double(1)});
    return days;
  }

  BookContents Export() override {
    // One read transaction: the tanks, logs and days of one moment.
    Exec(db(), path_, "BEGIN");
    try {
      BookContents contents;
      contents.tanks = Tanks();
      // Adds a log for each tank, even an empty one, so logs[i] belongs to tanks[i]. Import relies
      // on this pairing.
      for (const BookTank& tank : contents.tanks) contents.logs.push_back(Log(tank.id));
      contents.degreeDays = DegreeDays();
      contents.listKept = ListKept();
      Exec(db(), path_, "COMMIT");
      return contents;
    } catch (...) {
      RollBack(db());
      throw;
    }
  }

  void Import(const BookContents& contents) override {
    Write([&] {
      // Fewer logs than tanks is accepted, and the tanks without one start empty. A log beyond the
      // last tank would belong to nothing, so that is refused.
      if (contents.logs.size() > contents.tanks.size())
        throw EntryError("the book to import has " + std::to_string(contents.logs.size()) + " logs for " +
                         std::to_string(contents.tanks.size()) + " tanks");
      std::set<std::string> names;
      for (const BookTank& tank : contents.tanks) {
        RequireTankName(tank.name);
        if (!names.insert(tank.name).second)
          throw EntryError("a tank named '" + tank.name + "' is in the book to import twice");
      }
      // Imported tanks follow those already in the book: with positions up to 4 in use, the first
      // gets 5. A name the book already has makes InsertTank throw, which undoes the whole import.
      std::int64_t position = NextPosition();
      for (std::size_t i = 0; i < contents.tanks.size(); ++i) {
        const BookTank added = InsertTank(contents.tanks[i], position++);
        // The tank gets a new id here, so its entries are stored under that id and not under the
        // tankId they carry.
        if (i < contents.logs.size())
          for (const LogEntry& entry : contents.logs[i]) InsertEntry(entry, added.id);
      }
      StoreDegreeDays(contents.degreeDays);
      // An import can set this mark but does not clear it: a book whose list was already kept
      // stays so.
      if (contents.listKept) Exec(db(), path_, "UPDATE meta SET value = '1' WHERE key = 'list_kept'");
      return 0;
    });
  }

 private:
  sqlite3* db() const { return db_.get(); }

  // Chooses between three ways of opening: for writing, read-only with SQLite's usual locking, or
  // as an unchanging file. The last ignores any WAL file, so where one exists the ordinary
  // read-only way is tried first.
  void Connect() {
    if (!readOnly_) {
      db_ = OpenDatabase(path_, path_, SQLITE_OPEN_READWRITE);
      Exec(db(), path_, "PRAGMA synchronous = FULL");
    } else if (readOnly_->fileFixed && access((path_ + "-wal").c_str(), F_OK) != 0) {
      // Nothing waits in a WAL file and nobody can be writing: the file is
      // read as it stands, with no -wal and -shm files made beside it.
      db_ = OpenImmutable();
    } else {
      db_ = OpenDatabase(path_, path_, SQLITE_OPEN_READONLY);
      // Where SQLite cannot make the -shm file a WAL book needs (a read-only
      // folder), the book is read as it stands in its file.
      const int rc = FirstRead(db()) & 0xff;
      if (rc == SQLITE_CANTOPEN || rc == SQLITE_READONLY) db_ = OpenImmutable();
    }
    // SQLite keeps this setting per connection and ignores it inside a transaction, so it is set
    // right after opening. Without it, removing a tank could leave its entries behind.
    Exec(db(), path_, "PRAGMA foreign_keys = ON");
  }

  Database OpenImmutable() {
    // Closes the earlier connection, if there is one, before the file is opened again. UriPath's
    // escaping matters here: a '?' in the book's own name would otherwise begin the parameters.
    db_.reset();
    return OpenDatabase(path_, UriPath(path_) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  }

  // The checks come before any change: a book from a newer schema or with a fault is refused
  // untouched. Only then are missing steps run, and the tables are looked for afterwards, when
  // they should all be there.
  void CheckAndMigrate(const std::vector<SchemaStep>& steps) {
    const int latest = static_cast<int>(steps.size());
    int version = PragmaInt(db(), path_, "PRAGMA user_version");
    if (version > latest)
      throw BookError(Named(path_) + " was written by a newer Kelvane 3 (schema version " + std::to_string(version) +
                      "; this one reads up to " + std::to_string(latest) + ")");
    if (const std::string fault = FirstFault(db(), path_); !fault.empty())
      throw BookError(Named(path_) + " is damaged: " + fault);
    if (version < latest) {
      if (readOnly_)
        throw BookError(Named(path_) + " is of an older schema (version " + std::to_string(version) +
                        ") and cannot be brought up to date: " + readOnly_->reason);
      Exec(db(), path_, "BEGIN IMMEDIATE");
      try {
        // Another program may have brought it forward while this one waited.
        version = PragmaInt(db(), path_, "PRAGMA user_version");
        // If the version read under the lock is already the latest, no step runs and an empty
        // transaction is committed.
        if (version < latest) Migrate(db(), path_, steps, version);
        Exec(db(), path_, "COMMIT");
      } catch (...) {
        RollBack(db());
        throw;
      }
    }
    for (const char* table : {"meta", "tanks", "entries", "degree_days"}) {
      Statement select(db(), path_, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
      if (!select.Bind(1, std::string(table)).Step())
        throw BookError(Named(path_) + " is damaged: its table '" + table + "' is missing");
    }
    if (!readOnly_ && PragmaText(db(), path_, "PRAGMA journal_mode") != "wal")
      PragmaText(db(), path_, "PRAGMA journal_mode = WAL");
  }

  // Runs `work` as one write transaction: all of it is in the book after,
  // or none of it.
  template <class Work>
  auto Write(Work&& work) -> decltype(work()) {
    // BEGIN IMMEDIATE takes the write lock at the start, waiting up to BusyTimeoutMs, so what
    // `work` checks still holds when it writes. Calls must not be nested, because SQLite refuses a
    // BEGIN inside a transaction. COMMIT is inside the try so that a failed commit is rolled back
    // as well.
    if (readOnly_) throw BookError(Named(path_) + " cannot be written: " + readOnly_->reason);
    Exec(db(), path_, "BEGIN IMMEDIATE");
    try {
      auto result = work();
      Exec(db(), path_, "COMMIT");
      return result;
    } catch (...) {
      RollBack(db());
      throw;
    }
  }

  Date StoredDate(const std::string& text, const std::string& what) const {
    Date date;
    // A date that cannot be read came from the book itself and not from the caller, so it is
    // reported as damage to the book, as a BookError.
    if (!ReadDate(text, date)) throw BookError(Named(path_) + " is damaged: " + what + " has the date '" + text + "'");
    return date;
  }

  void RequireTank(std::int64_t id) {
    Statement select(db(), path_, "SELECT 1 FROM tanks WHERE id = ?");
    if (!select.Bind(1, id).Step()) throw EntryError(NoTankMessage(id));
  }

  void RequireNameFree(const std::string& name, std::int64_t except) {
    Statement select(db(), path_, "SELECT 1 FROM tanks WHERE name = ? AND id <> ?");
    if (select.Bind(1, name).Bind(2, except).Step()) throw EntryError(NameTakenMessage(name));
  }

  std::int64_t NextPosition() {
    // MAX over no rows is NULL, which COALESCE turns into 0 for the first tank. Gaps left by
    // removed tanks are not filled: positions 0, 1 and 4 give 5.
    Statement select(db(), path_, "SELECT COALESCE(MAX(position) + 1, 0) FROM tanks");
    return select.Step() ? select.Int(0) : 0;
  }

  BookTank InsertTank(const BookTank& tank, std::int64_t position) {
    RequireTankName(tank.name);
    // The 0 exempts no tank, since SQLite numbers new rows from 1.
    RequireNameFree(tank.name, 0);
    Statement insert(db(), path_,
                     "INSERT INTO tanks (position, name, description, table_csv, fill_limit, reorder, note) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, position).Bind(2, tank.name).Bind(3, tank.description).Bind(4, tank.table);
    insert.Bind(5, tank.fillLimit).Bind(6, tank.reorder).Bind(7, tank.note).Run();
    BookTank added = tank;
    // Has to be read before the connection inserts anything else. The id the caller passed in is
    // not used.
    added.id = sqlite3_last_insert_rowid(db());
    return added;
  }

  // Writes every field of the tank `tank.id`, and its place in the list when given.
  void StoreTank(const BookTank& tank, std::optional<std::int64_t> position) {
    Statement update(db(), path_,
                     "UPDATE tanks SET name = ?, description = ?, table_csv = ?, fill_limit = ?, reorder = ?, "
                     "note = ?, position = COALESCE(?, position) WHERE id = ?");
    update.Bind(1, tank.name).Bind(2, tank.description).Bind(3, tank.table).Bind(4, tank.fillLimit);
    update.Bind(5, tank.reorder).Bind(6, tank.note);
    // A NULL here makes COALESCE in the statement keep the position the tank has, which is how
    // UpdateTank changes a tank without moving it.
    if (position) update.Bind(7, *position); else update.BindNull(7);
    update.Bind(8, tank.id).Run();
  }

  LogEntry InsertEntry(const LogEntry& entry, std::int64_t tankId) {
    RequireStorableEntry(entry);
    Statement insert(db(), path_,
                     "INSERT INTO entries (tank_id, date, kind, stick, water, temperature, gallons, "
                     "before_stick, after_stick, ticket) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, tankId).Bind(2, FormatDate(entry.date)).Bind(3, std::string(KindText(entry.kind)));
    // The columns of the other kind are bound to NULL, as the table's CHECKs on stick and gallons
    // demand. For a delivery, water and temperature are left NULL as well.
    if (entry.kind == EntryKind::Reading) {
      insert.Bind(4, entry.stick).Bind(5, entry.water).Bind(6, entry.temperature).BindNull(7);
      insert.BindNull(8).BindNull(9);
    } else {
      insert.BindNull(4).BindNull(5).BindNull(6).Bind(7, entry.gallons);
      insert.Bind(8, entry.before).Bind(9, entry.after);
    }
    insert.Bind(10, entry.ticket).Run();
    LogEntry added = entry;
    added.id = sqlite3_last_insert_rowid(db());
    added.tankId = tankId;
    return added;
  }

  void StoreDegreeDays(const std::vector<DegreeDay>& days) {
    Statement insert(db(), path_,
                     "INSERT INTO degree_days (date, hdd) VALUES (?, ?) "
                     "ON CONFLICT (date) DO UPDATE SET hdd = excluded.hdd");
    // One prepared statement serves all the days. A date already in the book gets the new value,
    // and if a date comes twice in `days` the later one stays. A day that cannot be stored throws,
    // and the caller's transaction takes back those before it.
    for (const DegreeDay& day : days) {
      RequireStorableDay(day);
      insert.Reset().Bind(1, FormatDate(day.date)).Bind(2, day.hdd).Run();
    }
  }

  // Statements hold a reference to this string. db_ is declared last and so is closed first, while
  // the path still exists.
  std::string path_;
  std::optional<ReadOnlyBook> readOnly_;
  Database db_;
};

}  // namespace

const std::vector<SchemaStep>& SqliteBookSchema() {
  // Built on the first call and shared after that, so the returned reference stays valid. The
  // assertion stops the build when BookSchemaVersion moves on without this function being looked
  // at again.
  static const std::vector<SchemaStep> steps = {{0, Version1}};
  static_assert(BookSchemaVersion == 1, "a new schema version needs its step here");
  return steps;
}

std::unique_ptr<Book> OpenSqliteBookWithSchema(const std::string& path, const std::vector<SchemaStep>& steps) {
  if (path.empty()) throw BookError("No tank book named: the location is empty");
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    // Only a path where nothing exists leads to a new book. Other failures, such as a folder that
    // may not be searched, are reported, since a book may well be there.
    if (errno != ENOENT) throw BookError(Named(path) + " cannot be opened: " + SystemError(errno));
    MakeBook(path, steps);
  }
  // Runs for a book just made as well, because another program may have put its own file there
  // first. It must come before SqliteBook, whose constructor lets SQLite open the file and perhaps
  // write to it.
  CheckIsOurs(path);
  return std::make_unique<SqliteBook>(path, steps);
}

std::unique_ptr<Book> OpenSqliteBook(const std::string& path) {
  return OpenSqliteBookWithSchema(path, SqliteBookSchema());
}

}  // namespace kelvane
