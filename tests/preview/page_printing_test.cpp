// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "metafile/emf_player.h"
#include "preview/page_store.h"
#include "print/current_printer.h"
#include "print/fake_printer.h"
#include "tests/preview/support/fake_printer_install.h"
#include "tests/support/call_log_canvas.h"
#include "text/error.h"

namespace kelvane {
namespace {

using test::FakePrinterInstall;
using test::PlayPage;

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return "no error";
}

// A store whose status line remembers every text it was given, in turn, and
// that cancels the printing after sheet `cancelAfter` (0: never).
class RecordingStore : public TPrintpreviewStore {
 public:
  std::vector<std::string> texts;
  void SetStatusText(const std::string& text) override {
    texts.push_back(text);
    TPrintpreviewStore::SetStatusText(text);
  }

  int cancelAfter = 0;
  // Each sheet printing asked about, with the job's sheets: "2 of 3".
  std::vector<std::string> asked;
  bool PrintingCancelled(int sheet, int sheets) override {
    asked.push_back(std::to_string(sheet) + " of " + std::to_string(sheets));
    return sheet == cancelAfter;
  }
};

// Page k of a test document: a rectangle whose place tells the pages apart,
// and a line of text.
Rect PageBox(int k) { return {200 * k, 300, 200 * k + 1000, 1500}; }

std::string Progress(int page, int count) {
  return "Printing page " + std::to_string(page) + " of " + std::to_string(count);
}

// What a sheet shows, played at its own size: one line per call.
std::string SheetText(const FakeSheet& sheet) { return PlayPage(sheet.Picture()).Text(); }

// A page picture stretched over a printable area, as it should reach a sheet.
std::string StretchedText(const Metafile& page, Size printable) {
  CallLogCanvas canvas;
  PlayEmf(page, canvas, {0, 0, printable.cx, printable.cy});
  return canvas.Text();
}

// The fake printer's default: 600 dpi, a printable area of 4900 × 6400.
struct PrintingTest : ::testing::Test {
  FakePrinterInstall printer;
  RecordingStore store;

  // A document of `pages` pages, closed unless told not to, with the job that
  // NewDocument began aborted as the print dialog's show event does, and a
  // status line of its own; the texts recorded so far are cleared.
  void Document(int pages, bool close = true) {
    store.NewDocument();
    for (int k = 1; k <= pages; ++k) {
      if (k > 1) store.NewPage();
      store.PageCanvas(k)->Rectangle(PageBox(k));
      store.TextAt(700, 1700, "Page " + std::to_string(k));
    }
    if (close) store.ClosePages();
    printer->Abort();
    store.SetStatusText("Page 1 of " + std::to_string(pages));
    store.texts.clear();
  }

  // The job printing made: the one after the document's aborted job.
  const FakeJob& PrintJob() const { return printer->Jobs().at(1); }

  // Each sheet of the job shows its page's picture over the printable area.
  void ExpectSheetsShowPages(const FakeJob& job, const std::vector<int>& pages) {
    ASSERT_EQ(job.sheets.size(), pages.size());
    for (std::size_t s = 0; s < pages.size(); ++s) {
      SCOPED_TRACE("sheet " + std::to_string(s + 1));
      const Metafile* page = store.PageImage(pages[s]);
      ASSERT_NE(page, nullptr);
      const std::string sheet = SheetText(job.sheets[s]);
      EXPECT_EQ(sheet, StretchedText(*page, job.geometry.printable));
      EXPECT_NE(sheet.find("\"Page " + std::to_string(pages[s]) + "\""), std::string::npos)
          << sheet;
    }
  }
};

TEST_F(PrintingTest, AllPagesPrintOneJobWithASheetPerPage) {
  Document(3);
  printer->SetTitle("Left from another program");
  store.PrintAllPages();

  ASSERT_EQ(printer->Jobs().size(), 2u);
  const FakeJob& job = PrintJob();
  EXPECT_EQ(job.state, FakeJobState::Ended);
  EXPECT_FALSE(printer->Printing());
  EXPECT_EQ(job.title, "") << "every job carries the document's empty title";
  ASSERT_NO_FATAL_FAILURE(ExpectSheetsShowPages(job, {1, 2, 3}));
  // The same printer the pages were recorded for: one to one, dot for dot.
  EXPECT_EQ(PlayPage(job.sheets[1].Picture()).Only("Rectangle").rect, PageBox(2));

  EXPECT_EQ(store.texts, (std::vector<std::string>{Progress(1, 3), Progress(2, 3), Progress(3, 3),
                                                   "Page 1 of 3"}));
  EXPECT_EQ(store.StatusText(), "Page 1 of 3");
  EXPECT_TRUE(store.PagesClosed);
  EXPECT_EQ(store.PageCount(), 3);
}

struct RangeCase {
  const char* name;
  int pages;
  int from, to;
  std::vector<int> printed;  // the page on each sheet; none: no job at all, an error
};

const RangeCase RangeCases[] = {
    {"middle of five", 5, 2, 3, {2, 3}},
    {"one page", 5, 4, 4, {4}},
    {"every page", 3, 1, 3, {1, 2, 3}},
    // The dialog keeps its range inside the document; these come from
    // elsewhere. Pages that do not exist print nothing and spend no sheet, and
    // a range that prints nothing is not reported as printed.
    {"starts before page 1", 3, 0, 2, {1, 2}},
    {"runs past the last page", 5, 4, 7, {4, 5}},
    {"to below from", 5, 3, 2, {}},
    {"beyond the document", 3, 4, 5, {}},
};

TEST_F(PrintingTest, PageRangePrintsOneJobOfItsPages) {
  for (const RangeCase& c : RangeCases) {
    SCOPED_TRACE(c.name);
    Document(c.pages, /*close=*/false);
    const std::size_t jobsBefore = printer->Jobs().size();
    const std::string error = ErrorOf([&] { store.PrintPageRange(c.from, c.to); });

    EXPECT_FALSE(printer->Printing());
    EXPECT_TRUE(store.PagesClosed);
    if (c.printed.empty()) {
      EXPECT_EQ(error, "Printer is not printing");
      EXPECT_EQ(printer->Jobs().size(), jobsBefore) << "no job begun";
      EXPECT_TRUE(store.texts.empty());
      continue;
    }
    EXPECT_EQ(error, "no error");
    ASSERT_EQ(printer->Jobs().size(), jobsBefore + 1);
    const FakeJob& job = printer->Jobs().back();
    EXPECT_EQ(job.state, FakeJobState::Ended);
    EXPECT_EQ(job.title, "");
    ExpectSheetsShowPages(job, c.printed);
    std::vector<std::string> progress;
    for (const int page : c.printed) progress.push_back(Progress(page, c.pages));
    EXPECT_EQ(store.texts, progress) << "the progress text stays";
  }
}

TEST_F(PrintingTest, PageRangeEndsAJobThatWasAlreadyRunning) {
  // The document's own job, not aborted: the range prints into it, beginning
  // on its first sheet, and ends it even when the range printed nothing.
  Document(3);
  printer->BeginDoc();
  store.PrintPageRange(2, 3);
  ASSERT_EQ(printer->Jobs().size(), 2u);
  EXPECT_EQ(PrintJob().state, FakeJobState::Ended);
  ExpectSheetsShowPages(PrintJob(), {2, 3});

  printer->BeginDoc();
  store.PrintPageRange(3, 2);
  ASSERT_EQ(printer->Jobs().size(), 3u);
  EXPECT_EQ(printer->Jobs()[2].state, FakeJobState::Ended);
  EXPECT_EQ(printer->Jobs()[2].sheets.size(), 1u);
  EXPECT_FALSE(printer->Printing());
}

TEST_F(PrintingTest, OnePageDrawsOnTheCurrentSheetOnly) {
  Document(3);
  store.PrintOnePage(2);
  ASSERT_EQ(printer->Jobs().size(), 2u) << "no job running: one is begun";
  EXPECT_TRUE(printer->Printing()) << "the caller ends the job";
  EXPECT_EQ(store.texts, std::vector<std::string>{Progress(2, 3)});

  printer->NewPage();
  store.PrintOnePage(3);
  ASSERT_EQ(printer->Jobs().size(), 2u) << "the running job is used";
  EXPECT_TRUE(printer->Printing());
  printer->EndDoc();
  ExpectSheetsShowPages(PrintJob(), {2, 3});
}

TEST_F(PrintingTest, OnePageOutsideTheDocumentOnlyClosesThePages) {
  for (const int n : {0, 4, -1}) {
    SCOPED_TRACE(n);
    Document(3, /*close=*/false);
    const std::size_t jobsBefore = printer->Jobs().size();
    store.PrintOnePage(n);
    EXPECT_TRUE(store.PagesClosed);
    ASSERT_NE(store.PageImage(1), nullptr);
    EXPECT_EQ(printer->Jobs().size(), jobsBefore);
    EXPECT_FALSE(printer->Printing());
    EXPECT_TRUE(store.texts.empty());
  }
}

struct EntryCase {
  const char* name;
  std::function<void(TPrintpreviewStore&)> print;
};

const EntryCase EntryCases[] = {
    {"all pages", [](TPrintpreviewStore& s) { s.PrintAllPages(); }},
    {"page range", [](TPrintpreviewStore& s) { s.PrintPageRange(1, 2); }},
    {"one page", [](TPrintpreviewStore& s) {
       s.PrintOnePage(1);
       CurrentPrinter().NewPage();
       s.PrintOnePage(2);
       CurrentPrinter().EndDoc();
     }},
};

TEST_F(PrintingTest, OpenPagesAreClosedAndPrinted) {
  for (const EntryCase& c : EntryCases) {
    SCOPED_TRACE(c.name);
    Document(2, /*close=*/false);
    c.print(store);
    EXPECT_TRUE(store.PagesClosed);
    ExpectSheetsShowPages(printer->Jobs().back(), {1, 2});
  }
}

TEST_F(PrintingTest, EveryPrintIsAJobOfItsOwn) {
  Document(3);
  printer->SetCopies(3);
  store.PrintAllPages();
  store.PrintPageRange(2, 2);
  store.PrintAllPages();

  ASSERT_EQ(printer->Jobs().size(), 4u);
  const std::size_t sheets[] = {3, 1, 3};
  for (std::size_t j = 1; j <= 3; ++j) {
    SCOPED_TRACE("print " + std::to_string(j));
    const FakeJob& job = printer->Jobs()[j];
    EXPECT_EQ(job.state, FakeJobState::Ended);
    EXPECT_EQ(job.sheets.size(), sheets[j - 1]);
    EXPECT_EQ(job.title, "");
    EXPECT_EQ(job.copies, 3) << "the copies chosen in the dialog";
  }
}

TEST_F(PrintingTest, PrinterThatMakesNoCopiesGetsEveryCopyCollated) {
  struct CopiesCase {
    const char* name;
    bool makesCopies;
    int copies;
    int from, to;  // 0, 0: all pages
    std::vector<int> sheets;
  };
  const CopiesCase cases[] = {
      {"all pages, three copies", false, 3, 0, 0, {1, 2, 3, 1, 2, 3, 1, 2, 3}},
      {"a range, two copies", false, 2, 2, 3, {2, 3, 2, 3}},
      {"a range of one page, three copies", false, 3, 1, 1, {1, 1, 1}},
      {"one copy", false, 1, 0, 0, {1, 2, 3}},
      {"a printer that makes them itself gets one set", true, 3, 0, 0, {1, 2, 3}},
      {"a range on it too", true, 2, 2, 3, {2, 3}},
  };
  Document(3);
  for (const CopiesCase& c : cases) {
    SCOPED_TRACE(c.name);
    printer->SetMakesCopies(c.makesCopies);
    printer->SetCopies(c.copies);
    if (c.from == 0) {
      store.PrintAllPages();
    } else {
      store.PrintPageRange(c.from, c.to);
    }
    const FakeJob& job = printer->Jobs().back();
    EXPECT_EQ(job.state, FakeJobState::Ended);
    EXPECT_EQ(job.copies, c.copies) << "the job is still told the copies";
    ExpectSheetsShowPages(job, c.sheets);
  }
}

TEST_F(PrintingTest, CancelAbortsTheJobAtTheSheetItCameAfter) {
  struct CancelCase {
    const char* name;
    int from, to;  // 0, 0: all pages
    int copiesDrawn;  // by the program, on a printer that makes none
    int cancelAfter;
    std::vector<int> sheets;  // the pages of the job when it is aborted
    std::vector<std::string> asked;
  };
  const CancelCase cases[] = {
      {"all pages, after the first", 0, 0, 1, 1, {1}, {"1 of 3"}},
      {"all pages, after the last: nothing is handed over", 0, 0, 1, 3, {1, 2, 3},
       {"1 of 3", "2 of 3", "3 of 3"}},
      {"a range, after its first page", 2, 3, 1, 1, {2}, {"1 of 2"}},
      {"in the second set of copies", 0, 0, 2, 4, {1, 2, 3, 1},
       {"1 of 6", "2 of 6", "3 of 6", "4 of 6"}},
      {"a range's copies", 2, 3, 2, 3, {2, 3, 2}, {"1 of 4", "2 of 4", "3 of 4"}},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    Document(3);
    printer->SetMakesCopies(c.copiesDrawn == 1);
    printer->SetCopies(c.copiesDrawn);
    store.cancelAfter = c.cancelAfter;
    store.asked.clear();
    const std::size_t jobsBefore = printer->Jobs().size();
    if (c.from == 0) {
      store.PrintAllPages();
    } else {
      store.PrintPageRange(c.from, c.to);
    }
    ASSERT_EQ(printer->Jobs().size(), jobsBefore + 1);
    const FakeJob& job = printer->Jobs().back();
    EXPECT_EQ(job.state, FakeJobState::Aborted) << "nothing of it reaches the printer";
    EXPECT_FALSE(printer->Printing());
    ExpectSheetsShowPages(job, c.sheets);
    EXPECT_EQ(store.asked, c.asked);
    EXPECT_EQ(store.StatusText(), "Page 1 of 3") << "the status line gets its text back";
  }
  // Printing goes on as before once nobody cancels.
  store.cancelAfter = 0;
  store.PrintAllPages();
  EXPECT_EQ(printer->Jobs().back().state, FakeJobState::Ended);
}

TEST(PrintingEmpty, NoPagesBeginNoJob) {
  FakePrinterInstall printer;
  RecordingStore store;
  store.PrintAllPages();  // before any document: nothing recorded
  store.ReplacePages({});
  store.PrintAllPages();
  EXPECT_EQ(ErrorOf([&] { store.PrintPageRange(1, 1); }), "Printer is not printing");
  EXPECT_TRUE(store.PagesClosed);
  EXPECT_TRUE(printer->Jobs().empty());
  EXPECT_TRUE(store.texts.empty());
}

TEST_F(PrintingTest, PagesRecordedForAnotherPrinterFillThisOnesPrintableArea) {
  Document(2);  // 600 dpi, printable 4900 × 6400
  const PageGeometry half = PageGeometry::FromMargins(300, 300, {2550, 3300}, 50, 50, 50, 50);
  printer->SetGeometry(half);  // printable 2450 × 3200
  store.PrintAllPages();

  const FakeJob& job = PrintJob();
  EXPECT_EQ(job.geometry, half);
  ASSERT_NO_FATAL_FAILURE(ExpectSheetsShowPages(job, {1, 2}));
  EXPECT_EQ(PlayPage(job.sheets[1].Picture()).Only("Rectangle").rect,
            (Rect{200, 150, 700, 750}));
}

TEST_F(PrintingTest, AllPagesEndTheJobAndRestoreTheStatusOnAnError) {
  Document(3);
  printer->FailWhenSheetBegins(2, "Out of paper");
  EXPECT_EQ(ErrorOf([&] { store.PrintAllPages(); }), "Out of paper");
  EXPECT_EQ(PrintJob().state, FakeJobState::Ended) << "the sheet printed is handed over";
  EXPECT_EQ(PrintJob().sheets.size(), 1u);
  EXPECT_FALSE(printer->Printing());
  EXPECT_EQ(store.texts,
            (std::vector<std::string>{Progress(1, 3), Progress(2, 3), "Page 1 of 3"}));

  // Nothing is left behind: the next print begins a job of its own.
  printer->FailWhenSheetBegins(0);
  store.PrintAllPages();
  EXPECT_EQ(printer->Jobs().back().state, FakeJobState::Ended);
  EXPECT_EQ(printer->Jobs().back().sheets.size(), 3u);
}

TEST_F(PrintingTest, AllPagesReportTheFirstOfTwoErrors) {
  Document(3);
  printer->FailWhenSheetBegins(3, "Out of paper");
  printer->FailAtEndDoc("Spooler stopped");
  EXPECT_EQ(ErrorOf([&] { store.PrintAllPages(); }), "Out of paper");
  EXPECT_EQ(PrintJob().state, FakeJobState::Failed);
  EXPECT_FALSE(printer->Printing());
  EXPECT_EQ(store.StatusText(), "Page 1 of 3");

  printer->FailWhenSheetBegins(0);
  EXPECT_EQ(ErrorOf([&] { store.PrintAllPages(); }), "Spooler stopped");
  EXPECT_FALSE(printer->Printing());
  EXPECT_EQ(store.StatusText(), "Page 1 of 3");
  EXPECT_EQ(printer->Jobs().back().sheets.size(), 3u);
}

TEST_F(PrintingTest, PageRangeErrorPutsBackTheStatusLine) {
  struct Case {
    const char* name;
    int failingSheet;  // 0: none
    const char* endDocFailure;  // "": none
    const char* error;
    bool jobLeftRunning;  // for the next dialog's show event to abort
  };
  const Case cases[] = {
      {"a sheet fails", 2, "", "Out of paper", true},
      {"handing the job over fails", 0, "Spooler stopped", "Spooler stopped", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document(5);
    printer->FailWhenSheetBegins(c.failingSheet, c.error);
    printer->FailAtEndDoc(c.endDocFailure);
    EXPECT_EQ(ErrorOf([&] { store.PrintPageRange(2, 4); }), c.error);
    EXPECT_EQ(printer->Printing(), c.jobLeftRunning);
    EXPECT_EQ(printer->Jobs().back().state,
              c.jobLeftRunning ? FakeJobState::Printing : FakeJobState::Failed);
    ASSERT_FALSE(store.texts.empty());
    EXPECT_NE(store.texts.front(), "Page 1 of 5") << "the progress was shown";
    EXPECT_EQ(store.StatusText(), "Page 1 of 5");
    printer->Abort();
  }
}

// A printer whose EndDoc fails and keeps the job running, against the
// printer contract.
class JobKeepingPrinter : public FakePrinter {
 public:
  void EndDoc() override { throw Error("Spooler stopped"); }
};

TEST(PrintingFailure, AllPagesAbortAJobThatEndingLeftRunning) {
  auto owned = std::make_unique<JobKeepingPrinter>();
  JobKeepingPrinter* printer = owned.get();
  SetCurrentPrinter(std::move(owned));
  {
    RecordingStore store;
    store.NewDocument();
    store.ClosePages();
    printer->Abort();
    store.SetStatusText("Page 1 of 1");

    EXPECT_EQ(ErrorOf([&] { store.PrintAllPages(); }), "Spooler stopped");
    EXPECT_FALSE(printer->Printing());
    EXPECT_EQ(printer->Jobs().back().state, FakeJobState::Aborted);
    EXPECT_EQ(store.StatusText(), "Page 1 of 1");
  }
  SetCurrentPrinter(nullptr);
}

}  // namespace
}  // namespace kelvane
