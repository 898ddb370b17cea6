// SPDX-License-Identifier: MIT
#pragma once

#include "gfx/canvas.h"
#include "gfx/geometry.h"

namespace kelvane {

class TPrintpreviewStore;

// The message of a view or a paint when the printer's sheet has no width or no
// height: every scale of the preview divides by the sheet's size.
inline constexpr const char* ZeroSheetMessage = "The printer reports a sheet of zero size";

// Page n as the preview shows it, on a canvas of box pixels that stands for
// the whole sheet of the current printer: the white sheet, with grid the
// one-inch grid and the printable-area (red) and printing-box (blue) outlines,
// then the page's picture stretched over the whole box. One scale, box width ÷
// sheet width, serves both directions; scaled coordinates are truncated toward
// zero. Nothing unless 1 <= n <= PageCount; throws Error(ZeroSheetMessage) when
// a side of the sheet is 0.
void DrawPreviewPage(const TPrintpreviewStore& store, int n, Canvas& canvas, Size box, bool grid);

}  // namespace kelvane
