/*
 * Converts a window font for use on a page and records a chart as a new preview document. The
 * label and its font are put on the page first, then the grid is printed below.
 */
#include "ui/chart_print_job.h"

#include "preview/page_store.h"
#include "ui/design_layout.h"

namespace kelvane {

Font PageFontOf(const QFont& font, double scale) {
  Font result;
  result.Name = font.family().toStdString();
  result.Style = (font.bold() ? FontBold : 0u) | (font.italic() ? FontItalic : 0u) |
                 (font.underline() ? FontUnderline : 0u);
  result.SetPixelsPerInch(static_cast<int>(scale * DesignDpi + 0.5));
  result.SetHeight(-font.pixelSize());
  return result;
}

void RecordChartPages(TPrintpreviewStore& preview, const std::string& label,
                      const Font& labelFont, const StringGrid& grid) {
  preview.NewDocument();
  // The margins come before the label, which is placed at the corner of MarginRect.
  preview.SetMarginsInches(1, 1, 1, 1);
  preview.PageFont().Assign(labelFont);
  preview.TextAt(preview.MarginRect.left, preview.MarginRect.top, label);
  // Truncated to whole dots: a sheet 5101 dots wide gives 1530.
  const int gridWidth = static_cast<int>(0.3L * preview.PhysPageSize().cx);
  int printHeight = 0;
  preview.PrintGrid(grid, gridWidth, Point{0, 150}, true, true, printHeight);
}

}  // namespace kelvane
