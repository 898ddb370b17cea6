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
class StringGridView : public QAbstractScrollArea {
 public:
  StringGridView(const StringGrid& grid, double scale, QWidget* parent = nullptr);

  const StringGrid& Grid() const { return grid_; }

  // Re-reads counts and sizes from the model and repaints.
  void Refresh();

  // The first body row shown below the fixed rows.
  int TopRow() const;
  void SetTopRow(int row);

  // Where a cell is painted in the viewport's coordinates; an empty rectangle
  // when the row is scrolled out of view or the cell does not exist.
  QRect CellRect(int col, int row) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int ScaledColWidth(int col) const;
  int ScaledRowHeight(int row) const;
  int ScaledLineWidth() const;
  void UpdateScrollBar();

  const StringGrid& grid_;
  double scale_;
};

}  // namespace kelvane
