// SPDX-License-Identifier: MIT
#include "ui/kept_tank_list.h"

#include <algorithm>
#include <utility>

#include "tank/presets.h"
#include "text/error.h"
#include "ui/user_dialogs.h"

namespace kelvane {

namespace {

// What a change the book refused leaves: the list as the book has it.
const char* const ListReadBack = "The tank list shows what the book holds.";

bool Taken(const std::vector<std::string>& taken, const std::string& name) {
  return std::find(taken.begin(), taken.end(), name) != taken.end();
}

// Only the description is set, so each preset keeps the id 0 that marks a tank not yet in the
// book; NameNewTanks gives it a name when the list is written.
std::vector<BookTank> PresetTanksAsBookTanks() {
  std::vector<BookTank> tanks;
  for (const char* preset : PresetTanks) {
    BookTank tank;
    tank.description = preset;
    tanks.push_back(tank);
  }
  return tanks;
}

// Tanks not in the book yet are named by their description; the names the
// book's own tanks have stay theirs.
void NameNewTanks(std::vector<BookTank>& tanks) {
  std::vector<std::string> taken;
  for (const BookTank& tank : tanks) {
    if (tank.id != 0) taken.push_back(tank.name);
  }
  for (BookTank& tank : tanks) {
    if (tank.id != 0) continue;
    tank.name = UniqueTankName(tank.description, taken);
    // Each new name counts as taken for the tanks after it, so two new tanks described "A" become
    // "A" and "A (2)".
    taken.push_back(tank.name);
  }
}

}  // namespace

std::string UniqueTankName(const std::string& wanted, const std::vector<std::string>& taken) {
  if (!Taken(taken, wanted)) return wanted;
  // Ends because taken is finite: with "A" and "A (2)" taken, n = 2 fails and n = 3 gives "A (3)".
  for (int n = 2;; ++n) {
    std::string name = wanted + " (" + std::to_string(n) + ")";
    if (!Taken(taken, name)) return name;
  }
}

KeptTankList::KeptTankList() : tanks_(PresetTanksAsBookTanks()) {}

KeptTankList::~KeptTankList() = default;

void KeptTankList::SetBook(std::unique_ptr<Book> book) {
  book_ = std::move(book);
  Reload();
}

void KeptTankList::Reload() {
  tanks_.clear();
  // The presets go in front only while the book keeps no list of its own. A kept list already
  // holds those the user left in it, so adding them again would show them twice and bring back
  // removed ones.
  if (book_ == nullptr || !book_->ListKept()) tanks_ = PresetTanksAsBookTanks();
  if (book_ != nullptr) {
    for (BookTank& tank : book_->Tanks()) tanks_.push_back(std::move(tank));
  }
}

std::vector<std::string> KeptTankList::Descriptions() const {
  std::vector<std::string> descriptions;
  for (const BookTank& tank : tanks_) descriptions.push_back(tank.description);
  return descriptions;
}

void KeptTankList::Follow(const std::vector<std::string>& descriptions) {
  if (descriptions == Descriptions()) return;
  std::vector<BookTank> unused = std::move(tanks_);
  tanks_.clear();
  for (const std::string& description : descriptions) {
    // Takes the first unused tank with this description and then drops it from unused, so each old
    // tank is matched at most once. With old tanks A (id 5) and A (id 7), the descriptions A, B, A
    // give id 5, a new B with id 0, and id 7.
    const auto same = std::find_if(unused.begin(), unused.end(), [&](const BookTank& tank) {
      return tank.description == description;
    });
    if (same != unused.end()) {
      tanks_.push_back(std::move(*same));
      unused.erase(same);
    } else {
      BookTank tank;
      tank.description = description;
      tanks_.push_back(std::move(tank));
    }
  }
}

bool KeptTankList::MayChange() const {
  if (book_ == nullptr || !book_->ReadOnly()) return true;
  Dialogs().ShowMessage("The tank book \"" + book_->Location() +
                        "\" can only be read: the tank list cannot be changed.");
  return false;
}

// tanks_ is assigned last, so a throw from ReplaceList leaves the list in memory as it was. What
// the book returns replaces the list passed in, and Stored relies on this to hand out the tank as
// the book holds it.
void KeptTankList::WriteOrThrow(std::vector<BookTank> tanks) {
  NameNewTanks(tanks);
  if (book_ != nullptr) tanks = book_->ReplaceList(tanks);
  tanks_ = std::move(tanks);
}

bool KeptTankList::Write(std::vector<BookTank> tanks) {
  try {
    WriteOrThrow(std::move(tanks));
    return true;
  } catch (const Error& error) {
    std::string message = error.what();
    // Reading back can fail too; its error then takes the place of ListReadBack, and the user
    // still sees a single message.
    try {
      Reload();
      message += "\n";
      message += ListReadBack;
    } catch (const Error& readError) {
      message += "\n";
      message += readError.what();
    }
    Dialogs().ShowMessage(message);
    return false;
  }
}

bool KeptTankList::Replace(int index, const std::string& description) {
  std::vector<BookTank> tanks = tanks_;
  BookTank& tank = tanks.at(static_cast<std::size_t>(index));
  // A tank named by its description, as the windows name theirs, keeps being
  // so; one the user named keeps its name. Those new to the book are named
  // as the list is written.
  const bool namedByDescription = tank.id != 0 && tank.name == tank.description;
  tank.description = description;
  if (namedByDescription) {
    std::vector<std::string> taken;
    for (std::size_t i = 0; i < tanks.size(); ++i) {
      // The tank's own old name is left out, or writing back an unchanged description "A" would
      // rename it "A (2)". Tanks with id 0 are skipped because NameNewTanks names them later,
      // around this one.
      if (static_cast<int>(i) != index && tanks[i].id != 0) taken.push_back(tanks[i].name);
    }
    tank.name = UniqueTankName(description, taken);
  }
  return Write(std::move(tanks));
}

bool KeptTankList::Add(const std::string& description) {
  std::vector<BookTank> tanks = tanks_;
  BookTank tank;
  tank.description = description;
  tanks.push_back(tank);
  return Write(std::move(tanks));
}

bool KeptTankList::Remove(int index) {
  std::vector<BookTank> tanks = tanks_;
  // The index must lie from 0 to Count() - 1: erase does not check it, unlike at() in Replace.
  tanks.erase(tanks.begin() + index);
  return Write(std::move(tanks));
}

BookTank KeptTankList::Stored(int index) {
  // Calls WriteOrThrow, not Write, so that a failure reaches the caller as an exception and no
  // message is shown here. The whole list is written, not just this tank. Without a book the tank
  // is returned with id 0.
  if (At(index).id == 0 && book_ != nullptr) WriteOrThrow(tanks_);
  return At(index);
}

}  // namespace kelvane

namespace kelvane {

std::unique_ptr<Book> OpenBookForWindows(const std::string& location) {
  try {
    return OpenBook(location);
  } catch (const Error& error) {
    std::string message = error.what();
    // The book's messages name it; one that does not is named here.
    const std::string named = location.empty() ? DefaultBookLocation() : location;
    if (message.find(named) == std::string::npos) {
      message = "Tank book \"" + named + "\" cannot be opened: " + message;
    }
    Dialogs().ShowMessage(message +
                          "\nThe tank list holds the preset tanks alone, and nothing is kept.");
    return nullptr;
  }
}

}  // namespace kelvane
