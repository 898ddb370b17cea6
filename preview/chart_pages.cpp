// SPDX-License-Identifier: MIT
#include "preview/chart_pages.h"

#include "preview/page_store.h"

#include <algorithm>

#include "grid/string_grid.h"

namespace kelvane {

namespace {
constexpr int DesignPixelsPerInch = 120;

// Designed, the chart grid has three columns of its default width.
constexpr int DesignedColumns = 3;

// The grid's whole width in its pixels: every column with its line.
long long GridPixels(const StringGrid& grid) {
  long long pixels = 0;
  for (int col = 0; col < grid.ColCount(); ++col) pixels += grid.ColWidth(col) + grid.GridLineWidth;
  return pixels;
}

// The grid is printed 30% of the sheet wide. A grid wider than the designed
// one (more or wider columns) keeps the designed grid's scale, so that its
// texts print as large, as far as the printing box reaches.
int ChartPrintWidth(const TPrintpreviewStore& preview, const StringGrid& grid) {
  const int sheetShare = static_cast<int>(0.3L * preview.PhysPageSize().cx);
  const long long designed =
      static_cast<long long>(DesignedColumns) * (grid.DefaultColWidth + grid.GridLineWidth);
  const long long pixels = GridPixels(grid);
  if (pixels <= designed || designed <= 0) return sheetShare;
  const long double wide = static_cast<long double>(sheetShare) * pixels / designed;
  const int box = preview.MarginRect.right - (preview.MarginRect.left - preview.PrintOffsetX);
  return std::max(sheetShare, static_cast<int>(std::min<long double>(wide, box)));
}
}  // namespace

Font DesignChartLabelFont() {
  Font font;
  font.Name = "Arial";
  font.Style = FontBold;
  font.SetPixelsPerInch(DesignPixelsPerInch);
  font.SetHeight(-ChartLabelDesignHeight);
  return font;
}

void RecordChartPages(TPrintpreviewStore& preview, const std::string& label,
                      const Font& labelFont, const StringGrid& grid) {
  preview.NewDocument();
  preview.SetMarginsInches(1, 1, 1, 1);
  preview.PageFont().Assign(labelFont);
  preview.TextAt(preview.MarginRect.left, preview.MarginRect.top, label);
  const int gridWidth = ChartPrintWidth(preview, grid);
  int printHeight = 0;
  preview.PrintGrid(grid, gridWidth, Point{0, 150}, true, true, printHeight);
}

}  // namespace kelvane
