// SPDX-License-Identifier: MIT
#include "ui/row_table_view.h"

#include <QAccessible>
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
  if (QAccessible::isActive() && hasFocus()) NotifyAccessibleCurrentItem(*this);
}

void RowTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QAbstractItemView::selectionChanged(selected, deselected);
  if (QAccessible::isActive()) NotifyAccessibleSelection(*this);
}

void RowTableView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  // After the focus change itself has been told, which happens once this
  // event is handled: the current cell is what keeps the focus.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (QAccessible::isActive() && hasFocus()) NotifyAccessibleCurrentItem(*this);
      },
      Qt::QueuedConnection);
}

}  // namespace kelvane
