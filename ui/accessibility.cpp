// SPDX-License-Identifier: MIT
#include "ui/accessibility.h"

#include <algorithm>
#include <map>
#include <utility>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "ui/link_label.h"
#include "ui/picture_box.h"
#include "ui/row_table_view.h"
#include "ui/string_grid_view.h"

namespace kelvane {

namespace {

class CellTable;

// One cell of a table, by its row and column. What it reads, where it stands
// and how it is are asked of its table each time, so it stays right while
// the widget's contents change. A table whose column headings stand outside
// its rows gives them row -1.
class TableCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  TableCell(QWidget* widget, int row, int col) : widget_(widget), row_(row), col_(col) {}

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return widget_ != nullptr ? widget_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return widget_ != nullptr ? QAccessible::queryAccessibleInterface(widget_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text type) const override;
  void setText(QAccessible::Text, const QString&) override {}
  // In screen coordinates; empty while the cell is scrolled out of view.
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;

  // A heading outside the rows has no place among the cells.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface && row_ >= 0) {
      return static_cast<QAccessibleTableCellInterface*>(this);
    }
    return nullptr;
  }

  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  int columnIndex() const override { return col_; }
  int rowIndex() const override { return row_; }
  bool isSelected() const override;
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  QAccessibleInterface* table() const override { return parent(); }

  int Row() const { return row_; }
  int Col() const { return col_; }

 private:
  CellTable* Table() const;

  QPointer<QWidget> widget_;
  int row_;
  int col_;
};

// A widget read as a table of cells: each table says what its cells read and
// how they stand; the cells' interfaces are made here, once each, and kept
// while the cell exists.
class CellTable : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit CellTable(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Table) {}

  ~CellTable() override {
    for (const auto& [place, id] : cells_) QAccessible::deleteAccessibleInterface(id);
  }

  virtual bool HasCell(int row, int col) const = 0;
  virtual QString CellText(int row, int col) const = 0;
  // In screen coordinates; empty while the cell is out of view.
  virtual QRect CellScreenRect(int row, int col) const = 0;
  virtual QAccessible::Role CellRole(int, int) const { return QAccessible::Cell; }
  virtual QAccessible::State CellState(int row, int col) const = 0;
  virtual bool IsCellSelected(int row, int col) const = 0;
  virtual QList<QAccessibleInterface*> ColumnHeaderCells(int row, int col) const = 0;
  virtual QList<QAccessibleInterface*> RowHeaderCells(int row, int col) const = 0;

  QAccessibleInterface* Cell(int row, int col) const {
    if (!HasCell(row, col)) return nullptr;
    const auto found = cells_.find({row, col});
    if (found != cells_.end()) return QAccessible::accessibleInterface(found->second);
    auto* cell = new TableCell(widget(), row, col);
    cells_.emplace(std::pair{row, col}, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    return row >= 0 ? Cell(row, column) : nullptr;
  }

  // Cells beyond the new counts go; the others read the model anew.
  void modelChange(QAccessibleTableModelChangeEvent*) override {
    for (auto it = cells_.begin(); it != cells_.end();) {
      const auto [row, col] = it->first;
      if (HasCell(row, col)) {
        ++it;
        continue;
      }
      QAccessible::deleteAccessibleInterface(it->second);
      it = cells_.erase(it);
    }
  }

 private:
  // By (row, column), in reading order.
  mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

CellTable* TableCell::Table() const { return dynamic_cast<CellTable*>(parent()); }

bool TableCell::isValid() const {
  const CellTable* table = widget_ != nullptr ? Table() : nullptr;
  return table != nullptr && table->HasCell(row_, col_);
}

QString TableCell::text(QAccessible::Text type) const {
  if (type != QAccessible::Name || !isValid()) return QString();
  return Table()->CellText(row_, col_);
}

QRect TableCell::rect() const { return isValid() ? Table()->CellScreenRect(row_, col_) : QRect(); }

QAccessible::Role TableCell::role() const {
  return isValid() ? Table()->CellRole(row_, col_) : QAccessible::Cell;
}

QAccessible::State TableCell::state() const {
  if (!isValid()) {
    QAccessible::State state;
    state.invalid = true;
    return state;
  }
  return Table()->CellState(row_, col_);
}

bool TableCell::isSelected() const { return isValid() && Table()->IsCellSelected(row_, col_); }

QList<QAccessibleInterface*> TableCell::columnHeaderCells() const {
  return isValid() ? Table()->ColumnHeaderCells(row_, col_) : QList<QAccessibleInterface*>();
}

QList<QAccessibleInterface*> TableCell::rowHeaderCells() const {
  return isValid() ? Table()->RowHeaderCells(row_, col_) : QList<QAccessibleInterface*>();
}

// The grid as a table: its rows and columns are the grid's, fixed ones
// included, read row by row. The fixed rows' cells head the columns and the
// fixed columns' cells head the rows. Headings are cells too, named as
// headers through the table: Qt's AT-SPI bridge works out the row and column
// of a header-role child from its index as in an item view's layout, and
// would give a screen reader wrong places for them.
class GridTable : public CellTable {
 public:
  explicit GridTable(StringGridView* view) : CellTable(view) {}

  StringGridView* View() const { return static_cast<StringGridView*>(widget()); }
  const StringGrid& Grid() const { return View()->Grid(); }

  bool HasCell(int row, int col) const override {
    return col >= 0 && row >= 0 && col < Grid().ColCount() && row < Grid().RowCount();
  }
  QString CellText(int row, int col) const override {
    return QString::fromStdString(Grid().Cell(col, row));
  }
  QRect CellScreenRect(int row, int col) const override {
    const QRect cell = View()->CellRect(col, row);
    if (cell.isEmpty()) return QRect();
    return QRect(View()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
  }
  QAccessible::State CellState(int row, int col) const override {
    QAccessible::State state;
    state.readOnly = true;
    const bool body = row >= Grid().FixedRows && col >= Grid().FixedCols;
    state.focusable = body;
    state.selectable = body;
    state.selected = IsCellSelected(row, col);
    state.focused = state.selected && View()->hasFocus();
    if (View()->CellRect(col, row).isEmpty()) {
      state.invisible = true;
      state.offscreen = true;
    }
    return state;
  }
  bool IsCellSelected(int row, int col) const override {
    return View()->CurrentCol() == col && View()->CurrentRow() == row;
  }
  // Every cell of a column, fixed ones too, is headed by the column's fixed
  // cells, and every cell of a row by the row's: the table's own column and
  // row headers are read through its first row and column.
  QList<QAccessibleInterface*> ColumnHeaderCells(int, int col) const override {
    QList<QAccessibleInterface*> headers;
    for (int row = 0; row < FixedRows(); ++row) headers << Cell(row, col);
    return headers;
  }
  QList<QAccessibleInterface*> RowHeaderCells(int row, int) const override {
    QList<QAccessibleInterface*> headers;
    for (int col = 0; col < FixedCols(); ++col) headers << Cell(row, col);
    return headers;
  }

  int childCount() const override { return Grid().RowCount() * Grid().ColCount(); }
  QAccessibleInterface* child(int index) const override {
    const int cols = Grid().ColCount();
    if (index < 0 || cols == 0) return nullptr;
    return Cell(index / cols, index % cols);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* cell = dynamic_cast<const TableCell*>(child);
    if (cell == nullptr || !cell->isValid() || cell->table() != this) return -1;
    return cell->Row() * Grid().ColCount() + cell->Col();
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint at = View()->viewport()->mapFromGlobal(QPoint(x, y));
    for (int row = 0; row < Grid().RowCount(); ++row) {
      for (int col = 0; col < Grid().ColCount(); ++col) {
        if (View()->CellRect(col, row).contains(at)) return Cell(row, col);
      }
    }
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    if (!View()->hasFocus()) return nullptr;
    return Cell(View()->CurrentRow(), View()->CurrentCol());
  }

  // The table interface.
  int columnCount() const override { return Grid().ColCount(); }
  int rowCount() const override { return Grid().RowCount(); }
  // A column's description is its headings, a row's its fixed cells, read
  // one after the other.
  QString columnDescription(int column) const override {
    QStringList texts;
    for (int row = 0; row < FixedRows(); ++row) texts << Text(row, column);
    return texts.join(' ');
  }
  QString rowDescription(int row) const override {
    QStringList texts;
    for (int col = 0; col < FixedCols(); ++col) texts << Text(row, col);
    return texts.join(' ');
  }
  // The current cell is the selection; whole rows and columns are never
  // selected.
  int selectedCellCount() const override { return selectedCells().size(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QAccessibleInterface* current = Cell(View()->CurrentRow(), View()->CurrentCol());
    if (current == nullptr) return {};
    return {current};
  }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }

  int FixedRows() const { return std::min(Grid().FixedRows, Grid().RowCount()); }
  int FixedCols() const { return std::min(Grid().FixedCols, Grid().ColCount()); }

 private:
  QString Text(int row, int col) const {
    if (!HasCell(row, col)) return {};
    return QString::fromStdString(Grid().Cell(col, row)).trimmed();
  }
};

// A row table view as a table of exactly its model's rows and columns. Its
// children are the column headings first (row -1, at the index of their
// column, where Qt's AT-SPI bridge looks for column headers), then the
// cells row by row. The headings head the columns; no cell heads a row.
class ItemTable : public CellTable {
 public:
  explicit ItemTable(RowTableView* view) : CellTable(view) {}

  RowTableView* View() const { return static_cast<RowTableView*>(widget()); }
  int Rows() const { return View()->model() != nullptr ? View()->model()->rowCount() : 0; }
  int Cols() const { return View()->model() != nullptr ? View()->model()->columnCount() : 0; }
  QModelIndex Index(int row, int col) const { return View()->model()->index(row, col); }

  // The child index of a cell, heading row first.
  int ChildIndex(int row, int col) const { return (row + 1) * Cols() + col; }

  bool HasCell(int row, int col) const override {
    return row >= -1 && col >= 0 && row < Rows() && col < Cols();
  }
  QString CellText(int row, int col) const override {
    if (row < 0) return View()->model()->headerData(col, Qt::Horizontal).toString();
    return Index(row, col).data().toString();
  }
  QRect CellScreenRect(int row, int col) const override {
    if (row < 0) {
      const QHeaderView* header = View()->horizontalHeader();
      if (header->isHidden() || header->isSectionHidden(col)) return QRect();
      const QRect section =
          QRect(header->sectionViewportPosition(col), 0, header->sectionSize(col), header->height()) &
          header->viewport()->rect();
      if (section.isEmpty()) return QRect();
      return QRect(header->viewport()->mapToGlobal(section.topLeft()), section.size());
    }
    const QRect cell = View()->visualRect(Index(row, col)) & View()->viewport()->rect();
    if (cell.isEmpty()) return QRect();
    return QRect(View()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
  }
  QAccessible::Role CellRole(int row, int) const override {
    return row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
  }
  QAccessible::State CellState(int row, int col) const override {
    QAccessible::State state;
    state.readOnly = View()->editTriggers() == QAbstractItemView::NoEditTriggers;
    if (row >= 0) {
      const bool selectable = View()->selectionMode() != QAbstractItemView::NoSelection;
      state.focusable = true;
      state.selectable = selectable;
      state.multiSelectable = selectable && View()->selectionMode() != QAbstractItemView::SingleSelection;
      state.selected = IsCellSelected(row, col);
      state.focused = View()->hasFocus() && View()->currentIndex() == Index(row, col);
    }
    if (CellScreenRect(row, col).isEmpty()) {
      state.invisible = true;
      state.offscreen = true;
    }
    return state;
  }
  bool IsCellSelected(int row, int col) const override {
    return row >= 0 && View()->selectionModel() != nullptr &&
           View()->selectionModel()->isSelected(Index(row, col));
  }
  QList<QAccessibleInterface*> ColumnHeaderCells(int row, int col) const override {
    if (row < 0) return {};
    return {Cell(-1, col)};
  }
  QList<QAccessibleInterface*> RowHeaderCells(int, int) const override { return {}; }

  int childCount() const override { return Cols() > 0 ? (Rows() + 1) * Cols() : 0; }
  QAccessibleInterface* child(int index) const override {
    const int cols = Cols();
    if (index < 0 || cols == 0) return nullptr;
    return Cell(index / cols - 1, index % cols);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* cell = dynamic_cast<const TableCell*>(child);
    if (cell == nullptr || !cell->isValid() || cell->table() != this) return -1;
    return ChildIndex(cell->Row(), cell->Col());
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QHeaderView* header = View()->horizontalHeader();
    const QPoint inHeader = header->viewport()->mapFromGlobal(QPoint(x, y));
    if (header->isVisible() && header->viewport()->rect().contains(inHeader)) {
      return Cell(-1, header->logicalIndexAt(inHeader));
    }
    const QModelIndex index = View()->indexAt(View()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? Cell(index.row(), index.column()) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    const QModelIndex current = View()->currentIndex();
    if (!View()->hasFocus() || !current.isValid()) return nullptr;
    return Cell(current.row(), current.column());
  }

  // The table interface.
  int columnCount() const override { return Cols(); }
  int rowCount() const override { return Rows(); }
  QString columnDescription(int column) const override {
    return HasCell(-1, column) ? CellText(-1, column) : QString();
  }
  QString rowDescription(int) const override { return {}; }
  int selectedCellCount() const override { return Selected().size(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (const QModelIndex& index : Selected()) cells << Cell(index.row(), index.column());
    return cells;
  }
  int selectedColumnCount() const override { return selectedColumns().size(); }
  int selectedRowCount() const override { return selectedRows().size(); }
  // A column counts as selected when every row is.
  QList<int> selectedColumns() const override {
    QList<int> columns;
    if (View()->selectionModel() == nullptr) return columns;
    for (const QModelIndex& index : View()->selectionModel()->selectedColumns()) columns << index.column();
    std::sort(columns.begin(), columns.end());
    return columns;
  }
  QList<int> selectedRows() const override {
    QList<int> rows;
    if (View()->selectionModel() == nullptr) return rows;
    for (const QModelIndex& index : View()->selectionModel()->selectedRows()) rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  bool isColumnSelected(int column) const override {
    return View()->selectionModel() != nullptr && View()->selectionModel()->isColumnSelected(column);
  }
  bool isRowSelected(int row) const override {
    return View()->selectionModel() != nullptr && View()->selectionModel()->isRowSelected(row);
  }
  // Rows are selected whole, as a click selects one: alone in a view that
  // takes one, added to the others in one that takes several.
  bool selectRow(int row) override {
    if (!CanSelect(row)) return false;
    const bool single = View()->selectionMode() == QAbstractItemView::SingleSelection;
    View()->selectionModel()->select(
        Index(row, 0), (single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                           QItemSelectionModel::Rows);
    return true;
  }
  bool unselectRow(int row) override {
    if (!CanSelect(row)) return false;
    View()->selectionModel()->select(Index(row, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
  }
  bool selectColumn(int) override { return false; }
  bool unselectColumn(int) override { return false; }

 private:
  // The selected cells in reading order.
  QModelIndexList Selected() const {
    if (View()->selectionModel() == nullptr) return {};
    QModelIndexList indexes = View()->selectionModel()->selectedIndexes();
    std::sort(indexes.begin(), indexes.end());
    return indexes;
  }
  bool CanSelect(int row) const {
    return row >= 0 && row < Rows() && View()->selectionModel() != nullptr &&
           View()->selectionMode() != QAbstractItemView::NoSelection;
  }
};

// The credit line: a link whose press action opens it as a click does.
class LinkAccessible : public QAccessibleWidget {
 public:
  explicit LinkAccessible(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

  QString text(QAccessible::Text type) const override {
    const QString own = QAccessibleWidget::text(type);
    if (type == QAccessible::Name && own.isEmpty()) return Label()->text();
    return own;
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.linked = true;
    return state;
  }
  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      Label()->Click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  LinkLabel* Label() const { return static_cast<LinkLabel*>(widget()); }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (auto* grid = qobject_cast<StringGridView*>(object)) return new GridTable(grid);
  if (auto* rows = qobject_cast<RowTableView*>(object)) return new ItemTable(rows);
  if (auto* link = qobject_cast<LinkLabel*>(object)) return new LinkAccessible(link);
  if (auto* picture = qobject_cast<PictureBox*>(object)) {
    return new QAccessibleWidget(picture, QAccessible::Graphic);
  }
  // A window made straight from QWidget (the main window) is a window, not a
  // filler inside one.
  if (className == QLatin1String("QWidget") && object != nullptr && object->isWidgetType() &&
      static_cast<QWidget*>(object)->isWindow()) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  }
  return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
  static const bool installed = [] {
    QAccessible::installFactory(&Factory);
    return true;
  }();
  (void)installed;
}

void NotifyAccessibleCurrentCell(StringGridView& view, bool focused) {
  auto* table = dynamic_cast<GridTable*>(QAccessible::queryAccessibleInterface(&view));
  if (table == nullptr) return;
  const int index = table->indexOfChild(table->Cell(view.CurrentRow(), view.CurrentCol()));
  if (index < 0) return;
  // The table manages its cells: a screen reader follows the active one.
  QAccessibleEvent active(&view, QAccessible::ActiveDescendantChanged);
  active.setChild(index);
  QAccessible::updateAccessibility(&active);
  if (focused) {
    QAccessibleEvent focus(&view, QAccessible::Focus);
    focus.setChild(index);
    QAccessible::updateAccessibility(&focus);
  }
  QAccessibleEvent selection(&view, QAccessible::Selection);
  selection.setChild(index);
  QAccessible::updateAccessibility(&selection);
}

void NotifyAccessibleCurrentItem(RowTableView& view) {
  auto* table = dynamic_cast<ItemTable*>(QAccessible::queryAccessibleInterface(&view));
  const QModelIndex current = view.currentIndex();
  if (table == nullptr || !current.isValid()) return;
  QAccessibleEvent focus(&view, QAccessible::Focus);
  focus.setChild(table->ChildIndex(current.row(), current.column()));
  QAccessible::updateAccessibility(&focus);
}

void NotifyAccessibleSelection(RowTableView& view) {
  // The table as a whole: a selection of rows changes many cells at once.
  QAccessibleEvent selection(&view, QAccessible::SelectionWithin);
  QAccessible::updateAccessibility(&selection);
}

}  // namespace kelvane
