// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QWidget>

#include "book/book.h"
#include "book/book_tank.h"
#include "book/figures.h"
#include "preview/history_picture.h"
#include "ui/design_layout.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

namespace kelvane {

class RowTableView;
class TPrintpreview;

// The picture of a tank's history, drawn on the program's canvas as it is
// recorded on a page.
class HistoryView : public QWidget {
 public:
  explicit HistoryView(QWidget* parent = nullptr);
  void SetPicture(std::optional<HistoryPicture> picture);
  const std::optional<HistoryPicture>& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<HistoryPicture> picture_;
};

// A tank's log in the book: its entries as a table, fields to add a reading
// or a delivery, the figures worked out from the log, the picture of it, and
// Print, which puts the picture through the preview. A refused entry is shown
// in red in the window, naming the field; a warning in the same place. Enter
// in a field adds its entry; Escape closes the window.
class TankBookWindow : public QDialog {
 public:
  TankBookWindow(QWidget* parent, double scale);
  ~TankBookWindow() override;

  // What the window needs of the tank: the book holding it, and the tank as
  // the list has it. `store` gives the tank as the book holds it, writing the
  // list first for one the book does not hold yet (it throws BookError when
  // that fails); it runs before the first entry is added.
  void ShowTank(Book& book, const BookTank& tank, std::function<BookTank()> store);
  // The preview Print records into and shows; not owned.
  void SetPrintpreview(TPrintpreview* preview) { preview_ = preview; }

  const BookTank& Tank() const { return tank_; }
  const std::vector<LogEntry>& Log() const { return log_; }
  const std::optional<TankFigures>& Figures() const { return figures_; }

  // The figures as the window says them, one a line.
  static QString FiguresText(const TankFigures& figures, Date asOf);

  RowTableView* LogTable = nullptr;
  QLineEdit* ReadingDate = nullptr;
  QLineEdit* Stick = nullptr;
  QLineEdit* Water = nullptr;
  QLineEdit* Temperature = nullptr;
  QPushButton* AddReadingButton = nullptr;
  QLineEdit* DeliveryDate = nullptr;
  QLineEdit* Gallons = nullptr;
  QLineEdit* Before = nullptr;
  QLineEdit* After = nullptr;
  QLineEdit* Ticket = nullptr;
  QPushButton* AddDeliveryButton = nullptr;
  QLabel* Message = nullptr;   // a refusal in red, or the warnings of the entry added
  QLabel* FiguresLabel = nullptr;
  HistoryView* Picture = nullptr;
  QPushButton* PrintButton = nullptr;
  QPushButton* CloseButton = nullptr;

  // The buttons' handlers; true when the entry went into the book.
  bool addReadingClick();
  bool addDeliveryClick();
  void printClick();

 private:
  // Reads the log back from the book and shows it, its figures and picture.
  void Refresh();
  void ShowLog();
  bool AddEntry(const LogEntry& entry);
  void ShowRefusal(const QString& text);
  void ShowWarnings(const std::vector<std::string>& warnings);

  DesignLayout layout_;
  Book* book_ = nullptr;
  BookTank tank_;
  std::function<BookTank()> store_;
  std::optional<BookTankModel> model_;
  std::vector<LogEntry> log_;
  std::optional<TankFigures> figures_;
  QStandardItemModel* logModel_ = nullptr;
  TPrintpreview* preview_ = nullptr;
};

}  // namespace kelvane
