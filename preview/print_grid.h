// SPDX-License-Identifier: MIT
#pragma once

#include "gfx/geometry.h"
#include "grid/string_grid.h"
#include "preview/page_store.h"

namespace kelvane {

// Draws a string grid onto the store's pages from the active page on. The
// grid's whole width (every column with its line, in grid pixels) is scaled to
// printWidth dots and everything else by the same factor. The grid's top-left
// corner goes at origin relative to the printing box's top-left corner; rows
// that pass the box's bottom go on new pages under the repeated fixed rows.
//
// printHeight receives the height of the last block drawn plus one scaled grid
// line; without an active open page nothing happens and it is left as it was.
// The starting page gets its font, brush and pen back; pages begun here keep
// the grid's. A grid whose widths and lines add up to 0 throws ZeroDivideError
// before anything is drawn.
void PrintGrid(TPrintpreviewStore& store, const StringGrid& grid, int printWidth, Point origin,
               bool showLines, bool showText, int& printHeight);

}  // namespace kelvane
