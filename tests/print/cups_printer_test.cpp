// SPDX-License-Identifier: MIT
#include "print/cups_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "qt/gui_application.h"
#include "print/current_printer.h"
#include "tests/print/support/cups_faults.h"
#include "tests/print/support/cups_fixture.h"
#include "tests/print/support/cups_queue_test.h"
#include "tests/print/support/pdf_check.h"
#include "text/error.h"

namespace kelvane {
namespace {

using test::CupsPdfQueue;

class CupsPrinterTest : public test::CupsQueueTest {
 protected:
  test::TempFolder spool;
  test::EnvGuard tmpdir{"TMPDIR", spool.Path().c_str()};
};

void ExpectNear(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.left, expected.left, 1);
  EXPECT_NEAR(actual.top, expected.top, 1);
  EXPECT_NEAR(actual.right, expected.right, 1);
  EXPECT_NEAR(actual.bottom, expected.bottom, 1);
}

TEST_F(CupsPrinterTest, TakesItsGeometryFromTheQueue) {
  // The cups-pdf driver's defaults: 300 dpi, Letter, no unprintable margin.
  CupsPrinter printer(CupsPdfQueue::Name);
  EXPECT_EQ(printer.Name(), CupsPdfQueue::Name);
  EXPECT_EQ(printer.DpiX(), 300);
  EXPECT_EQ(printer.DpiY(), 300);
  EXPECT_EQ(printer.PhysPageSize(), (Size{2550, 3300}));
  EXPECT_EQ(printer.PrintOffset(), (Point{0, 0}));
  EXPECT_EQ(printer.PageWidth(), 2550);
  EXPECT_EQ(printer.PageHeight(), 3300);
  EXPECT_EQ(printer.Device().pixels, (Size{2550, 3300}));
}

TEST_F(CupsPrinterTest, TakesTheQueuesDefaultPaper) {
  // An A4 queue is laid out on A4, not on the library's Letter fallback; a
  // paper the user chose for the queue (lpoptions) comes first.
  queue->Administer("-o PageSize=A4");
  const CupsPrinter a4(CupsPdfQueue::Name);
  test::Run(std::string("lpoptions -p ") + CupsPdfQueue::Name + " -o media=na_legal_8.5x14in");
  const CupsPrinter legal(CupsPdfQueue::Name);
  test::Run(std::string("lpoptions -p ") + CupsPdfQueue::Name + " -r media");
  queue->Administer("-o PageSize=Letter");
  EXPECT_EQ(a4.PhysPageSize(), (Size{2479, 3508}));
  EXPECT_EQ(legal.PhysPageSize(), (Size{2550, 4200}));
  EXPECT_EQ(CupsPrinter(CupsPdfQueue::Name).PhysPageSize(), (Size{2550, 3300}));
}

TEST_F(CupsPrinterTest, FindsQueuesByName) {
  const std::vector<std::string> installed = InstalledPrinters();
  EXPECT_NE(std::find(installed.begin(), installed.end(), CupsPdfQueue::Name), installed.end());
  const std::unique_ptr<Printer> printer = MakePrinter(CupsPdfQueue::Name);
  EXPECT_EQ(printer->Name(), CupsPdfQueue::Name);
  EXPECT_EQ(printer->PhysPageSize(), (Size{2550, 3300}));
  try {
    MakePrinter("KelvaneNoSuchQueue");
    ADD_FAILURE() << "a queue that does not exist";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find("KelvaneNoSuchQueue"), std::string::npos)
        << error.what();
  }
}

// Sheet 1: a filled rectangle and a line; sheet 2: another rectangle. The
// queue's driver rebuilds the document through PostScript, so the check is on
// the picture it prints.
TEST_F(CupsPrinterTest, PrintsTwoSheetsWhereTheyWereDrawn) {
  CupsPrinter printer(CupsPdfQueue::Name);
  printer.SetTitle("Kelvane chart 275 gal");
  printer.BeginDoc();
  Canvas& canvas = printer.SheetCanvas();
  canvas.brush.color = Black;
  const Rect box{300, 450, 600, 900};
  canvas.FillRect(box);
  canvas.pen.Width = 3;
  canvas.Line({300, 1500}, {1200, 1500});
  printer.NewPage();
  const Rect second{1500, 2400, 2100, 3000};
  printer.SheetCanvas().FillRect(second);
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());
  EXPECT_TRUE(spool.Files().empty() || spool.Files() == std::vector<std::string>{"runtime-root"});
  ASSERT_GT(printer.LastJobId(), 0);
  EXPECT_EQ(queue->JobTitle(printer.LastJobId()), "Kelvane chart 275 gal");

  const std::string pdf = queue->WaitForOutput(printer.LastJobId());
  const test::PdfInfo info = test::ReadPdfInfo(pdf);
  EXPECT_EQ(info.pages, 2);
  EXPECT_NEAR(info.widthPt, 612, 0.5);
  EXPECT_NEAR(info.heightPt, 792, 0.5);

  const test::GrayPage first = test::RenderPage(pdf, 1, 300, 300);
  ExpectNear(test::InkBox(first, {0, 0, 1000, 1200}), box);
  const Rect lineBox = test::InkBox(first, {200, 1400, 1400, 1600});
  EXPECT_NEAR(lineBox.left, 300, 2);
  EXPECT_NEAR(lineBox.right, 1200, 2);
  EXPECT_NEAR((lineBox.top + lineBox.bottom) / 2.0, 1500, 2);
  const test::GrayPage last = test::RenderPage(pdf, 2, 300, 300);
  ExpectNear(test::InkBox(last, {0, 0, last.width, last.height}), second);
}

TEST_F(CupsPrinterTest, AbortedOrBlankJobNeverReachesCups) {
  const std::vector<int> jobsBefore = queue->CompletedJobs();
  const std::set<std::string> before = queue->OutputFiles();
  CupsPrinter printer(CupsPdfQueue::Name);

  printer.BeginDoc();
  printer.SheetCanvas().FillRect({0, 0, 300, 300});
  printer.NewPage();
  printer.Abort();
  EXPECT_FALSE(printer.Printing());
  printer.BeginDoc();  // nothing drawn on any sheet
  printer.NewPage();
  printer.EndDoc();
  EXPECT_EQ(printer.LastJobId(), 0);

  // A real job after them is the only one CUPS gets.
  printer.BeginDoc();
  printer.SheetCanvas().FillRect({0, 0, 300, 300});
  printer.EndDoc();
  const std::string pdf = queue->WaitForOutput(printer.LastJobId());
  std::vector<int> jobsAfter = queue->CompletedJobs();
  EXPECT_EQ(jobsAfter.size(), jobsBefore.size() + 1);
  EXPECT_EQ(queue->OutputFiles().size(), before.size() + 1);
  EXPECT_EQ(test::ReadPdfInfo(pdf).pages, 1);
}

// A job with one black square, begun on `printer`.
void BeginSquare(CupsPrinter& printer) {
  printer.BeginDoc();
  printer.SheetCanvas().brush.color = Black;
  printer.SheetCanvas().FillRect({0, 0, 300, 300});
}

TEST_F(CupsPrinterTest, JobThatCannotBeHandedOverSaysWhyInThePrintSystemsTerms) {
  for (const test::CupsFault& fault : test::CupsFaults) {
    SCOPED_TRACE(fault.name);
    CupsPrinter printer(CupsPdfQueue::Name);
    const std::vector<int> jobsBefore = queue->CompletedJobs();
    BeginSquare(printer);
    fault.make(*queue);
    std::optional<std::string> message;
    try {
      printer.EndDoc();
    } catch (const Error& error) {
      message = error.what();
    }
    fault.mend(*queue);
    ASSERT_TRUE(message) << "the job was handed over";
    EXPECT_EQ(*message, test::CannotPrint(fault));
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.LastJobId(), 0);
    EXPECT_EQ(printer.JobNotice(), "");
    for (const std::string& name : spool.Files()) {
      EXPECT_EQ(name.rfind("kelvane3-spool-", 0), std::string::npos) << "spool left: " << name;
    }
    EXPECT_TRUE(queue->PendingJobs().empty());

    // Once mended, the same printer hands its next job over: nothing of the
    // failure (a broken connection, a cached state) is left in the way.
    BeginSquare(printer);
    printer.EndDoc();
    ASSERT_GT(printer.LastJobId(), 0);
    EXPECT_EQ(test::ReadPdfInfo(queue->WaitForOutput(printer.LastJobId())).pages, 1);
    EXPECT_EQ(queue->CompletedJobs().size(), jobsBefore.size() + 1);
  }
}

// With the scheduler gone libcups calls every queue unknown; the printer asks
// whether the scheduler answers before it says a queue is not installed.
TEST_F(CupsPrinterTest, LookUpWithTheSchedulerStoppedSaysItIsNotRunning) {
  const test::CupsFault& stopped = test::CupsFaults[0];
  stopped.make(*queue);
  std::optional<std::string> message;
  try {
    CupsPrinter printer(CupsPdfQueue::Name);
  } catch (const Error& error) {
    message = error.what();
  }
  stopped.mend(*queue);
  ASSERT_TRUE(message) << "the queue was found";
  EXPECT_EQ(*message, std::string("Printer '") + CupsPdfQueue::Name +
                          "' cannot be looked up: " + stopped.reason);
  EXPECT_NO_THROW(CupsPrinter printer(CupsPdfQueue::Name));
}

TEST_F(CupsPrinterTest, JobTheSchedulerRefusesGivesItsStatusText) {
  // More copies than the scheduler allows (its MaxCopies, 9999 by default).
  CupsPrinter printer(CupsPdfQueue::Name);
  printer.SetCopies(10000);
  BeginSquare(printer);
  std::string message = "no error";
  try {
    printer.EndDoc();
  } catch (const Error& error) {
    message = error.what();
  }
  EXPECT_EQ(message, std::string("Cannot print on ") + CupsPdfQueue::Name +
                         ": the print system refused the job: Bad copies value 10000.");
  EXPECT_FALSE(printer.Printing());
  EXPECT_TRUE(queue->PendingJobs().empty());
}

TEST_F(CupsPrinterTest, PausedQueueTakesTheJobAndSaysItWaits) {
  struct Case {
    const char* name;
    const char* reason;  // the operator's, for cupsdisable
    const char* notice;
  };
  const Case cases[] = {
      {"with the operator's reason", "Paper jam",
       "The job waits in the queue KelvaneTestPDF, which is paused (Paper jam); it prints when the "
       "queue is resumed."},
      // The scheduler's own "Paused" is not repeated.
      {"without a reason", "",
       "The job waits in the queue KelvaneTestPDF, which is paused; it prints when the queue is "
       "resumed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CupsPrinter printer(CupsPdfQueue::Name);
    queue->Pause(c.reason);
    BeginSquare(printer);
    printer.EndDoc();
    const int job = printer.LastJobId();
    ASSERT_GT(job, 0);
    EXPECT_EQ(printer.JobNotice(), c.notice);
    EXPECT_EQ(queue->PendingJobs(), std::vector<int>{job});

    // The job is kept, not lost: resumed, the queue prints it.
    queue->Resume();
    EXPECT_EQ(test::ReadPdfInfo(queue->WaitForOutput(job)).pages, 1);

    // The next job, on a queue that prints at once, has nothing to say.
    BeginSquare(printer);
    EXPECT_EQ(printer.JobNotice(), "") << "cleared as a job begins";
    printer.EndDoc();
    EXPECT_EQ(printer.JobNotice(), "");
    queue->WaitForOutput(printer.LastJobId());
  }
}


TEST_F(CupsPrinterTest, JobLargerThanTheSchedulerTakesSaysItsSpoolIsFull) {
  // A scheduler that takes no request over 4 KB answers the document with
  // HTTP 413, "Request Entity Too Large", as one whose spool is full does.
  queue->LimitRequestSize(4096);
  CupsPrinter printer(CupsPdfQueue::Name);
  printer.BeginDoc();
  Canvas& canvas = printer.SheetCanvas();
  canvas.brush.color = Black;
  for (int k = 0; k < 4000; ++k) {
    const int x = (k * 37) % 2400;
    const int y = (k * 53) % 3100;
    canvas.FillRect({x, y, x + 5 + k % 7, y + 5 + k % 11});
  }
  std::string message = "no error";
  try {
    printer.EndDoc();
  } catch (const Error& error) {
    message = error.what();
  }
  queue->LimitRequestSize(0);
  EXPECT_EQ(message, "Cannot print on KelvaneTestPDF: the print system's spool is full");
  EXPECT_FALSE(printer.Printing());
  EXPECT_TRUE(queue->PendingJobs().empty());
  for (const std::string& name : spool.Files()) {
    EXPECT_EQ(name.rfind("kelvane3-spool-", 0), std::string::npos) << "spool left: " << name;
  }
}

}  // namespace
}  // namespace kelvane
