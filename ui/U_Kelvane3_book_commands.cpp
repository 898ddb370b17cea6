// SPDX-License-Identifier: MIT
// The tank book in the main window: the list as the book keeps it, and the
// "Tank book…" command, which shows the selected tank's log.
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QMenu>

#include "book/book.h"
#include "text/error.h"
#include "ui/U_Kelvane3.h"
#include "ui/kept_tank_list.h"
#include "ui/radio_group.h"
#include "ui/tank_book_window.h"
#include "ui/user_dialogs.h"

namespace kelvane {

void TForm1::CreateTankBookCommand() {
  Tankbook1 = PopupMenu1->addAction("&Tank book\u2026");
  connect(Tankbook1, &QAction::triggered, this, [this] { Tankbook1Click(Tankbook1); });
}

void TForm1::OpenTankBook(const std::string& location) {
  SetTankBook(OpenBookForWindows(location));
}

// The first item is read before the list is replaced, so that it can be compared with the new
// first item afterwards. Only item 0 matters: going from tanks A, B to A, C draws nothing new,
// while going to C, A charts C. An empty new list returns before any selection is made.
void TForm1::SetTankBook(std::unique_ptr<Book> book) {
  const QString charted = TankSizeGrp->Count() > 0 ? TankSizeGrp->Item(0) : QString();
  const std::string location = book != nullptr ? book->Location() : std::string();
  try {
    tankList_->SetBook(std::move(book));
  } catch (const Error& error) {
    Dialogs().ShowMessage(std::string(error.what()) +
                          "\nThe tank list holds the preset tanks alone, and nothing is kept.");
    tankList_->SetBook(nullptr);
  }
  ShowKeptList();
  if (TankSizeGrp->Count() == 0) return;
  TankSizeGrp->SetItemIndex(0);
  // A book whose list begins with another tank than the presets' first: its chart.
  if (TankSizeGrp->Item(0) != charted) {
    // Called directly rather than by a click, so a tank that cannot be charted is reported here
    // and the book stays set.
    try {
      TankSizeGrpClick(TankSizeGrp);
    } catch (const std::exception& error) {
      Dialogs().ShowError(error.what());
    }
  }
}

// Copies from the kept list to the window; FollowShownList goes the other way. The edit, add and
// fit commands call it when the kept list refuses a change.
void TForm1::ShowKeptList() {
  QStringList items;
  for (const std::string& description : tankList_->Descriptions()) {
    items << QString::fromStdString(description);
  }
  TankSizeGrp->SetItems(items);
}

void TForm1::FollowShownList() {
  std::vector<std::string> shown;
  for (const QString& item : TankSizeGrp->Items()) shown.push_back(item.toStdString());
  tankList_->Follow(shown);
}

bool TForm1::MayChangeList() {
  FollowShownList();
  return tankList_->MayChange();
}

void TForm1::Tankbook1Click(QObject*) {
  const int selected = TankSizeGrp->ItemIndex();
  if (selected < 0) {
    Dialogs().ShowMessage("Select the tank in the list first.");
    return;
  }
  Book* book = tankList_->TankBook();
  // Brings the kept list in line with the window first, since the row number selected is used as
  // an index into it below.
  FollowShownList();
  if (book == nullptr) {
    Dialogs().ShowMessage("No tank book is open: readings and deliveries cannot be kept.");
    return;
  }
  if (TankBookWindow1 == nullptr) {
    TankBookWindow1 = new TankBookWindow(this, layout_.Scale());
    TankBookWindow1->SetPrintpreview(Printpreview);
  }
  TankBookWindow1->ShowTank(*book, tankList_->At(selected),
                            [this, selected] { return tankList_->Stored(selected); });
  TankBookWindow1->exec();
}

}  // namespace kelvane
