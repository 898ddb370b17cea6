// SPDX-License-Identifier: MIT
#pragma once

namespace kelvane {

class RowTableView;
class StringGridView;

// Registers, once for the process, how assistive technology (a screen reader
// through AT-SPI) reads the controls Qt cannot read by itself: the string grid
// view as a table of cells whose fixed rows and column are the headers of the
// others, a row table view as a table of its model's rows and columns under
// their column headings, the link label as a link that can be pressed, a
// picture box as a picture, and a top-level plain widget as a window. The
// controls call it when they are made.
void InstallAccessibleInterfaces();

// Tells assistive technology the view's current cell: selected, and focused
// as well when the view has the focus.
void NotifyAccessibleCurrentCell(StringGridView& view, bool focused);

// Tells assistive technology the row table view's current cell, focused.
void NotifyAccessibleCurrentItem(RowTableView& view);

// Tells assistive technology that the rows selected in the view changed.
void NotifyAccessibleSelection(RowTableView& view);

}  // namespace kelvane
