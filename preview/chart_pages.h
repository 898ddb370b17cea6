// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "gfx/font.h"

namespace kelvane {

class StringGrid;
class TPrintpreviewStore;

// The chart label's character height in the main window's design pixels
// (120 per inch), bold Arial.
inline constexpr int ChartLabelDesignHeight = 20;

// The label's font at design scale as a page font: what the main window's
// label carries to the pages when its layout scale is 1.
Font DesignChartLabelFont();

// The chart's pages on a new document of the store: one-inch margins, the
// label's text at the top of the printing box in the label's font, and the
// grid 30% of the sheet wide from 150 dots below the printing box's top, with
// its lines and texts, across as many pages as it needs. A grid wider than the
// designed three columns of its default width is printed at the designed
// grid's scale, no wider than the printing box. The pages stay open.
void RecordChartPages(TPrintpreviewStore& preview, const std::string& label,
                      const Font& labelFont, const StringGrid& grid);

}  // namespace kelvane
