#pragma once

#include <string>
#include <vector>

namespace kelvane {

// The model of a string grid: a table of texts addressed by column and row
// (both from 0) with its geometry in screen pixels. The chart writes it, the
// grid view shows it and grid printing reads it.
class StringGrid {
 public:
  StringGrid(int colCount, int rowCount, int defaultColWidth = 64, int defaultRowHeight = 24);

  int ColCount() const { return static_cast<int>(colWidths_.size()); }
  int RowCount() const { return static_cast<int>(rowHeights_.size()); }
  // New columns and rows get the default size and empty cells; cells beyond a
  // smaller count are dropped.
  void SetColCount(int count);
  void SetRowCount(int count);

  // Out-of-range addresses throw Error ("Grid index out of range").
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);

  int ColWidth(int col) const;
  int RowHeight(int row) const;
  void SetColWidth(int col, int width);
  void SetRowHeight(int row, int height);

  int FixedCols = 1;
  int FixedRows = 1;
  int DefaultColWidth;
  int DefaultRowHeight;
  int GridLineWidth = 1;
  bool DefaultDrawing = true;

 private:
  void CheckCol(int col) const;
  void CheckRow(int row) const;

  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  std::vector<std::vector<std::string>> cells_;  // [col][row]
};

}  // namespace kelvane
