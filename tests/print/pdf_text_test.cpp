// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "gfx/font_metrics.h"
#include "qt/gui_application.h"
#include "print/pdf_file_printer.h"
#include "tests/print/support/pdf_check.h"

namespace kelvane {
namespace {

using test::InkBox;
using test::RenderPage;
using test::TempFolder;

// Text printed on a 600-dpi Letter sheet lands where the metric tables put it:
// the cell's top-left at the given dot, the capital's top at the ascent less
// the cap height, its left at the glyph's side bearing, and each character at
// the sum of the advances before it. The PDF keeps the text as text.
TEST(PdfText, LandsOnTheDotsTheMetricsGive) {
  EnsureGuiApplication();
  TempFolder folder;
  const std::string target = folder.Path() + "/text.pdf";
  PdfFilePrinter printer(PageGeometry{}, target);  // 600 dpi, offset (100, 100)
  printer.BeginDoc();
  Canvas& canvas = printer.SheetCanvas();
  canvas.brush.Style = BrushStyle::Clear;
  canvas.font.Name = "Arial";
  canvas.font.SetHeight(-83);  // 10 points at 600 dpi
  const Point origin{1000, 1200};
  canvas.TextOut(origin, "H");
  canvas.TextOut({origin.x, 2400}, "HH");
  const Font font = canvas.font;  // the sheet's canvas goes with the job
  printer.EndDoc();

  const FontMetrics metrics = MetricsOf(font);
  const int capHeight = 57;  // Liberation Sans: 1409 of 2048 units at 83 dots
  const int offset = 100;
  const test::GrayPage page = RenderPage(target, 1, 600, 600);

  const Rect h = InkBox(page, {offset + origin.x - 40, offset + origin.y - 40,
                               offset + origin.x + 200, offset + origin.y + 200});
  EXPECT_NEAR(h.top, offset + origin.y + metrics.ascent - capHeight, 2);
  EXPECT_NEAR(h.bottom, offset + origin.y + metrics.ascent, 2);
  EXPECT_NEAR(h.left, offset + origin.x + 7, 2);

  // The second H of "HH" starts one advance after the first.
  const int advance = CharAdvances(font, "H")[0];
  const Rect second = InkBox(page, {offset + origin.x + advance, offset + 2400 - 40,
                                    offset + origin.x + 2 * advance + 20, offset + 2400 + 200});
  EXPECT_NEAR(second.left, offset + origin.x + advance + 7, 2);

  EXPECT_NE(test::Run("pdftotext " + test::ShellQuote(target) + " -").find("HH"),
            std::string::npos);
}

}  // namespace
}  // namespace kelvane
