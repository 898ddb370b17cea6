// SPDX-License-Identifier: MIT
#include "ui/accessibility.h"

#include <map>
#include <utility>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "ui/link_label.h"
#include "ui/picture_box.h"
#include "ui/string_grid_view.h"

namespace kelvane {

namespace {

class GridTable;

// One cell of the grid, by its column and row; its text and its place are
// read from the view when asked, so it stays right while the chart changes.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  GridCell(StringGridView* view, int col, int row) : view_(view), col_(col), row_(row) {}

  bool isValid() const override {
    return view_ != nullptr && col_ < view_->Grid().ColCount() && row_ < view_->Grid().RowCount();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return view_ != nullptr ? view_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return view_ != nullptr ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text type) const override {
    if (type != QAccessible::Name || !isValid()) return QString();
    return QString::fromStdString(view_->Grid().Cell(col_, row_));
  }
  void setText(QAccessible::Text, const QString&) override {}

  // In screen coordinates; empty while the row is scrolled out of view.
  QRect rect() const override {
    if (!isValid()) return QRect();
    const QRect cell = view_->CellRect(col_, row_);
    if (cell.isEmpty()) return QRect();
    return QRect(view_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
  }

  // Headings are cells too, named as headers through the table: Qt's AT-SPI
  // bridge works out the row and column of a header-role child from its
  // index as in an item view's layout, and would give a screen reader wrong
  // places for them.
  QAccessible::Role role() const override { return QAccessible::Cell; }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.readOnly = true;
    const bool body = row_ >= view_->Grid().FixedRows && col_ >= view_->Grid().FixedCols;
    state.focusable = body;
    state.selectable = body;
    state.selected = isSelected();
    state.focused = state.selected && view_->hasFocus();
    if (view_->CellRect(col_, row_).isEmpty()) {
      state.invisible = true;
      state.offscreen = true;
    }
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface) {
      return static_cast<QAccessibleTableCellInterface*>(this);
    }
    return nullptr;
  }

  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  int columnIndex() const override { return col_; }
  int rowIndex() const override { return row_; }
  bool isSelected() const override {
    return isValid() && view_->CurrentCol() == col_ && view_->CurrentRow() == row_;
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  QAccessibleInterface* table() const override { return parent(); }

  int Col() const { return col_; }
  int Row() const { return row_; }

 private:
  GridTable* Table() const;

  QPointer<StringGridView> view_;
  int col_;
  int row_;
};

// The grid as a table: its rows and columns are the grid's, fixed ones
// included, read row by row. The fixed rows' cells head the columns and the
// fixed columns' cells head the rows.
class GridTable : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit GridTable(StringGridView* view) : QAccessibleWidget(view, QAccessible::Table) {}

  ~GridTable() override {
    for (const auto& [place, id] : cells_) QAccessible::deleteAccessibleInterface(id);
  }

  StringGridView* View() const { return static_cast<StringGridView*>(widget()); }
  const StringGrid& Grid() const { return View()->Grid(); }

  // The cell's interface, made once and kept while the cell exists.
  QAccessibleInterface* Cell(int col, int row) const {
    if (col < 0 || row < 0 || col >= Grid().ColCount() || row >= Grid().RowCount()) return nullptr;
    const auto found = cells_.find({row, col});
    if (found != cells_.end()) return QAccessible::accessibleInterface(found->second);
    auto* cell = new GridCell(View(), col, row);
    cells_.emplace(std::pair{row, col}, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  int childCount() const override { return Grid().RowCount() * Grid().ColCount(); }
  QAccessibleInterface* child(int index) const override {
    const int cols = Grid().ColCount();
    if (index < 0 || cols == 0) return nullptr;
    return Cell(index % cols, index / cols);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* cell = dynamic_cast<const GridCell*>(child);
    if (cell == nullptr || !cell->isValid() || cell->table() != this) return -1;
    return cell->Row() * Grid().ColCount() + cell->Col();
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint at = View()->viewport()->mapFromGlobal(QPoint(x, y));
    for (int row = 0; row < Grid().RowCount(); ++row) {
      for (int col = 0; col < Grid().ColCount(); ++col) {
        if (View()->CellRect(col, row).contains(at)) return Cell(col, row);
      }
    }
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    if (!View()->hasFocus()) return nullptr;
    return Cell(View()->CurrentCol(), View()->CurrentRow());
  }

  // The table interface.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override { return Cell(column, row); }
  int columnCount() const override { return Grid().ColCount(); }
  int rowCount() const override { return Grid().RowCount(); }
  // A column's description is its headings, a row's its fixed cells, read
  // one after the other.
  QString columnDescription(int column) const override {
    QStringList texts;
    for (int row = 0; row < FixedRows(); ++row) texts << Text(column, row);
    return texts.join(' ');
  }
  QString rowDescription(int row) const override {
    QStringList texts;
    for (int col = 0; col < FixedCols(); ++col) texts << Text(col, row);
    return texts.join(' ');
  }
  // The current cell is the selection; whole rows and columns are never
  // selected.
  int selectedCellCount() const override { return selectedCells().size(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QAccessibleInterface* current = Cell(View()->CurrentCol(), View()->CurrentRow());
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

  // Cells beyond the new counts go; the others read the model anew.
  void modelChange(QAccessibleTableModelChangeEvent*) override {
    for (auto it = cells_.begin(); it != cells_.end();) {
      const auto [row, col] = it->first;
      if (row < Grid().RowCount() && col < Grid().ColCount()) {
        ++it;
        continue;
      }
      QAccessible::deleteAccessibleInterface(it->second);
      it = cells_.erase(it);
    }
  }

  int FixedRows() const { return std::min(Grid().FixedRows, Grid().RowCount()); }
  int FixedCols() const { return std::min(Grid().FixedCols, Grid().ColCount()); }

 private:
  QString Text(int col, int row) const {
    if (col < 0 || row < 0 || col >= Grid().ColCount() || row >= Grid().RowCount()) return {};
    return QString::fromStdString(Grid().Cell(col, row)).trimmed();
  }

  // By (row, column), in reading order.
  mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

GridTable* GridCell::Table() const { return dynamic_cast<GridTable*>(parent()); }

// Every cell of a column, fixed ones too, is headed by the column's fixed
// cells, and every cell of a row by the row's: the table's own column and
// row headers are read through its first row and column.
QList<QAccessibleInterface*> GridCell::columnHeaderCells() const {
  QList<QAccessibleInterface*> headers;
  if (GridTable* table = isValid() ? Table() : nullptr) {
    for (int row = 0; row < table->FixedRows(); ++row) headers << table->Cell(col_, row);
  }
  return headers;
}

QList<QAccessibleInterface*> GridCell::rowHeaderCells() const {
  QList<QAccessibleInterface*> headers;
  if (GridTable* table = isValid() ? Table() : nullptr) {
    for (int col = 0; col < table->FixedCols(); ++col) headers << table->Cell(col, row_);
  }
  return headers;
}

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
  const int index = table->indexOfChild(table->Cell(view.CurrentCol(), view.CurrentRow()));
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

}  // namespace kelvane
