// SPDX-License-Identifier: MIT
#include "preview/chart_pages.h"

#include "preview/page_store.h"

namespace kelvane {

namespace {
constexpr int DesignPixelsPerInch = 120;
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
  const int gridWidth = static_cast<int>(0.3L * preview.PhysPageSize().cx);
  int printHeight = 0;
  preview.PrintGrid(grid, gridWidth, Point{0, 150}, true, true, printHeight);
}

}  // namespace kelvane
