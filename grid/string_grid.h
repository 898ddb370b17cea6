// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "gfx/color.h"
#include "gfx/font.h"
#include "gfx/pen_brush.h"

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

  // The cell font, its height in the grid's pixels at its PixelsPerInch.
  Font font;
  Color color = WindowColor;      // background of normal cells
  Color fixedColor = ButtonFace;  // background of fixed cells
  // The pen the grid draws its lines with.
  Pen pen{GridLineColor, 1, PenStyle::Solid};

  // The grid's own brush: solid, in color.
  Brush BackgroundBrush() const { return {color, BrushStyle::Solid}; }

 private:
  void CheckCol(int col) const;
  void CheckRow(int row) const;

  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  std::vector<std::vector<std::string>> cells_;  // [col][row]
};

}  // namespace kelvane
