// SPDX-License-Identifier: MIT
// The chart's pages as "Print chart" records them, for charts of the chosen
// views: every row once and in order, the headings on every page, the columns
// within the printing box at the designed grid's scale.
#include "preview/chart_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "preview/page_store.h"
#include "tank/chart.h"
#include "tank/description.h"
#include "tests/preview/support/fake_printer_install.h"
#include "tests/support/number_settings_guard.h"

namespace kelvane {
namespace {

using test::FakePrinterInstall;
using test::PlayPage;

// What one page shows of the grid: its texts by column (from the left), the
// grid's left and right edges and the cells' font height.
struct PageGrid {
  std::vector<std::vector<std::string>> columns;
  int left = 0;
  int right = 0;
  int fontHeight = 0;
};

// The fake printer's sheet is 5100 dots wide at 600 dpi, its printable area
// offset by 100: with one-inch margins the printing box runs from x 600 to
// 4400 in the printable area's dots.
constexpr int BoxLeft = 600;
constexpr int BoxRight = 4400;

std::vector<PageGrid> RecordedPages(const ChartModel& chart) {
  FakePrinterInstall printer;
  TPrintpreviewStore store;
  RecordChartPages(store, chart.TankLbl, DesignChartLabelFont(), chart.TankGrid);
  store.ClosePages();
  std::vector<PageGrid> pages;
  for (int n = 1; n <= store.PageCount(); ++n) {
    const CallLogCanvas canvas = PlayPage(*store.PageImage(n));
    PageGrid page;
    std::vector<int> lefts;
    for (const LoggedCall& call : canvas.calls) {
      if (call.kind == "DrawText" && call.text.text != chart.TankLbl) {
        lefts.push_back(call.text.clipRect.left);
        page.fontHeight = call.font.Height();
      }
      if (call.kind == "Polyline" && call.points[0][0].x == call.points[0][1].x) {
        const int x = call.points[0][0].x;
        page.left = page.left == 0 ? x : std::min(page.left, x);
        page.right = std::max(page.right, x);
      }
    }
    std::sort(lefts.begin(), lefts.end());
    lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    page.columns.resize(lefts.size());
    for (const LoggedCall& call : canvas.calls) {
      if (call.kind != "DrawText" || call.text.text == chart.TankLbl) continue;
      const auto at = std::find(lefts.begin(), lefts.end(), call.text.clipRect.left);
      page.columns[static_cast<std::size_t>(at - lefts.begin())].push_back(call.text.text);
    }
    pages.push_back(std::move(page));
  }
  return pages;
}

ChartModel View(const char* description, const ChartChoices& choices) {
  const TankValues tank = DecodeTank(description);
  return ChartView(ChosenChart(tank, NominalCapacity(tank.paren), choices), true, true, choices);
}

TEST(ChartPages, AChosenChartPaginatesEveryRowWithinTheBox) {
  DecimalSeparatorGuard point('.');
  const ChartModel designed = View("44x27x60 (275 gal Vertical)", {});
  const ChartModel chosen =
      View("44x27x60 (275 gal Vertical)", {0.125, false, true, true, true});
  const StringGrid& grid = chosen.TankGrid;
  ASSERT_EQ(grid.ColCount(), 6);
  ASSERT_EQ(grid.RowCount(), 352 + 2);

  const std::vector<PageGrid> wide = RecordedPages(chosen);
  const std::vector<PageGrid> narrow = RecordedPages(designed);
  ASSERT_GT(wide.size(), 2u);
  ASSERT_FALSE(narrow.empty());
  std::vector<std::string> depths;
  for (const PageGrid& page : wide) {
    ASSERT_EQ(page.columns.size(), 6u);
    for (int col = 0; col < 6; ++col) {
      // The two heading rows head every page.
      ASSERT_GE(page.columns[col].size(), 3u);
      EXPECT_EQ(page.columns[col][0], grid.Cell(col, 0));
      EXPECT_EQ(page.columns[col][1], grid.Cell(col, 1));
    }
    depths.insert(depths.end(), page.columns[0].begin() + 2, page.columns[0].end());
    EXPECT_EQ(page.left, BoxLeft);
    EXPECT_LE(page.right, BoxRight) << "the columns fit the page";
    EXPECT_EQ(page.fontHeight, narrow[0].fontHeight) << "printed as large as the designed grid";
  }
  std::vector<std::string> expected;
  for (int row = 2; row < grid.RowCount(); ++row) expected.push_back(grid.Cell(0, row));
  EXPECT_EQ(depths, expected) << "every row once, in order";
  EXPECT_EQ(expected[2], "3/8\"");

  // The designed grid keeps its 30% of the sheet; the wider one its scale.
  EXPECT_EQ(narrow[0].right - narrow[0].left, 1530);
  EXPECT_GT(wide[0].right - wide[0].left, 1530);
}

TEST(ChartPages, AGridWiderThanTheBoxIsScaledIntoIt) {
  DecimalSeparatorGuard point('.');
  ChartModel chosen = View("48x48x130 (1000 gal Round)", {1, false, true, true});
  for (int col = 0; col < chosen.TankGrid.ColCount(); ++col) chosen.TankGrid.SetColWidth(col, 400);
  const std::vector<PageGrid> pages = RecordedPages(chosen);
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages[0].left, BoxLeft);
  EXPECT_LE(pages[0].right, BoxRight);
  EXPECT_GE(pages[0].right, BoxRight - 2);
}

}  // namespace
}  // namespace kelvane
