// SPDX-License-Identifier: MIT
#include "ui/string_grid_view.h"

#include <algorithm>
#include <cmath>

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "ui/color_panel.h"

namespace kelvane {

namespace {
// Texts start this far inside their cell, as the toolkit's grid draws them.
constexpr int TextInset = 2;
}  // namespace

StringGridView::StringGridView(const StringGrid& grid, double scale, QWidget* parent)
    : QAbstractScrollArea(parent), grid_(grid), scale_(scale) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  verticalScrollBar()->setSingleStep(1);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
          [this] { viewport()->update(); });
  Refresh();
}

int StringGridView::ScaledColWidth(int col) const {
  return static_cast<int>(std::lround(grid_.ColWidth(col) * scale_));
}

int StringGridView::ScaledRowHeight(int row) const {
  return static_cast<int>(std::lround(grid_.RowHeight(row) * scale_));
}

int StringGridView::ScaledLineWidth() const { return std::max(0, grid_.GridLineWidth); }

void StringGridView::Refresh() {
  UpdateScrollBar();
  viewport()->update();
}

int StringGridView::TopRow() const {
  return std::min(grid_.FixedRows, grid_.RowCount()) + verticalScrollBar()->value();
}

void StringGridView::SetTopRow(int row) {
  verticalScrollBar()->setValue(row - std::min(grid_.FixedRows, grid_.RowCount()));
}

// The body scrolls by whole rows: the last top row is the one from which the
// remaining rows just fit below the fixed rows.
void StringGridView::UpdateScrollBar() {
  const int line = ScaledLineWidth();
  const int fixedRows = std::min(grid_.FixedRows, grid_.RowCount());
  int fixedHeight = 0;
  for (int row = 0; row < fixedRows; ++row) fixedHeight += ScaledRowHeight(row) + line;
  const int bodyHeight = viewport()->height() - fixedHeight;

  int lastTop = grid_.RowCount();
  int used = 0;
  while (lastTop > fixedRows) {
    const int rowHeight = ScaledRowHeight(lastTop - 1) + line;
    if (used + rowHeight > bodyHeight) break;
    used += rowHeight;
    --lastTop;
  }
  lastTop = std::min(lastTop, grid_.RowCount() - 1);
  const int maximum = std::max(0, lastTop - fixedRows);
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, maximum);
  bar->setPageStep(std::max(1, grid_.RowCount() - fixedRows - maximum));
}

QRect StringGridView::CellRect(int col, int row) const {
  if (col < 0 || col >= grid_.ColCount() || row < 0 || row >= grid_.RowCount()) return QRect();
  const int line = ScaledLineWidth();
  int left = 0;
  for (int c = 0; c < col; ++c) left += ScaledColWidth(c) + line;

  const int fixedRows = std::min(grid_.FixedRows, grid_.RowCount());
  int top = 0;
  if (row < fixedRows) {
    for (int r = 0; r < row; ++r) top += ScaledRowHeight(r) + line;
  } else {
    const int topRow = TopRow();
    if (row < topRow) return QRect();
    for (int r = 0; r < fixedRows; ++r) top += ScaledRowHeight(r) + line;
    for (int r = topRow; r < row; ++r) top += ScaledRowHeight(r) + line;
    if (top >= viewport()->height()) return QRect();
  }
  return QRect(left, top, ScaledColWidth(col), ScaledRowHeight(row));
}

void StringGridView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), ToQColor(grid_.color));
  painter.setFont(font());
  const int line = ScaledLineWidth();
  const int fixedRows = std::min(grid_.FixedRows, grid_.RowCount());
  const int fixedCols = std::min(grid_.FixedCols, grid_.ColCount());

  auto paintRow = [&](int row, int top) {
    int left = 0;
    const int height = ScaledRowHeight(row);
    for (int col = 0; col < grid_.ColCount(); ++col) {
      const int width = ScaledColWidth(col);
      const QRect cell(left, top, width, height);
      const bool fixed = row < fixedRows || col < fixedCols;
      painter.fillRect(cell, ToQColor(fixed ? grid_.fixedColor : grid_.color));
      if (line > 0) {
        // The line of each cell runs along its right and bottom edges.
        painter.fillRect(QRect(left + width, top, line, height + line), ToQColor(grid_.pen.color));
        painter.fillRect(QRect(left, top + height, width + line, line), ToQColor(grid_.pen.color));
      }
      const QString text = QString::fromStdString(grid_.Cell(col, row));
      if (!text.isEmpty()) {
        painter.save();
        painter.setClipRect(cell);
        // The model's font colour, never the palette's text: the cells keep
        // their designed colours under a dark desktop scheme too.
        painter.setPen(ToQColor(grid_.font.color));
        painter.drawText(cell.adjusted(TextInset, TextInset, 0, 0),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        painter.restore();
      }
      left += width + line;
    }
    return height + line;
  };

  int top = 0;
  for (int row = 0; row < fixedRows; ++row) top += paintRow(row, top);
  for (int row = TopRow(); row < grid_.RowCount() && top < viewport()->height(); ++row) {
    top += paintRow(row, top);
  }
}

void StringGridView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBar();
}

}  // namespace kelvane
