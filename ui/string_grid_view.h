// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QRect>

#include "grid/string_grid.h"

namespace kelvane {

// Shows a StringGrid model that someone else owns and writes. Column widths and
// row heights are the model's (design pixels, scaled by the view's scale). The
// cells are painted in the model's colours alone (cell, fixed cell and line
// colours, the font's colour for the texts), never the palette's, and the
// fixed rows stay in view while the body scrolls. It scrolls vertically only,
// by whole rows, and its cells cannot be edited. Call Refresh() after the model
// changed.
//
// One cell outside the fixed rows and columns is current: the keys move it
// (arrows, Home and End along the row, Ctrl+Home and Ctrl+End to the first and
// last row, Page Up and Page Down by a page of rows) and a click sets it. It
// is marked only while the view has the focus, and assistive technology reads
// the grid as a table with the current cell focused (ui/accessibility.h).
class StringGridView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  StringGridView(const StringGrid& grid, double scale, QWidget* parent = nullptr);

  const StringGrid& Grid() const { return grid_; }

  // Re-reads counts and sizes from the model and repaints; the current cell
  // stays where it was, moved back into the body when the body shrank.
  void Refresh();

  // The first body row shown below the fixed rows.
  int TopRow() const;
  void SetTopRow(int row);

  // Where a cell is painted in the viewport's coordinates; an empty rectangle
  // when the row is scrolled out of view or the cell does not exist.
  QRect CellRect(int col, int row) const;

  // The current cell; both -1 while the grid has no cell outside its fixed
  // rows and columns.
  int CurrentCol() const { return currentCol_; }
  int CurrentRow() const { return currentRow_; }
  // Moves the current cell, kept inside the body, and scrolls it into view.
  void SetCurrentCell(int col, int row);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int ScaledColWidth(int col) const;
  int ScaledRowHeight(int row) const;
  int ScaledLineWidth() const;
  void UpdateScrollBar();
  int FixedRowCount() const;
  int FixedColCount() const;
  bool HasBody() const;
  // The body rows that fit below the fixed rows from the top row on.
  int VisibleBodyRows() const;
  void ScrollToCurrent();
  // Tells assistive technology which cell is current (and focused).
  void NotifyCurrentCell();

  const StringGrid& grid_;
  double scale_;
  int currentCol_ = -1;
  int currentRow_ = -1;
};

}  // namespace kelvane
