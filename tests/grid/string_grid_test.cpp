// SPDX-License-Identifier: MIT
#include "grid/string_grid.h"

#include <gtest/gtest.h>

#include "text/error.h"

namespace kelvane {
namespace {

// Checks how a string grid keeps its cells and sizes when its column and row counts change, and
// which addresses it refuses. Addresses are given column first, then row.
TEST(StringGrid, ResizingKeepsCellsAndGivesNewOnesTheDefaults) {
  StringGrid grid(2, 2, 100, 24);
  grid.SetCell(1, 1, "kept");
  grid.SetColWidth(1, 55);
  grid.SetColCount(3);
  grid.SetRowCount(4);
  EXPECT_EQ(grid.Cell(1, 1), "kept");
  EXPECT_EQ(grid.ColWidth(1), 55);
  EXPECT_EQ(grid.ColWidth(2), 100);
  EXPECT_EQ(grid.RowHeight(3), 24);
  EXPECT_EQ(grid.Cell(2, 3), "");
}

TEST(StringGrid, ShrinkingDropsTheCellsBeyond) {
  StringGrid grid(3, 3);
  grid.SetCell(2, 2, "gone");
  grid.SetColCount(2);
  grid.SetRowCount(2);
  // Growing back must give an empty cell: shrinking discards the text and does not merely hide it.
  grid.SetColCount(3);
  grid.SetRowCount(3);
  EXPECT_EQ(grid.Cell(2, 2), "");
}

TEST(StringGrid, RefusesAddressesOutsideTheGrid) {
  StringGrid grid(2, 2);
  EXPECT_THROW(grid.Cell(2, 0), Error);
  EXPECT_THROW(grid.Cell(0, -1), Error);
  EXPECT_THROW(grid.SetCell(0, 2, "x"), Error);
  EXPECT_THROW(grid.ColWidth(-1), Error);
  EXPECT_THROW(grid.SetRowHeight(2, 5), Error);
  // A negative count is taken as 0 and does not throw, unlike a bad address.
  grid.SetRowCount(-3);
  EXPECT_EQ(grid.RowCount(), 0);
  EXPECT_EQ(grid.ColWidth(1), 64) << "column sizes do not depend on the rows";
}

}  // namespace
}  // namespace kelvane
