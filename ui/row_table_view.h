// SPDX-License-Identifier: MIT
#pragma once

#include <QTableView>

namespace kelvane {

// A table view of a model's rows under its column headings, with no row
// numbers beside them (the model carries its own where it wants them); a
// click or the keys select whole rows.
// Assistive technology reads it as a table of exactly the model's rows and
// columns, the headings as column headers and the current cell as focus
// (ui/accessibility.h); Qt's own reading would count the hidden row numbers
// as a column of row headers.
class RowTableView : public QTableView {
  Q_OBJECT

 public:
  explicit RowTableView(QWidget* parent = nullptr);

 protected:
  // Qt's table view tells assistive technology of these with the places its
  // own reading gives the cells; these tell it with this table's.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace kelvane
