// SPDX-License-Identifier: MIT
// The preview's pages printed through a real CUPS queue: what reaches the
// queue's PDF is one completed job with a sheet per printed page; a job the
// print system will not take leaves the preview as it was, with the reason.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "qt/gui_application.h"
#include "preview/page_store.h"
#include "print/cups_printer.h"
#include "print/current_printer.h"
#include "tests/print/support/cups_faults.h"
#include "tests/print/support/cups_fixture.h"
#include "tests/print/support/cups_queue_test.h"
#include "tests/print/support/pdf_check.h"
#include "text/error.h"

namespace kelvane {
namespace {

using test::CupsPdfQueue;

// The test queue installed as the current printer for each test.
class CupsPagePrintingTest : public test::CupsQueueTest {
 protected:
  void SetUp() override {
    CupsQueueTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto owned = std::make_unique<CupsPrinter>(CupsPdfQueue::Name);
    printer = owned.get();
    SetCurrentPrinter(std::move(owned));
  }
  void TearDown() override { SetCurrentPrinter(nullptr); }

  // A closed document of `pages` pages, page k a black box 300 dots wide at
  // 300 × k dots from the left, and the job NewDocument began aborted, as the
  // print dialog's show event does.
  static void Document(TPrintpreviewStore& store, int pages) {
    store.NewDocument();
    for (int k = 1; k <= pages; ++k) {
      if (k > 1) store.NewPage();
      Canvas& page = *store.PageCanvas(k);
      page.brush.color = Black;
      page.FillRect(Box(k));
    }
    store.ClosePages();
    CurrentPrinter().Abort();
  }
  static Rect Box(int k) { return {300 * k, 600, 300 * k + 300, 1200}; }

  // The PDF of the job just handed over: its sheets show the given pages.
  void ExpectOutput(const std::set<std::string>& before, const std::vector<int>& pages) {
    ASSERT_GT(printer->LastJobId(), 0);
    const std::string pdf = queue->WaitForOutput(printer->LastJobId());
    EXPECT_EQ(queue->OutputFiles().size(), before.size() + 1) << "one job";
    ASSERT_EQ(test::ReadPdfInfo(pdf).pages, static_cast<int>(pages.size()));
    for (std::size_t s = 0; s < pages.size(); ++s) {
      SCOPED_TRACE("sheet " + std::to_string(s + 1));
      // The test queue: 300 dpi, Letter, no unprintable margin, so a page's
      // dots are the sheet's.
      const test::GrayPage sheet = test::RenderPage(pdf, static_cast<int>(s) + 1, 300, 300);
      const Rect ink = test::InkBox(sheet, {0, 0, sheet.width, sheet.height});
      const Rect box = Box(pages[s]);
      EXPECT_NEAR(ink.left, box.left, 1);
      EXPECT_NEAR(ink.top, box.top, 1);
      EXPECT_NEAR(ink.right, box.right, 1);
      EXPECT_NEAR(ink.bottom, box.bottom, 1);
    }
  }

  CupsPrinter* printer = nullptr;
  test::TempFolder spool;
  test::EnvGuard tmpdir{"TMPDIR", spool.Path().c_str()};
};

TEST_F(CupsPagePrintingTest, AllPagesAreOneJobOfThreeSheets) {
  TPrintpreviewStore store;
  Document(store, 3);
  const std::set<std::string> before = queue->OutputFiles();
  store.PrintAllPages();
  EXPECT_FALSE(printer->Printing());
  ExpectOutput(before, {1, 2, 3});
}

TEST_F(CupsPagePrintingTest, RangeIsOneJobOfItsPages) {
  TPrintpreviewStore store;
  Document(store, 5);
  const std::set<std::string> before = queue->OutputFiles();
  store.PrintPageRange(2, 3);
  EXPECT_FALSE(printer->Printing());
  ExpectOutput(before, {2, 3});
}

// Both ways of printing from the preview, from a document of three pages
// whose status line reads "Page 1 of 3".
struct PrintPath {
  const char* name;
  void (*print)(TPrintpreviewStore&);
};
const PrintPath PrintPaths[] = {
    {"all pages", [](TPrintpreviewStore& s) { s.PrintAllPages(); }},
    {"page range", [](TPrintpreviewStore& s) { s.PrintPageRange(2, 3); }},
};

TEST_F(CupsPagePrintingTest, QueueGetsOneSetAndTheCopies) {
  // The print system makes the copies: the document holds each page once.
  TPrintpreviewStore store;
  Document(store, 3);
  const std::set<std::string> before = queue->OutputFiles();
  printer->SetCopies(2);
  store.PrintAllPages();
  ASSERT_GT(printer->LastJobId(), 0);
  EXPECT_EQ(queue->JobCopies(printer->LastJobId()), 2);
  ExpectOutput(before, {1, 2, 3});
}

TEST_F(CupsPagePrintingTest, RefusedJobLeavesTheStatusLineAndNoJob) {
  for (const test::CupsFault& fault : test::CupsFaults) {
    for (const PrintPath& path : PrintPaths) {
      SCOPED_TRACE(std::string(fault.name) + ", " + path.name);
      TPrintpreviewStore store;
      Document(store, 3);
      store.SetStatusText("Page 1 of 3");
      fault.make(*queue);
      std::string message = "no error";
      try {
        path.print(store);
      } catch (const Error& error) {
        message = error.what();
      }
      fault.mend(*queue);
      EXPECT_EQ(message, test::CannotPrint(fault));
      EXPECT_EQ(store.StatusText(), "Page 1 of 3");
      EXPECT_FALSE(printer->Printing()) << "the next print begins a job of its own";
      EXPECT_EQ(printer->LastJobId(), 0);
      EXPECT_TRUE(queue->PendingJobs().empty());
    }
  }
}

TEST_F(CupsPagePrintingTest, PausedQueueHoldsTheJobAndTheStatusLineComesBack) {
  TPrintpreviewStore store;
  Document(store, 3);
  store.SetStatusText("Page 1 of 3");
  const std::set<std::string> before = queue->OutputFiles();
  queue->Pause("Paper jam");
  store.PrintAllPages();
  EXPECT_EQ(store.StatusText(), "Page 1 of 3");
  EXPECT_FALSE(printer->Printing());
  EXPECT_NE(CurrentPrinter().JobNotice().find("waits in the queue KelvaneTestPDF"), std::string::npos)
      << CurrentPrinter().JobNotice();
  EXPECT_EQ(queue->PendingJobs(), std::vector<int>{printer->LastJobId()});
  queue->Resume();
  ExpectOutput(before, {1, 2, 3});
}

}  // namespace
}  // namespace kelvane
