// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "book/book_entries.h"
#include "text/error.h"

namespace kelvane {

// A book that cannot be opened, read or written: its message names the book
// ("Tank book "/home/a/book.sqlite" is not a tank book: file is not a database").
class BookError : public Error {
 public:
  using Error::Error;
};

// An entry or a tank the book refuses (a name taken, a date that is not one):
// its message names the field. The tool reports it as status 1.
class EntryError : public Error {
 public:
  using Error::Error;
};

// The schema version this program writes; a book of a newer version is refused.
inline constexpr int BookSchemaVersion = 1;

// The tank book: the user's tanks and their logs, in an SQLite file or a
// PostgreSQL database. Every call that writes is one transaction: it is all
// there after it returns, or none of it.
class Book {
 public:
  virtual ~Book() = default;

  // The location as given (a path or a postgresql:// URL, the password left out).
  virtual std::string Location() const = 0;
  // True when the book can only be read (a read-only file or folder, a
  // server that grants no writes); every write then throws BookError saying so.
  virtual bool ReadOnly() const = 0;

  virtual std::vector<BookTank> Tanks() = 0;  // in list order
  // Appends the tank at the end of the list; a name already taken throws EntryError.
  virtual BookTank AddTank(const BookTank& tank) = 0;
  virtual void UpdateTank(const BookTank& tank) = 0;  // by id
  virtual void RemoveTank(std::int64_t id) = 0;       // with its log
  // The windows' list: whether the list is the book's own (the presets
  // written in and edited), or the presets followed by the book's tanks.
  virtual bool ListKept() = 0;
  // Writes `tanks` as the whole list, in that order, in one transaction, and
  // marks it kept: tanks with an id are updated and kept, those without are
  // added, and those of the book not named are removed with their logs.
  virtual std::vector<BookTank> ReplaceList(const std::vector<BookTank>& tanks) = 0;

  // A tank's log, by date and then in the order the entries were made.
  virtual std::vector<LogEntry> Log(std::int64_t tankId) = 0;
  virtual LogEntry AddEntry(const LogEntry& entry) = 0;
  virtual void RemoveEntry(std::int64_t entryId) = 0;

  // Days already in the book are replaced.
  virtual void AddDegreeDays(const std::vector<DegreeDay>& days) = 0;
  virtual std::vector<DegreeDay> DegreeDays() = 0;  // by date

  virtual BookContents Export() = 0;
  // Adds the tanks, logs and days of `contents` in one transaction; a name
  // already in the book throws EntryError and adds nothing.
  virtual void Import(const BookContents& contents) = 0;
};

// The book named by `location` (a path, or a postgresql:// or postgres:// URL);
// an empty location is the default one (DefaultBookLocation). A file that
// does not exist is made, with its folder, on first use; one that exists and
// is not a tank book, or is damaged, is refused with BookError and left as it
// is. A book of a newer schema is refused; an older one is migrated forward.
std::unique_ptr<Book> OpenBook(const std::string& location);

// KELVANE_BOOK, else $XDG_DATA_HOME/kelvane/book.sqlite, else
// ~/.local/share/kelvane/book.sqlite.
std::string DefaultBookLocation();

}  // namespace kelvane
