// SPDX-License-Identifier: MIT
#include "preview/print_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "grid/string_grid.h"
#include "preview/page_store.h"
#include "print/fake_printer.h"
#include "tank/chart.h"
#include "tests/preview/support/fake_printer_install.h"
#include "tests/support/call_log_canvas.h"
#include "text/error.h"
#include "text/number_format.h"

namespace kelvane {
namespace {

using test::FakePrinterInstall;
using test::PlayPage;

// Heading, cell and line colours all differ, so a wrong background or pen colour shows up as a
// mismatch instead of passing by chance.
constexpr Color CellColor{250, 240, 200};
constexpr Color HeadingColor{120, 130, 140};
constexpr Color LineColor{10, 90, 30};

// The worked example's grid: 3 columns of 100, lines of 1, 2 fixed rows and 1
// fixed column, rows of 24, font height -17 at 120 ppi. Cell (c, r) reads "c,r".
StringGrid ExampleGrid(int rows = 50) {
  StringGrid grid(3, rows, 100, 24);
  grid.FixedRows = 2;
  grid.FixedCols = 1;
  grid.font.SetPixelsPerInch(120);
  grid.font.SetHeight(-17);
  grid.color = CellColor;
  grid.fixedColor = HeadingColor;
  grid.pen.color = LineColor;
  for (int c = 0; c < grid.ColCount(); ++c) {
    // Each cell's text is unique, so a string found in a played page names its cell: "2,39" can
    // only be column 2, row 39. The row queries below rely on this form.
    for (int r = 0; r < rows; ++r) grid.SetCell(c, r, std::to_string(c) + "," + std::to_string(r));
  }
  return grid;
}

// The calls of one played page, split by kind.
struct PlayedPage {
  std::vector<LoggedCall> texts;
  std::vector<LoggedCall> lines;
  // Kept besides the two split lists because splitting loses how texts and lines follow one
  // another, which is what shows that a block's lines come after its cells.
  std::vector<std::string> order;  // DrawText / Polyline, in drawing order

  // The rows whose column-0 cell is on the page, in drawing order.
  std::vector<int> Rows() const {
    std::vector<int> rows;
    for (const LoggedCall& t : texts) {
      // A match at position 0 means the text starts with "0,", so "0,12" gives 12 while "1,0" and
      // "2,0" are passed over. A row drawn twice on a page is listed twice, which is how repeated
      // headings become visible.
      if (t.text.text.rfind("0,", 0) == 0) rows.push_back(std::stoi(t.text.text.substr(2)));
    }
    return rows;
  }
  // Returns the first match in drawing order, or null if the page lacks the text. Where a heading
  // row is drawn twice, that is the upper one. The pointer goes into `texts` and is valid only as
  // long as this page is kept.
  const LoggedCall* Text(const std::string& s) const {
    for (const LoggedCall& t : texts) {
      if (t.text.text == s) return &t;
    }
    return nullptr;
  }
  std::vector<LoggedCall> Verticals() const {
    std::vector<LoggedCall> out;
    for (const LoggedCall& l : lines) {
      // A line is told by the ends of its first segment: equal x means vertical. Horizontals()
      // takes the exact complement, so the two lists together hold each line once.
      if (l.points[0][0].x == l.points[0][1].x) out.push_back(l);
    }
    return out;
  }
  std::vector<LoggedCall> Horizontals() const {
    std::vector<LoggedCall> out;
    for (const LoggedCall& l : lines) {
      if (l.points[0][0].x != l.points[0][1].x) out.push_back(l);
    }
    return out;
  }
};

// Both ends are included: Range(0, 39) has 40 rows. If last is below first the result is empty.
std::vector<int> Range(int first, int last) {
  std::vector<int> rows;
  for (int r = first; r <= last; ++r) rows.push_back(r);
  return rows;
}

// The first list is taken by value, so it can be extended and returned without changing the
// caller's. Tests use it to put the heading rows 0 and 1 before a page's body rows.
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The fake printer's default geometry (600 dpi, 5100 × 6600 sheet, offset
// (100, 100)) with one-inch margins: MarginRect (700, 700, 4400, 5900).
struct GridTest : ::testing::Test {
  FakePrinterInstall printer;
  TPrintpreviewStore store;

  void SetUp() override {
    // The document comes first, then the margins, so each test starts with an open page 1 whose
    // printing box is already the one its numbers assume.
    store.NewDocument();
    store.SetMarginsInches(1, 1, 1, 1);
  }

  int Print(const StringGrid& grid, Point origin = {0, 150}, bool lines = true, bool text = true,
            int width = 1530) {
    // No printed grid has a negative height, so a -1 that comes back shows the output was not set.
    int height = -1;
    PrintGrid(store, grid, width, origin, lines, text, height);
    return height;
  }

  // Closes the pages and plays them all.
  std::vector<PlayedPage> Played() {
    // Pages are played from their finished pictures, so all drawing must be done before this call.
    // A grid printed after it would find no open page and draw nothing.
    store.ClosePages();
    std::vector<PlayedPage> pages;
    // Page numbers start at 1 but the result is indexed from 0: page n is pages[n - 1].
    for (int n = 1; n <= store.PageCount(); ++n) {
      const CallLogCanvas canvas = PlayPage(*store.PageImage(n));
      PlayedPage& page = pages.emplace_back();
      for (const LoggedCall& call : canvas.calls) {
        if (call.kind == "DrawText") page.texts.push_back(call);
        if (call.kind == "Polyline") page.lines.push_back(call);
        if (call.kind == "DrawText" || call.kind == "Polyline") page.order.push_back(call.kind);
      }
    }
    return pages;
  }
};

TEST_F(GridTest, WorkedExampleBreaksAtRowForty) {
  const int height = Print(ExampleGrid());
  // The height is that of the part on the last page, not of the whole grid. Ten body rows of 24 +
  // 1 and one closing line make 251 units; times 1530 / 303 that is 1267.4, so 1267.
  EXPECT_EQ(height, 1267);
  const auto pages = Played();
  ASSERT_EQ(pages.size(), 2u);

  // Page 1: rows 0 … 39 from y 750 to 5800, left edge 600, 1530 wide.
  const PlayedPage& one = pages[0];
  // The scale 1530 / 303 makes a row 126.24 dots. From y 750, 40 rows end at 5799.5, inside the
  // bottom limit of 5900; a 41st would end at 5925.7.
  EXPECT_EQ(one.Rows(), Range(0, 39));
  const LoggedCall* first = one.Text("0,0");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text.clipRect, (Rect{600, 750, 1110, 876}));
  EXPECT_EQ(first->text.origin, (Point{610, 760})) << "inset 10";
  // -17 × 1530 / 303 is -85.8 and the fraction is cut off, giving -85. Positions are rounded to
  // the nearest dot instead.
  EXPECT_EQ(first->font.Height(), -85);
  EXPECT_EQ(first->font.Name, "Arial");
  ASSERT_NE(one.Text("2,39"), nullptr);
  // Edges are rounded from the running total, not added up from rounded rows: 39 × 126.24 is
  // 4923.3, so the top is 750 + 4923 = 5673. Adding 126 each time would give 5664 and drift away
  // from the lines.
  EXPECT_EQ(one.Text("2,39")->text.clipRect, (Rect{1620, 5673, 2130, 5800}));

  const auto verticals = one.Verticals();
  ASSERT_EQ(verticals.size(), 4u);
  // Three columns need four edges. Each column is 100 + 1 units wide, which is exactly 510 dots at
  // this scale.
  const int xs[] = {600, 1110, 1620, 2130};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(verticals[k].points[0], (std::vector<Point>{{xs[k], 750}, {xs[k], 5800}})) << k;
    EXPECT_EQ(verticals[k].pen.Width, 5);
    EXPECT_EQ(verticals[k].pen.color, LineColor);
  }
  const auto horizontals = one.Horizontals();
  // Forty rows have 41 lines: one above each row and one closing the block.
  ASSERT_EQ(horizontals.size(), 41u);
  EXPECT_EQ(horizontals.front().points[0], (std::vector<Point>{{600, 750}, {2130, 750}}));
  EXPECT_EQ(horizontals.back().points[0], (std::vector<Point>{{600, 5800}, {2130, 5800}}));

  // Page 2: the fixed rows from 700 to 952, then rows 40 … 49 from 952 to 2214.
  const PlayedPage& two = pages[1];
  EXPECT_EQ(two.Rows(), Join({0, 1}, Range(40, 49)));
  EXPECT_EQ(two.Text("1,0")->text.clipRect.top, 700);
  EXPECT_EQ(two.Text("1,1")->text.clipRect.bottom, 952);
  EXPECT_EQ(two.Text("1,40")->text.clipRect.top, 952);
  EXPECT_EQ(two.Text("1,49")->text.clipRect.bottom, 2214);
  const auto verticals2 = two.Verticals();
  // The heading and the body are separate blocks with four verticals each, in drawing order. Index
  // 4 is therefore the leftmost line of the body, which begins at 952 where the heading's lines
  // end.
  ASSERT_EQ(verticals2.size(), 8u);
  EXPECT_EQ(verticals2[0].points[0], (std::vector<Point>{{600, 700}, {600, 952}}));
  EXPECT_EQ(verticals2[4].points[0], (std::vector<Point>{{600, 952}, {600, 2214}}));
  EXPECT_EQ(two.Horizontals().back().points[0], (std::vector<Point>{{600, 2214}, {2130, 2214}}));
  // Printing leaves the last page it added as the active one, so later text goes there unless the
  // caller changes ActivePage.
  EXPECT_EQ(store.ActivePage, 2);
}

TEST_F(GridTest, LinesAreDrawnOverEachBlocksCells) {
  Print(ExampleGrid());
  const auto pages = Played();
  ASSERT_EQ(pages.size(), 2u);
  // Page 1 has one block: 120 cells, then 45 lines. Page 2 has the heading
  // block (6 cells, 7 lines) and then the body (30 cells, 15 lines).
  std::vector<std::string> one(120, "DrawText");
  // The 45 lines are 4 verticals and 41 horizontals. On page 2 the heading has 4 + 3 = 7 and the
  // ten body rows have 4 + 11 = 15.
  one.insert(one.end(), 45, "Polyline");
  EXPECT_EQ(pages[0].order, one);
  std::vector<std::string> two(6, "DrawText");
  two.insert(two.end(), 7, "Polyline");
  two.insert(two.end(), 30, "DrawText");
  two.insert(two.end(), 15, "Polyline");
  EXPECT_EQ(pages[1].order, two);
}

TEST_F(GridTest, ContinuationPagesHoldThirtyNineRows) {
  Print(ExampleGrid(120));
  const auto pages = Played();
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0].Rows(), Range(0, 39));
  // A continuation page first repeats the two heading rows, which leaves 39 places for new ones:
  // 40 + 39 + 39 + 2 = 120.
  EXPECT_EQ(pages[1].Rows(), Join({0, 1}, Range(40, 78)));
  EXPECT_EQ(pages[2].Rows(), Join({0, 1}, Range(79, 117)));
  EXPECT_EQ(pages[3].Rows(), Join({0, 1}, Range(118, 119)));
}

TEST_F(GridTest, ContinuationRuleCountsTheHeadingFromOneInch) {
  // Bottom 5950: 40 rows under a heading counted from y 600 reach 5902 and
  // fit, though drawn below the real heading (952) they end at 6002.
  store.SetMarginsDots(600, 600, 600, 550);
  ASSERT_EQ(store.MarginRect.bottom, 5950);
  Print(ExampleGrid(120));
  const auto pages = Played();
  ASSERT_EQ(pages.size(), 3u);
  // The first page is measured from its real start: 750 + 41 rows is 5926, within 5950, so it
  // takes one row more than with the one-inch margins.
  EXPECT_EQ(pages[0].Rows(), Range(0, 40));
  EXPECT_EQ(pages[1].Rows(), Join({0, 1}, Range(41, 80)));
  // This pins the overrun: the last row ends 52 dots below the margin's bottom because the fitting
  // check starts 100 dots higher than the drawing does.
  EXPECT_EQ(pages[1].Text("0,80")->text.clipRect.bottom, 6002);
  EXPECT_EQ(pages[2].Rows(), Join({0, 1}, Range(81, 119)));
}

TEST_F(GridTest, GridThatFitsStaysOnTheStartingPage) {
  EXPECT_EQ(Print(ExampleGrid(12)), 1520);  // nearest((1 + 12 × 25) × 1530 / 303)
  const auto pages = Played();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].Rows(), Range(0, 11));
}

TEST_F(GridTest, LastRowStandsAloneUnderTheHeading) {
  // One row and the closing line are 25 + 1 = 26 units, or 131.3 dots. The repeated heading is not
  // counted in the reported height.
  EXPECT_EQ(Print(ExampleGrid(41)), 131);
  const auto pages = Played();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].Rows(), Range(0, 39));
  EXPECT_EQ(pages[1].Rows(), (std::vector<int>{0, 1, 40}));
}

struct StartCase {
  const char* name;
  int originY;
};

// Below y 5700 there is room for row 0 (126 dots) but not rows 0 and 1 (252);
// below 5800 not even for row 0.
const StartCase StartCases[] = {
    {"rows 0 and 1 do not fit", 5100},
    {"row 0 does not fit", 5200},
};

TEST(GridStart, RowsThatDoNotFitBelowTheStartMoveOnWithTheHeadingTwice) {
  // Each case builds its own printer and store, so pages left by one case cannot be counted in the
  // next.
  for (const StartCase& c : StartCases) {
    SCOPED_TRACE(c.name);
    FakePrinterInstall printer;
    TPrintpreviewStore store;
    store.NewDocument();
    store.SetMarginsInches(1, 1, 1, 1);
    int height = 0;
    PrintGrid(store, ExampleGrid(), 1530, {0, c.originY}, true, true, height);
    store.ClosePages();
    ASSERT_EQ(store.PageCount(), 3);
    const CallLogCanvas one = PlayPage(*store.PageImage(1));
    // The starting page stays blank: nothing of the grid is drawn before the break is decided.
    EXPECT_TRUE(one.Drawn().empty()) << one.Text();

    // Page 2: the heading, then the grid from row 0 under the first-block
    // rule: 952 + nearest(39 × 25 × scale) = 5875 fits, 40 rows would not.
    const CallLogCanvas two = PlayPage(*store.PageImage(2));
    std::vector<int> rows;
    for (const LoggedCall& t : two.OfKind("DrawText")) {
      if (t.text.text.rfind("0,", 0) == 0) rows.push_back(std::stoi(t.text.text.substr(2)));
    }
    // Rows 0 and 1 come twice, once as the repeated heading and once as the first rows of the
    // grid, which has not advanced past them. The list therefore reads 0, 1, 0, 1, 2 … 38.
    EXPECT_EQ(rows, Join({0, 1}, Range(0, 38)));
    EXPECT_EQ(height, 1394) << "rows 39 … 49 below the heading of page 3";
  }
}

TEST_F(GridTest, FixedCellsHaveTheFixedColour) {
  Print(ExampleGrid(12));
  const auto pages = Played();
  struct Cell {
    const char* text;
    Color background;
  };
  const Cell cells[] = {
      {"0,0", HeadingColor}, {"2,1", HeadingColor},  // heading rows
      {"0,5", HeadingColor},                          // fixed column
      {"1,2", CellColor},    {"2,11", CellColor},
  };
  for (const Cell& cell : cells) {
    SCOPED_TRACE(cell.text);
    const LoggedCall* t = pages.at(0).Text(cell.text);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->text.opaque);
    // The background fills exactly the cell's clip rectangle, so neighbouring cells meet without a
    // gap and the grid lines are drawn on top.
    EXPECT_EQ(t->text.opaqueRect, t->text.clipRect);
    EXPECT_EQ(t->text.opaqueColor, cell.background);
  }
}

struct SwitchCase {
  const char* name;
  bool showLines;
  bool showText;
  bool defaultDrawing;
  bool cellsDrawn;
};

// Cell text needs both showText and the grid's DefaultDrawing, whereas lines depend on showLines
// alone. The last case shows this: no cells, but all 45 lines.
const SwitchCase SwitchCases[] = {
    {"lines and text", true, true, true, true},
    {"lines only", true, false, true, false},
    {"text only", false, true, true, true},
    {"neither", false, false, true, false},
    {"grid does not draw its cells", true, true, false, false},
};

TEST(GridSwitches, ChooseWhatIsDrawnButNotThePages) {
  for (const SwitchCase& c : SwitchCases) {
    SCOPED_TRACE(c.name);
    FakePrinterInstall printer;
    TPrintpreviewStore store;
    store.NewDocument();
    store.SetMarginsInches(1, 1, 1, 1);
    StringGrid grid = ExampleGrid();
    grid.DefaultDrawing = c.defaultDrawing;
    int height = 0;
    PrintGrid(store, grid, 1530, {0, 150}, c.showLines, c.showText, height);
    // The switches must not affect the layout: even with nothing drawn, the height and the page
    // count are those of the full grid.
    EXPECT_EQ(height, 1267);
    store.ClosePages();
    ASSERT_EQ(store.PageCount(), 2);
    const CallLogCanvas one = PlayPage(*store.PageImage(1));
    EXPECT_EQ(one.OfKind("DrawText").size(), c.cellsDrawn ? 120u : 0u);
    EXPECT_EQ(one.OfKind("Polyline").size(), c.showLines ? 45u : 0u);
  }
}

struct PenCase {
  const char* name;
  int lineWidth;
  int printWidth;
  int fontHeight;
};

// Both cases would give a pen of width 0 without the lower limit: 1 × 0.495 cuts to 0, and a line
// width of 0 stays 0 at any scale. In the second the total width is 300, as there are no lines to
// add.
const PenCase PenCases[] = {
    {"scale below 1", 1, 150, -8},  // 150 / 303: -17 × 0.495 = -8.4
    {"no grid lines", 0, 1500, -85},  // 1500 / 300 = 5
};

TEST(GridPen, WidthIsNeverBelowOne) {
  for (const PenCase& c : PenCases) {
    SCOPED_TRACE(c.name);
    FakePrinterInstall printer;
    TPrintpreviewStore store;
    store.NewDocument();
    // Four rows keep the grid on page 1 at either scale, so only that page needs playing.
    StringGrid grid = ExampleGrid(4);
    grid.GridLineWidth = c.lineWidth;
    int height = 0;
    PrintGrid(store, grid, c.printWidth, {0, 0}, true, true, height);
    store.ClosePages();
    const CallLogCanvas page = PlayPage(*store.PageImage(1));
    ASSERT_FALSE(page.OfKind("Polyline").empty());
    for (const LoggedCall& line : page.OfKind("Polyline")) EXPECT_EQ(line.pen.Width, 1);
    EXPECT_EQ(page.OfKind("DrawText").at(0).font.Height(), c.fontHeight);
  }
}

TEST_F(GridTest, StartingPageGetsItsStyleBackNewPagesKeepTheGrids) {
  Canvas& start = *store.PageCanvas(1);
  // These are copies, while `start` refers to the live canvas, so the comparison after printing is
  // between the old style and the current one.
  const Font font = start.font;
  const Brush brush = start.brush;
  const Pen pen = start.pen;
  Print(ExampleGrid());

  EXPECT_EQ(start.font, font);
  EXPECT_EQ(start.brush, brush);
  EXPECT_EQ(start.pen, pen);
  Canvas& added = *store.PageCanvas(2);
  // Page 2 was added while the grid was printing and has no earlier style to return to, so text
  // drawn there later starts out with the grid's font, brush and pen.
  EXPECT_EQ(added.font.Height(), -85);
  EXPECT_EQ(added.brush.Style, BrushStyle::Solid);
  EXPECT_EQ(added.pen.Width, 5);
  EXPECT_EQ(added.pen.color, LineColor);

  // The restored clear brush is what the next text on page 1 is drawn with.
  store.ActivePage = 1;
  store.TextAt(700, 6000, "after the grid");
  const auto pages = Played();
  const LoggedCall* after = pages[0].Text("after the grid");
  ASSERT_NE(after, nullptr);
  EXPECT_FALSE(after->text.opaque);
  // -83 is the page's own font height. It is close to the grid's -85, so the exact value matters
  // here.
  EXPECT_EQ(after->font.Height(), -83);
}

TEST(GridNoPage, NothingWithoutAnActiveOpenPage) {
  FakePrinterInstall printer;
  TPrintpreviewStore store;
  // An arbitrary value no layout here produces. Finding it unchanged shows that a call with no
  // page to draw on does not touch the output, even to clear it.
  int height = 4321;
  PrintGrid(store, ExampleGrid(), 1530, {0, 150}, true, true, height);
  EXPECT_EQ(height, 4321);
  EXPECT_EQ(store.PageCount(), 0);

  store.NewDocument();
  store.ClosePages();
  // A closed page already has its picture, so comparing the bytes before and after catches any
  // change to it, not just added text or lines.
  const std::vector<std::uint8_t> before = store.PageImage(1)->Bytes();
  PrintGrid(store, ExampleGrid(), 1530, {0, 150}, true, true, height);
  EXPECT_EQ(height, 4321);
  EXPECT_EQ(store.PageCount(), 1);
  EXPECT_EQ(store.PageImage(1)->Bytes(), before);
}

TEST_F(GridTest, ZeroWidthGridFailsBeforeDrawing) {
  StringGrid zeroColumns = ExampleGrid();
  zeroColumns.GridLineWidth = 0;
  // The total width is the divisor of the scale, and three different grids bring it to 0: no
  // widths and no lines, a negative width that cancels the rest, and no columns at all.
  for (int c = 0; c < 3; ++c) zeroColumns.SetColWidth(c, 0);
  StringGrid cancelling = ExampleGrid();  // 3 × 1 + 100 - 103 + 0
  cancelling.SetColWidth(1, -103);
  cancelling.SetColWidth(2, 0);
  StringGrid noColumns = ExampleGrid();
  noColumns.SetColCount(0);

  Canvas& page = *store.PageCanvas(1);
  const Font font = page.font;
  const Brush brush = page.brush;
  const Pen pen = page.pen;
  for (const StringGrid* grid : {&zeroColumns, &cancelling, &noColumns}) {
    int height = 77;
    try {
      PrintGrid(store, *grid, 1530, {0, 150}, true, true, height);
      ADD_FAILURE() << "no error";
    } catch (const ZeroDivideError& e) {
      EXPECT_STREQ(e.what(), "Floating point division by zero");
    }
    // The error comes before the output or the page's style is changed, so the caller needs no
    // clean-up after catching it. The same page is used for all three grids to show that.
    EXPECT_EQ(height, 77);
    EXPECT_EQ(page.font, font);
    EXPECT_EQ(page.brush, brush);
    EXPECT_EQ(page.pen, pen);
  }
  const auto pages = Played();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].texts.empty());
  EXPECT_TRUE(pages[0].lines.empty());
}

TEST_F(GridTest, RowTallerThanAPageStandsOnItsOwnPage) {
  StringGrid grid = ExampleGrid(5);
  grid.FixedRows = 1;
  // With its line the row is 2001 units, or 10104 dots. Below the heading it runs from 826 to
  // 10930, which no page can hold.
  grid.SetRowHeight(2, 2000);  // about 10100 dots
  Print(grid);
  const auto pages = Played();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].Rows(), (std::vector<int>{0, 1}));
  // The row is placed even though it does not fit. Each new page takes at least one new row, and
  // without that the search for a page with enough room would never end. Rows 3 and 4 then share
  // the next page as usual.
  EXPECT_EQ(pages[1].Rows(), (std::vector<int>{0, 2}));
  EXPECT_EQ(pages[2].Rows(), (std::vector<int>{0, 3, 4}));
  // Under the heading (700 … 826), past the bottom limit.
  EXPECT_EQ(pages[1].Text("0,2")->text.clipRect, (Rect{600, 826, 1110, 10930}));
}

TEST_F(GridTest, HeadingTallerThanAPageStillEnds) {
  StringGrid grid = ExampleGrid(10);
  grid.FixedRows = 1;
  grid.SetRowHeight(0, 2000);
  Print(grid);
  const auto pages = Played();
  // Page 1 has no room for row 0; page 2 takes rows 0 and 1 under the
  // heading, and every later row has a page of its own.
  ASSERT_EQ(pages.size(), 10u);
  EXPECT_TRUE(pages[0].texts.empty());
  EXPECT_EQ(pages[1].Rows(), (std::vector<int>{0, 0, 1}));
  // Index and row coincide: pages[2] is the third page and holds row 2. The blank first page and
  // the two rows on the second cancel each other out.
  for (int r = 2; r < 10; ++r) EXPECT_EQ(pages[r].Rows(), (std::vector<int>{0, r})) << r;
}

TEST(GridEndless, HugeGridOnATinyPageEnds) {
  // A 700 × 700 dot sheet: the default margins leave a printing box whose
  // bottom (100) lies above its top (600), so no row fits anywhere.
  FakePrinterInstall printer(PageGeometry::FromMargins(600, 600, {700, 700}, 0, 0, 0, 0));
  TPrintpreviewStore store;
  store.NewDocument();
  // The row count is also the expected page count: one blank page, one page with two rows, and
  // 19998 pages with one row each.
  const int rows = 20000;
  int height = 0;
  PrintGrid(store, ExampleGrid(rows), 1530, {0, 150}, true, true, height);
  // An empty page 1, rows 0 and 1 on page 2, then a page for every row.
  ASSERT_EQ(store.PageCount(), rows);
  store.ClosePages();
  const CallLogCanvas last = PlayPage(*store.PageImage(rows));
  std::set<std::string> texts;
  for (const LoggedCall& t : last.OfKind("DrawText")) texts.insert(t.text.text);
  // The last page also carries the repeated heading, so the check looks for particular cells
  // instead of comparing the whole page.
  EXPECT_TRUE(texts.count("0,19999"));
  EXPECT_FALSE(texts.count("0,19998"));
}

// The chart print job's layout of a 48-inch tank at the design sizes.
TEST_F(GridTest, ChartOfAFortyEightInchTankTakesTwoPages) {
  ChartModel chart;  // as the main window starts: headings, then the column layout
  WriteDepthHeadings(chart.TankGrid);
  CapacityBoxClick(chart);
  ASSERT_TRUE(ChartTank(chart, "48x48x130 (1000 gal Round)"));
  // Two heading rows and one row for each inch of depth: 2 + 48 = 50, the same count as the worked
  // example, so the page break falls in the same place.
  ASSERT_EQ(chart.TankGrid.RowCount(), 50);

  Font label;
  label.SetPixelsPerInch(120);
  label.SetHeight(-20);
  label.Style = FontBold;
  store.PageFont().Assign(label);
  store.TextAt(store.MarginRect.left, store.MarginRect.top, chart.TankLbl);
  // The grid takes three tenths of the 5100-dot sheet width, which gives the 1530 dots used
  // throughout these tests.
  const int width = static_cast<int>(std::trunc(store.PhysPageSize().cx * 0.3));
  EXPECT_EQ(width, 1530);
  int height = -1;
  store.PrintGrid(chart.TankGrid, width, {0, 150}, true, true, height);
  EXPECT_GT(height, 0);

  const auto pages = Played();
  ASSERT_EQ(pages.size(), 2u);
  const auto depthColumn = [](const PlayedPage& page) {
    std::vector<std::string> column;
    for (const LoggedCall& t : page.texts) {
      // These cells do not read "c,r", so Rows() cannot be used. The first column is recognised by
      // its left edge at 600 instead.
      if (t.text.clipRect.left == 600) column.push_back(t.text.text);
    }
    return column;
  };
  const auto depths = [](int first, int last) {
    std::vector<std::string> column{"Depth", "in inches"};
    for (int d = first; d <= last; ++d) column.push_back(FormatDepthCell(d));
    return column;
  };
  // Page 1 holds 40 rows, two of them headings, so it ends at depth 38. Page 2 repeats the
  // headings and takes the remaining ten depths.
  EXPECT_EQ(depthColumn(pages[0]), depths(1, 38));
  EXPECT_EQ(depthColumn(pages[1]), depths(39, 48));

  const LoggedCall* caption = pages[0].Text(chart.TankLbl);
  ASSERT_NE(caption, nullptr);
  // The text was placed at the margin corner (700, 700). Played coordinates are in the printable
  // area, which starts 100 dots into the sheet, hence 600.
  EXPECT_EQ(caption->text.origin, (Point{600, 600}));
  // The font is rescaled from 120 to 600 dots per inch: -20 × 5 = -100. From 600 the caption thus
  // has room down to 700, above the grid's start at 750.
  EXPECT_EQ(caption->font.Height(), -100);
  EXPECT_EQ(pages[1].Text(chart.TankLbl), nullptr);
  EXPECT_EQ(pages[0].Text("Depth")->text.clipRect.top, 750);
}

}  // namespace
}  // namespace kelvane
