#pragma once

#include <string>

#include <QFont>

#include "gfx/font.h"

namespace kelvane {

class StringGrid;
class TPrintpreviewStore;

// A window font as a page font: its family and style, its height in pixels at
// the resolution of the layout scale it was made for (DesignDpi × scale), so
// that its size in points carries over to the printer.
Font PageFontOf(const QFont& font, double scale);

// The chart's pages on a new document of the store: one-inch margins, the
// label's text at the top of the printing box in the label's font, and the
// grid 30% of the sheet wide from 150 dots below the printing box's top, with
// its lines and texts, across as many pages as it needs. The pages stay open.
void RecordChartPages(TPrintpreviewStore& preview, const std::string& label,
                      const Font& labelFont, const StringGrid& grid);

}  // namespace kelvane
