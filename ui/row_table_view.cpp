// SPDX-License-Identifier: MIT
#include "ui/row_table_view.h"

#include <QHeaderView>

#include "ui/accessibility.h"

namespace kelvane {

RowTableView::RowTableView(QWidget* parent) : QTableView(parent) {
  InstallAccessibleInterfaces();
  verticalHeader()->hide();
  setSelectionBehavior(QAbstractItemView::SelectRows);
}

// Past QTableView's own, which would name a cell by its place among the
// hidden row numbers.
void RowTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QAbstractItemView::currentChanged(current, previous);
  if (hasFocus()) NotifyAccessibleCurrentItem(*this);
}

void RowTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QAbstractItemView::selectionChanged(selected, deselected);
  NotifyAccessibleSelection(*this);
}

void RowTableView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  NotifyAccessibleCurrentItem(*this);
}

}  // namespace kelvane
