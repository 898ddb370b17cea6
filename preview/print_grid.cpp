// SPDX-License-Identifier: MIT
#include "preview/print_grid.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "text/error.h"

namespace kelvane {

namespace {

// Layout values are held in extended precision (a 64-bit mantissa on x86).
using Extended = long double;

Extended ClampToInt(Extended v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, static_cast<Extended>(INT_MIN), static_cast<Extended>(INT_MAX));
}

// Positions and heights: to the nearest integer, halves to even (the default
// rounding mode).
int Nearest(Extended v) { return static_cast<int>(std::nearbyint(ClampToInt(v))); }

// Scaled font heights, pen widths and the inset: cut toward zero.
int Truncated(Extended v) { return static_cast<int>(ClampToInt(v)); }

// What one call works with: the grid, its scale and where it goes across.
struct GridJob {
  const StringGrid& grid;
  Extended scale;
  int printWidth;
  int leftEdge;  // printable-area x, the same on every page
  bool showLines;
  bool showText;
};

// The grid's font, background brush and pen, scaled.
void ApplyGridStyle(Canvas& canvas, const StringGrid& grid, Extended scale) {
  canvas.font.Assign(grid.font);
  canvas.font.SetHeight(Truncated(grid.font.Height() * scale));
  canvas.brush = grid.BackgroundBrush();
  canvas.pen = grid.pen;
  canvas.pen.Width = Truncated(grid.GridLineWidth * scale);
  if (canvas.pen.Width == 0) canvas.pen.Width = 1;
}

// Backgrounds and texts of rows first … last, column by column, with the top of
// row first at printable-area y top.
void DrawCellBlock(Canvas& canvas, const GridJob& job, int first, int last, int top) {
  const StringGrid& grid = job.grid;
  const bool drawText = job.showText && grid.DefaultDrawing;
  const int inset = Truncated(2 * job.scale);
  Extended x = job.leftEdge;
  for (int c = 0; c < grid.ColCount(); ++c) {
    const Extended nextX = x + (Extended(grid.ColWidth(c)) + grid.GridLineWidth) * job.scale;
    Extended y = top;
    for (int r = first; r <= last; ++r) {
      const Extended nextY = y + (Extended(grid.RowHeight(r)) + grid.GridLineWidth) * job.scale;
      const bool fixed = c < grid.FixedCols || r < grid.FixedRows;
      canvas.brush.color = fixed ? grid.fixedColor : grid.color;
      if (drawText) {
        const Rect cell{Nearest(x), Nearest(y), Nearest(nextX), Nearest(nextY)};
        canvas.TextRect(cell, {cell.left + inset, cell.top + inset}, grid.Cell(c, r));
      }
      y = nextY;
    }
    x = nextX;
  }
}

// The lines of rows first … last: the column edges from top to top + height,
// then the top edge of every row and the bottom edge of the last.
void DrawLineBlock(Canvas& canvas, const GridJob& job, int first, int last, int top, int height) {
  const StringGrid& grid = job.grid;
  Extended x = job.leftEdge;
  for (int k = 0; k <= grid.ColCount(); ++k) {
    const int lineX = Nearest(x);
    canvas.MoveTo({lineX, top});
    canvas.LineTo({lineX, top + height});
    if (k < grid.ColCount()) x += (Extended(grid.ColWidth(k)) + grid.GridLineWidth) * job.scale;
  }
  Extended y = top;
  for (int j = first; j <= last + 1; ++j) {
    const int lineY = Nearest(y);
    canvas.MoveTo({job.leftEdge, lineY});
    canvas.LineTo({job.leftEdge + job.printWidth, lineY});
    if (j <= last) y += (Extended(grid.RowHeight(j)) + grid.GridLineWidth) * job.scale;
  }
}

void DrawBlock(Canvas& canvas, const GridJob& job, int first, int last, int top, int height) {
  DrawCellBlock(canvas, job, first, last, top);
  if (job.showLines) DrawLineBlock(canvas, job, first, last, top, height);
}

// Gives the starting page its drawing objects back however the call ends.
class StyleKeeper {
 public:
  explicit StyleKeeper(Canvas& canvas)
      : canvas_(canvas), font_(canvas.font), brush_(canvas.brush), pen_(canvas.pen) {}
  ~StyleKeeper() {
    canvas_.font = font_;
    canvas_.brush = brush_;
    canvas_.pen = pen_;
  }
  StyleKeeper(const StyleKeeper&) = delete;
  StyleKeeper& operator=(const StyleKeeper&) = delete;

 private:
  Canvas& canvas_;
  Font font_;
  Brush brush_;
  Pen pen_;
};

}  // namespace

void PrintGrid(TPrintpreviewStore& store, const StringGrid& grid, int printWidth, Point origin,
               bool showLines, bool showText, int& printHeight) {
  // A. Preparation.
  if (store.ActivePage == 0 || store.PagesClosed) return;
  Canvas* canvas = store.PageCanvas(store.ActivePage);
  if (!canvas) return;
  const StyleKeeper startingStyle(*canvas);

  const int lineWidth = grid.GridLineWidth;
  Extended totalWidth = static_cast<Extended>(static_cast<long long>(grid.ColCount()) * lineWidth);
  for (int c = 0; c < grid.ColCount(); ++c) totalWidth += grid.ColWidth(c);
  if (totalWidth == 0) throw ZeroDivideError();
  const Extended scale = printWidth / totalWidth;

  ApplyGridStyle(*canvas, grid, scale);

  const int rowCount = grid.RowCount();
  // Fixed rows beyond the grid's rows are not there to repeat.
  const int fixedRows = std::clamp(grid.FixedRows, 0, rowCount);
  long long fixedHeight = static_cast<long long>(fixedRows) * lineWidth;
  for (int r = 0; r < fixedRows; ++r) fixedHeight += grid.RowHeight(r);
  const Extended scaledFixed = fixedHeight * scale;

  const GridJob job{grid,
                    scale,
                    printWidth,
                    origin.x + store.MarginRect.left - store.PrintOffsetX,
                    showLines,
                    showText};
  long long blockTop = static_cast<long long>(origin.y) + store.MarginRect.top - store.PrintOffsetY;
  const int oneInch = store.InchToDotsY(1);
  const int bottom = store.MarginRect.bottom;

  // C. Pagination. A row that does not fit even on a page begun for it (under
  // the repeated fixed rows) is taken anyway and stands on that page past the
  // bottom; without this the pages would be begun without end.
  int startRow = 0;
  Extended gathered = 0;
  bool pageBegun = false;  // a page has been begun by this call
  int r = 0;
  while (r < rowCount) {
    const Extended next = gathered + grid.RowHeight(r) + lineWidth;
    bool fits;
    if (startRow == 0) {
      fits = blockTop + Nearest(scale * next) <= bottom;
    } else {
      // The continuation rule: the fixed rows counted from one inch down.
      fits = (fixedHeight + next) * scale + oneInch <= bottom;
    }
    const bool freshPage = startRow == 0 ? pageBegun && r <= 1 : r == startRow;
    if (fits || freshPage) {
      gathered = next;
      ++r;
      continue;
    }
    if (r > 1) {
      DrawBlock(*canvas, job, startRow, r - 1, Nearest(blockTop), Nearest(scale * gathered));
      startRow = r;
    }
    store.NewPage();
    canvas = store.PageCanvas(store.ActivePage);
    pageBegun = true;
    ApplyGridStyle(*canvas, grid, scale);
    blockTop = store.MarginRect.top;
    if (fixedRows > 0) {
      DrawBlock(*canvas, job, 0, fixedRows - 1, Nearest(blockTop), Nearest(scaledFixed));
      blockTop += Nearest(scaledFixed);
    }
    gathered = 0;
    r = startRow;
  }
  if (rowCount > 0) {
    DrawBlock(*canvas, job, startRow, rowCount - 1, Nearest(blockTop), Nearest(scale * gathered));
  }

  // E. Finish; the starting page's style comes back with startingStyle.
  printHeight = Nearest((lineWidth + gathered) * scale);
}

void TPrintpreviewStore::PrintGrid(const StringGrid& grid, int printWidth, Point origin,
                                   bool showLines, bool showText, int& printHeight) {
  kelvane::PrintGrid(*this, grid, printWidth, origin, showLines, showText, printHeight);
}

}  // namespace kelvane
