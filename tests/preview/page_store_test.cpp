// SPDX-License-Identifier: MIT
#include "preview/page_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "gfx/font.h"
#include "print/fake_printer.h"
#include "tests/preview/support/fake_printer_install.h"
#include "tests/support/call_log_canvas.h"
#include "text/error.h"

namespace kelvane {
namespace {

using test::FakePrinterInstall;
using test::PlayPage;

// The fake printer's default: 600 dpi, a 5100 × 6600 sheet, offset (100, 100),
// a printable area of 4900 × 6400.
struct StoreTest : ::testing::Test {
  // Members are destroyed in reverse order, so the store goes first and the fake printer is still
  // installed when the store's destructor aborts a job left running. Swapping these two lines
  // would break that for the tests that never end their job.
  FakePrinterInstall printer;
  TPrintpreviewStore store;
};

// A printer is already installed here, yet the resolution and offset stay 0: the store reads the
// geometry in NewDocument, not when it is constructed. ShownPage starts at 1 even though no page
// exists, while ActivePage uses 0 for none.
TEST_F(StoreTest, CreationIsEmptyAndAsksNoPrinter) {
  EXPECT_EQ(store.ShownPage, 1);
  EXPECT_EQ(store.PageCount(), 0);
  EXPECT_EQ(store.ActivePage, 0);
  EXPECT_FALSE(store.PagesClosed);
  EXPECT_EQ(store.PageCanvas(1), nullptr);
  EXPECT_EQ(store.PageImage(1), nullptr);
  EXPECT_EQ(store.PixPerInchX, 0);
  EXPECT_EQ(store.PrintOffsetY, 0);
  EXPECT_TRUE(store.DocTitle.empty());
  EXPECT_TRUE(printer->Jobs().empty());
}

struct DocumentCase {
  const char* name;
  PageGeometry geometry;
  // One inch in from each edge of the printable area, counted from that area's own corner without
  // the offset. At 600 dpi on 4900 × 6400 dots that gives 600, 600, 4900 - 600 = 4300 and 6400 -
  // 600 = 5800.
  Rect margins;    // the default printing box
  // Negative, and rounded to the nearest dot: 10 * 600 / 72 = 83.3 gives -83, and 10 * 300 / 72 =
  // 41.7 gives -42.
  int fontHeight;  // 10 points at the horizontal resolution
};

// The second case has unequal resolutions and four different margins, so a mix-up of axes or sides
// shows. Its printable area is 2550 - 50 - 40 = 2460 by 6600 - 75 - 60 = 6465 dots, hence the
// box's right edge at 2460 - 300 = 2160 and its bottom at 6465 - 600 = 5865.
const DocumentCase DocumentCases[] = {
    {"letter at 600 dpi", PageGeometry(), {600, 600, 4300, 5800}, -83},
    {"300 x 600 dpi, other offset",
     PageGeometry::FromMargins(300, 600, {2550, 6600}, 50, 75, 40, 60),
     {300, 600, 2160, 5865},
     -42},
};

TEST(StoreDocument, NewDocumentReadsThePrinterAndBeginsPageOne) {
  for (const DocumentCase& c : DocumentCases) {
    SCOPED_TRACE(c.name);
    FakePrinterInstall printer(c.geometry);
    TPrintpreviewStore store;
    store.NewDocument();

    EXPECT_EQ(store.PageCount(), 1);
    EXPECT_EQ(store.ActivePage, 1);
    EXPECT_FALSE(store.PagesClosed);
    EXPECT_TRUE(printer->Printing());
    ASSERT_EQ(printer->Jobs().size(), 1u);
    EXPECT_TRUE(printer->Jobs()[0].title.empty());
    EXPECT_EQ(store.PixPerInchX, c.geometry.dpiX);
    EXPECT_EQ(store.PixPerInchY, c.geometry.dpiY);
    EXPECT_EQ(store.PrintOffsetX, c.geometry.offset.x);
    EXPECT_EQ(store.PrintOffsetY, c.geometry.offset.y);
    EXPECT_EQ(store.MarginRect, c.margins);
    EXPECT_EQ(store.PhysPageSize(), c.geometry.sheet);

    Canvas* page = store.PageCanvas(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->brush.Style, BrushStyle::Clear);
    EXPECT_EQ(page->font.Name, "Arial");
    EXPECT_EQ(page->font.PixelsPerInch(), c.geometry.dpiX);
    EXPECT_EQ(page->font.Size(), 10);
    EXPECT_EQ(page->font.Height(), c.fontHeight);
    // PageFont hands out the active page's own font by reference, so a change made through it
    // affects the text drawn on that page next.
    EXPECT_EQ(&store.PageFont(), &page->font);

    // The page is recorded against the printer: its dots, its printable area.
    store.ClosePages();
    const EmfHeader& header = store.PageImage(1)->Emf();
    EXPECT_EQ(header.devicePixels, c.geometry.printable);
  }
}

TEST_F(StoreTest, StatesFollowNewPageAndClosePages) {
  store.NewDocument();
  EXPECT_EQ(store.NewPage(), 2);
  EXPECT_EQ(store.ActivePage, 2);
  EXPECT_EQ(store.NewPage(), 3);
  EXPECT_EQ(store.ActivePage, 3);
  EXPECT_EQ(store.PageCount(), 3);
  // BeginDoc already opened the job's first sheet, and the store's NewPage adds none, so three
  // recorded pages still leave one sheet.
  EXPECT_EQ(printer->Jobs().at(0).sheets.size(), 1u) << "pages are recorded, not printed";

  // A page offers either its canvas or its picture, never both: the canvas while the pages are
  // open, the picture once ClosePages has run. Numbers outside 1 to PageCount give null for both.
  for (int n = 1; n <= 3; ++n) {
    EXPECT_NE(store.PageCanvas(n), nullptr) << n;
    EXPECT_EQ(store.PageImage(n), nullptr) << n;
  }
  EXPECT_EQ(store.PageCanvas(0), nullptr);
  EXPECT_EQ(store.PageCanvas(4), nullptr);

  store.ClosePages();
  EXPECT_TRUE(store.PagesClosed);
  EXPECT_EQ(store.ActivePage, 3);
  EXPECT_EQ(store.PageCount(), 3);
  std::vector<const Metafile*> pictures;
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(store.PageCanvas(n), nullptr) << n;
    pictures.push_back(store.PageImage(n));
    EXPECT_NE(pictures.back(), nullptr) << n;
  }
  EXPECT_EQ(store.PageImage(0), nullptr);
  EXPECT_EQ(store.PageImage(4), nullptr);

  // Once the pages are closed, NewPage returns 0 instead of a page number and changes nothing.
  EXPECT_EQ(store.NewPage(), 0);
  EXPECT_EQ(store.PageCount(), 3);
  EXPECT_EQ(store.ActivePage, 3);
  // Closing twice is harmless: the same picture objects stay in place, so pointers taken after the
  // first call remain good.
  store.ClosePages();
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(store.PageImage(n), pictures[n - 1]) << n;
}

TEST_F(StoreTest, EachPictureHoldsWhatItsCanvasDrew) {
  store.NewDocument();
  store.PageCanvas(1)->Line({10, 20}, {300, 400});
  store.NewPage();
  store.PageCanvas(2)->Line({5, 6}, {7, 8});
  store.PageCanvas(1)->Line({30, 40}, {50, 60});  // any open page can be drawn on
  store.ClosePages();

  const auto lines1 = PlayPage(*store.PageImage(1)).OfKind("Polyline");
  ASSERT_EQ(lines1.size(), 2u);
  // Drawing straight on a page's canvas takes no printer offset, so the points come back as given,
  // unlike those passed to TextAt.
  EXPECT_EQ(lines1[0].points.at(0), (std::vector<Point>{{10, 20}, {300, 400}}));
  EXPECT_EQ(lines1[1].points.at(0), (std::vector<Point>{{30, 40}, {50, 60}}));
  const auto lines2 = PlayPage(*store.PageImage(2)).OfKind("Polyline");
  ASSERT_EQ(lines2.size(), 1u);
  EXPECT_EQ(lines2[0].points.at(0), (std::vector<Point>{{5, 6}, {7, 8}}));
}

TEST_F(StoreTest, MarginsAndTextAtWorkInPageCoordinates) {
  store.NewDocument();
  store.SetMarginsDots(100, 200, 300, 400);
  // Margins set by the caller count inward from the printable area, and the box includes the
  // offset of 100. Left is 100 + 100 = 200, and right is 100 + 4900 - 300 = 4700.
  EXPECT_EQ(store.MarginRect, (Rect{200, 300, 4700, 6100}));
  store.SetMarginsInches(1, 1, 1, 1);
  EXPECT_EQ(store.MarginRect, (Rect{700, 700, 4400, 5900}));

  store.TextAt(store.MarginRect.left, store.MarginRect.top, "Kelvane");
  store.ClosePages();
  const LoggedCall text = PlayPage(*store.PageImage(1)).Only("DrawText");
  // TextAt subtracts the printer offset to get from page to canvas coordinates: 700 - 100 = 600 on
  // both axes.
  EXPECT_EQ(text.text.origin, (Point{600, 600}));
  EXPECT_EQ(text.text.text, "Kelvane");
  EXPECT_EQ(text.font.Height(), -83);
  EXPECT_EQ(text.font.Name, "Arial");
  EXPECT_FALSE(text.text.opaque) << "the page's brush is clear";
}

TEST_F(StoreTest, PageFontTakesAFontsPointSize) {
  store.NewDocument();
  Font label;  // the chart label's font: Arial bold 12 points at 120 ppi
  label.SetPixelsPerInch(120);
  label.SetHeight(-20);
  label.Style = FontBold;
  store.PageFont().Assign(label);
  store.TextAt(700, 700, "48x48x130");
  store.ClosePages();
  const LoggedCall text = PlayPage(*store.PageImage(1)).Only("DrawText");
  // Assign carries over the point size and not the pixel height: 20 * 72 / 120 = 12 points, which
  // at the page's 600 dpi is 12 * 600 / 72 = 100 dots.
  EXPECT_EQ(text.font.Height(), -100);
  EXPECT_EQ(text.font.Style, static_cast<unsigned>(FontBold));
}

struct InchCase {
  float inches;
  int dotsX;  // at 300 dpi across
  int dotsY;  // at 600 dpi down
};

const InchCase InchCases[] = {
    {1, 300, 600},
    {0.999f, 299, 599},  // truncated, not rounded
    {-0.5f, -150, -300},
    {2.5f, 750, 1500},
    {1e30f, INT_MAX, INT_MAX},  // stops at the int range
};

TEST(StoreInches, InchToDotsTruncatesAtEachResolution) {
  FakePrinterInstall printer(PageGeometry::FromMargins(300, 600, {2550, 6600}, 50, 100, 50, 100));
  TPrintpreviewStore store;
  store.NewDocument();
  for (const InchCase& c : InchCases) {
    SCOPED_TRACE(c.inches);
    EXPECT_EQ(store.InchToDotsX(c.inches), c.dotsX);
    EXPECT_EQ(store.InchToDotsY(c.inches), c.dotsY);
  }
}

TEST_F(StoreTest, TextAtWithoutAnOpenPageDrawsNothing) {
  store.TextAt(700, 700, "before any document");
  EXPECT_EQ(store.PageCount(), 0);

  store.NewDocument();
  store.ClosePages();
  // This is a copy of the bytes, so the comparison below would notice if TextAt altered the closed
  // picture.
  const std::vector<std::uint8_t> before = store.PageImage(1)->Bytes();
  store.TextAt(700, 700, "after closing");
  EXPECT_EQ(store.PageImage(1)->Bytes(), before);
  EXPECT_TRUE(PlayPage(*store.PageImage(1)).OfKind("DrawText").empty());
}

TEST_F(StoreTest, SecondDocumentAbortsTheFirstJobAndDropsItsPages) {
  store.NewDocument();
  store.TextAt(700, 700, "first");
  store.NewPage();
  store.NewDocument();

  EXPECT_EQ(printer->AbortsWhilePrinting(), 1);
  ASSERT_EQ(printer->Jobs().size(), 2u);
  EXPECT_EQ(printer->Jobs()[0].state, FakeJobState::Aborted);
  EXPECT_EQ(printer->Jobs()[1].state, FakeJobState::Printing);
  EXPECT_EQ(store.PageCount(), 1);
  EXPECT_EQ(store.ActivePage, 1);
  store.ClosePages();
  EXPECT_TRUE(PlayPage(*store.PageImage(1)).OfKind("DrawText").empty());
}

TEST(StoreLifetime, DestructionAbortsAJobLeftOpen) {
  FakePrinterInstall printer;
  {
    TPrintpreviewStore store;
    store.NewDocument();
    // Closing the pages does not end the printer's job; the destructor at the end of this block
    // aborts it.
    store.ClosePages();
  }
  EXPECT_FALSE(printer->Printing());
  EXPECT_EQ(printer->AbortsWhilePrinting(), 1);
  EXPECT_EQ(printer->Jobs().at(0).state, FakeJobState::Aborted);

  { TPrintpreviewStore unused; }
  EXPECT_EQ(printer->AbortsWhilePrinting(), 1) << "no job, nothing to abort";
}

TEST(StoreFailure, BeginDocErrorLeavesAnEmptyOpenStore) {
  FakePrinterInstall printer;
  TPrintpreviewStore store;
  store.NewDocument();
  store.NewPage();
  store.ClosePages();
  // Set only after the first document has its job, so the failure hits the second BeginDoc, which
  // opens sheet 1. By then the old job is aborted and the old pages are dropped.
  printer->FailWhenSheetBegins(1, "No printer");

  try {
    store.NewDocument();
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "No printer");
  }
  EXPECT_EQ(printer->AbortsWhilePrinting(), 1);
  EXPECT_FALSE(printer->Printing());
  EXPECT_EQ(store.PageCount(), 0);
  EXPECT_EQ(store.ActivePage, 0);
  EXPECT_FALSE(store.PagesClosed);
  EXPECT_EQ(store.PixPerInchX, 600);
  EXPECT_EQ(store.MarginRect, (Rect{600, 600, 4300, 5800}));
  EXPECT_EQ(store.PageCanvas(1), nullptr);
  store.TextAt(700, 700, "nowhere");  // no active page: nothing, no crash
}

TEST_F(StoreTest, ReplacePagesPutsClosedPicturesInPlace) {
  store.NewDocument();
  store.TextAt(700, 700, "one");
  store.NewPage();
  store.ClosePages();
  // Copies, so they outlive the pages being replaced. Page 2 is blank and page 1 holds the text,
  // so the order blank, "one", blank shows that each picture lands at its own place.
  std::vector<Metafile> pictures{*store.PageImage(2), *store.PageImage(1), *store.PageImage(2)};

  store.ReplacePages(pictures);
  EXPECT_EQ(store.PageCount(), 3);
  EXPECT_TRUE(store.PagesClosed);
  // Replacing makes page 1 active, whereas ClosePages leaves the last page active.
  EXPECT_EQ(store.ActivePage, 1);
  EXPECT_EQ(store.PageCanvas(1), nullptr);
  EXPECT_EQ(store.NewPage(), 0);
  EXPECT_EQ(store.PageImage(2)->Bytes(), pictures[1].Bytes());
  EXPECT_EQ(PlayPage(*store.PageImage(2)).Only("DrawText").text.text, "one");
  EXPECT_TRUE(PlayPage(*store.PageImage(3)).OfKind("DrawText").empty());
}

}  // namespace
}  // namespace kelvane
