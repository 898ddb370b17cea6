// SPDX-License-Identifier: MIT
#include "grid/string_grid.h"

#include "text/error.h"

namespace kelvane {

namespace {
// A negative count would turn into a huge size in the casts to std::size_t.
int NonNegative(int count) { return count < 0 ? 0 : count; }
}  // namespace

// The default sizes are set before the body runs, because both calls fill new entries from them.
StringGrid::StringGrid(int colCount, int rowCount, int defaultColWidth, int defaultRowHeight)
    : DefaultColWidth(defaultColWidth), DefaultRowHeight(defaultRowHeight) {
  SetColCount(colCount);
  SetRowCount(rowCount);
}

void StringGrid::SetColCount(int count) {
  count = NonNegative(count);
  colWidths_.resize(static_cast<std::size_t>(count), DefaultColWidth);
  // New columns take their length from rowHeights_, which keeps every column at RowCount() cells.
  cells_.resize(static_cast<std::size_t>(count), std::vector<std::string>(rowHeights_.size()));
}

void StringGrid::SetRowCount(int count) {
  count = NonNegative(count);
  // Only added rows get the default height; those already there keep theirs even if
  // DefaultRowHeight has changed since.
  rowHeights_.resize(static_cast<std::size_t>(count), DefaultRowHeight);
  for (auto& column : cells_) column.resize(static_cast<std::size_t>(count));
}

// An empty grid refuses every index, 0 included.
void StringGrid::CheckCol(int col) const {
  if (col < 0 || col >= ColCount()) throw Error("Grid index out of range");
}

void StringGrid::CheckRow(int row) const {
  if (row < 0 || row >= RowCount()) throw Error("Grid index out of range");
}

// The reference points into the grid: SetCell on the same cell changes the text behind it, and
// dropping its row or column leaves it dangling.
const std::string& StringGrid::Cell(int col, int row) const {
  CheckCol(col);
  CheckRow(row);
  return cells_[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
}

// Both indices are checked before the write, so a refused call leaves the grid unchanged.
void StringGrid::SetCell(int col, int row, std::string text) {
  CheckCol(col);
  CheckRow(row);
  cells_[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)] = std::move(text);
}

int StringGrid::ColWidth(int col) const {
  CheckCol(col);
  return colWidths_[static_cast<std::size_t>(col)];
}

int StringGrid::RowHeight(int row) const {
  CheckRow(row);
  return rowHeights_[static_cast<std::size_t>(row)];
}

void StringGrid::SetColWidth(int col, int width) {
  CheckCol(col);
  colWidths_[static_cast<std::size_t>(col)] = width;
}

void StringGrid::SetRowHeight(int row, int height) {
  CheckRow(row);
  rowHeights_[static_cast<std::size_t>(row)] = height;
}

}  // namespace kelvane
