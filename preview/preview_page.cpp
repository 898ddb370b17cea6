// SPDX-License-Identifier: MIT
#include "preview/preview_page.h"

#include <vector>

#include "metafile/metafile.h"
#include "preview/page_store.h"
#include "print/current_printer.h"
#include "text/error.h"
#include "metafile/picture_drawing.h"

namespace kelvane {

// Paints in layers from back to front, so the guides cover the blank sheet and the picture covers
// both. The sheet size is asked of the current printer on each call, while the margins and dots
// per inch are the store's own. The store is only read, and the canvas keeps the pen and brush set
// here.
void DrawPreviewPage(const TPrintpreviewStore& store, int n, Canvas& canvas, Size box, bool grid) {
  if (n < 1 || n > store.PageCount()) return;
  const Size sheet = store.PhysPageSize();
  if (sheet.cx == 0 || sheet.cy == 0) throw Error(ZeroSheetMessage);
  const int width = box.cx;
  const int height = box.cy;
  // Extended precision for the scale, as for every fractional layout value.
  const long double f = static_cast<long double>(width) / sheet.cx;
  // With a 400-pixel box and a 5000-dot sheet, f is 0.08 and 620 dots give 49.6, cut to 49.
  const auto scaled = [f](int dots) { return static_cast<int>(dots * f); };

  canvas.pen = Pen{};
  canvas.brush = Brush{White, BrushStyle::Solid};
  canvas.Rectangle({0, 0, width, height});
  canvas.FillRect({1, 1, width - 2, height - 2});

  // The printable area from the printer's offset as it is now; the printing
  // box from the margins and the offsets the document was recorded with.
  const Point offset = CurrentPrinter().PrintOffset();
  const Rect printable{scaled(offset.x), scaled(offset.y), scaled(sheet.cx - offset.x),
                       scaled(sheet.cy - offset.y)};
  const Rect& margins = store.MarginRect;
  // Undoes the offsets SetMarginsDots put in: on a 5000-dot sheet with offset 100, a right margin
  // of 600 is stored as 4300, and adding 100 gives 4400, which is 600 from the edge.
  const Rect printingBox{scaled(margins.left - store.PrintOffsetX),
                         scaled(margins.top - store.PrintOffsetY),
                         scaled(margins.right + store.PrintOffsetX),
                         scaled(margins.bottom + store.PrintOffsetY)};

  if (grid) {
    canvas.pen = Pen{Black, 1, PenStyle::Dash};
    const int sheetRight = scaled(sheet.cx);
    const int sheetBottom = scaled(sheet.cy);
    // The resolution is 0 until NewDocument has read it, and the loop bound divides by it.
    if (store.PixPerInchX > 0) {
      for (int i = 1; i <= sheet.cx / store.PixPerInchX; ++i) {
        const int x = scaled(i * store.PixPerInchX);
        canvas.Line({x, 0}, {x, sheetBottom});
      }
    }
    if (store.PixPerInchY > 0) {
      for (int j = 1; j <= sheet.cy / store.PixPerInchY; ++j) {
        const int y = scaled(j * store.PixPerInchY);
        canvas.Line({0, y}, {sheetRight, y});
      }
    }
    // A solid brush would fill the polygons and hide the grid lines inside them.
    canvas.brush.Style = BrushStyle::Clear;
    const auto outline = [&canvas](const Rect& r) {
      const std::vector<Point> corners{
          {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
      canvas.Polygon(corners);
    };
    canvas.pen.color = Red;
    outline(printable);
    canvas.pen.color = Blue;
    outline(printingBox);
    canvas.pen = Pen{Black, 1, PenStyle::Solid};
    canvas.brush.Style = BrushStyle::Solid;
  }

  // Null while the pages are still open, which leaves just the sheet and guides.
  if (const Metafile* picture = store.PageImage(n)) {
    StretchDrawPicture(canvas, {0, 0, width, height}, *picture);
  }
}

}  // namespace kelvane
