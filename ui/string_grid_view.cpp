// SPDX-License-Identifier: MIT
#include "ui/string_grid_view.h"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "ui/accessibility.h"
#include "ui/color_panel.h"

namespace kelvane {

namespace {
// Texts start this far inside their cell, as the toolkit's grid draws them.
constexpr int TextInset = 2;

// The current cell while the view has the focus: the desktop's usual
// selection colours, fixed like the model's own so that a dark scheme keeps
// them apart from the cells.
const QColor FocusCellColor(0, 120, 215);
const QColor FocusTextColor(255, 255, 255);
}  // namespace

StringGridView::StringGridView(const StringGrid& grid, double scale, QWidget* parent)
    : QAbstractScrollArea(parent), grid_(grid), scale_(scale) {
  // Before anything here is told to assistive technology: the interface Qt
  // makes then for this class is the one it keeps.
  InstallAccessibleInterfaces();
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

int StringGridView::FixedRowCount() const { return std::min(grid_.FixedRows, grid_.RowCount()); }

int StringGridView::FixedColCount() const { return std::min(grid_.FixedCols, grid_.ColCount()); }

bool StringGridView::HasBody() const {
  return FixedRowCount() < grid_.RowCount() && FixedColCount() < grid_.ColCount();
}

void StringGridView::Refresh() {
  UpdateScrollBar();
  if (!HasBody()) {
    currentCol_ = currentRow_ = -1;
  } else {
    currentCol_ = std::clamp(currentCol_, FixedColCount(), grid_.ColCount() - 1);
    currentRow_ = std::clamp(currentRow_, FixedRowCount(), grid_.RowCount() - 1);
  }
  viewport()->update();
  // Counts and texts may all have changed: the table is read anew.
  if (QAccessible::isActive()) {
    QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&reset);
    NotifyCurrentCell();
  }
}

void StringGridView::SetCurrentCell(int col, int row) {
  if (!HasBody()) return;
  col = std::clamp(col, FixedColCount(), grid_.ColCount() - 1);
  row = std::clamp(row, FixedRowCount(), grid_.RowCount() - 1);
  if (col == currentCol_ && row == currentRow_) return;
  currentCol_ = col;
  currentRow_ = row;
  ScrollToCurrent();
  viewport()->update();
  NotifyCurrentCell();
}

int StringGridView::VisibleBodyRows() const {
  const int line = ScaledLineWidth();
  int top = 0;
  for (int row = 0; row < FixedRowCount(); ++row) top += ScaledRowHeight(row) + line;
  int rows = 0;
  for (int row = TopRow(); row < grid_.RowCount(); ++row) {
    top += ScaledRowHeight(row);
    if (top > viewport()->height()) break;
    top += line;
    ++rows;
  }
  return rows;
}

// Scrolls just far enough that the current row shows whole below the fixed
// rows: to it when it lies above the top row, else until it is the last row
// that fits.
void StringGridView::ScrollToCurrent() {
  if (currentRow_ < 0) return;
  if (currentRow_ < TopRow()) {
    SetTopRow(currentRow_);
    return;
  }
  while (currentRow_ >= TopRow() + std::max(1, VisibleBodyRows()) &&
         verticalScrollBar()->value() < verticalScrollBar()->maximum()) {
    SetTopRow(TopRow() + 1);
  }
}

void StringGridView::NotifyCurrentCell() {
  if (!QAccessible::isActive() || currentCol_ < 0) return;
  NotifyAccessibleCurrentCell(*this, hasFocus());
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
  // The current cell is marked only while the grid has the focus.
  const bool focused = hasFocus();

  auto paintRow = [&](int row, int top) {
    int left = 0;
    const int height = ScaledRowHeight(row);
    for (int col = 0; col < grid_.ColCount(); ++col) {
      const int width = ScaledColWidth(col);
      const QRect cell(left, top, width, height);
      const bool fixed = row < fixedRows || col < fixedCols;
      const bool marked = focused && col == currentCol_ && row == currentRow_;
      painter.fillRect(cell, marked ? FocusCellColor : ToQColor(fixed ? grid_.fixedColor : grid_.color));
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
        painter.setPen(marked ? FocusTextColor : ToQColor(grid_.font.color));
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

void StringGridView::keyPressEvent(QKeyEvent* event) {
  if (!HasBody()) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  const bool control = event->modifiers() & Qt::ControlModifier;
  const int page = std::max(1, VisibleBodyRows());
  int col = currentCol_;
  int row = currentRow_;
  switch (event->key()) {
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_PageUp: row -= page; break;
    case Qt::Key_PageDown: row += page; break;
    case Qt::Key_Home:
      if (control) row = FixedRowCount();
      else col = FixedColCount();
      break;
    case Qt::Key_End:
      if (control) row = grid_.RowCount() - 1;
      else col = grid_.ColCount() - 1;
      break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  SetCurrentCell(col, row);
  event->accept();
}

void StringGridView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  event->accept();
  // The viewport's mouse events arrive here in its own coordinates.
  const QPoint at = event->position().toPoint();
  for (int row = FixedRowCount(); row < grid_.RowCount(); ++row) {
    for (int col = FixedColCount(); col < grid_.ColCount(); ++col) {
      if (CellRect(col, row).contains(at)) {
        SetCurrentCell(col, row);
        return;
      }
    }
  }
}

void StringGridView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
  // After the focus change itself has been told, which happens once this
  // event is handled: the cell is what keeps the focus.
  QMetaObject::invokeMethod(this, &StringGridView::NotifyCurrentCell, Qt::QueuedConnection);
}

void StringGridView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

}  // namespace kelvane
