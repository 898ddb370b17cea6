// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "book/book.h"

namespace kelvane {

// The main window's tank list as the tank book keeps it. Until the user first
// changes it, the list is the presets followed by the book's tanks (a new
// user's book holds none, so the list is the presets alone and nothing is
// written). Every change after that writes the whole list, presets included,
// in one write, so that the next start shows the same list in the same order.
// Without a book (none could be opened) the list lives in memory only.
class KeptTankList {
 public:
  KeptTankList();
  ~KeptTankList();

  // Takes the book (null for none) and reads its list; throws BookError when
  // the book cannot be read.
  void SetBook(std::unique_ptr<Book> book);
  Book* TankBook() const { return book_.get(); }

  // The descriptions, in list order.
  std::vector<std::string> Descriptions() const;
  int Count() const { return static_cast<int>(tanks_.size()); }
  // The tank at `index`: id 0 for a preset the book does not hold yet.
  const BookTank& At(int index) const { return tanks_.at(static_cast<std::size_t>(index)); }

  // Takes the list as the window shows it, where something else set its
  // items: tanks of the same description, in order, keep their place in
  // the book; the others are new to it.
  void Follow(const std::vector<std::string>& descriptions);

  // Whether a change may be made: false, with the message shown, for a book
  // that can only be read.
  bool MayChange() const;

  // Each writes the list with the change in one write and then makes it in
  // memory. When the book refuses it the message is shown, the list is read
  // back as the book has it and the result is false.
  bool Replace(int index, const std::string& description);
  bool Add(const std::string& description);
  bool Remove(int index);
  // The tank at `index` as the book holds it, the list written first when it
  // is not in the book yet. Throws BookError when that write fails.
  BookTank Stored(int index);

 private:
  bool Write(std::vector<BookTank> tanks);
  void WriteOrThrow(std::vector<BookTank> tanks);
  void Reload();

  std::unique_ptr<Book> book_;
  std::vector<BookTank> tanks_;
};

// The book at `location` ("" for the default one) for the windows: null, with
// one message naming the book and why, when it cannot be opened.
std::unique_ptr<Book> OpenBookForWindows(const std::string& location);

// `wanted`, or with " (2)", " (3)" … after it: the first not in `taken`.
std::string UniqueTankName(const std::string& wanted, const std::vector<std::string>& taken);

}  // namespace kelvane
