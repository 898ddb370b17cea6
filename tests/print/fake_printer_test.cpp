// SPDX-License-Identifier: MIT
#include "print/fake_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/error.h"

namespace kelvane {
namespace {

// A script of calls, one letter each: B BeginDoc, N NewPage, E EndDoc,
// A Abort. `errors` holds, per letter, the message the call must throw ("" for
// none).
struct ScriptCase {
  const char* name;
  const char* script;
  // Needs exactly one entry per letter of `script`; the test checks this before it runs the calls.
  std::vector<std::string> errors;
  int failingSheet;  // FailWhenSheetBegins, 0 none
  bool failAtEndDoc;
  // Sheets each job holds at the end, in the order the jobs began. A sheet that failed to begin is
  // not counted, and a job whose first sheet failed has no entry.
  std::vector<int> sheetsPerJob;
  // Runs parallel to `sheetsPerJob`: one index reads both, so the two must be equally long.
  std::vector<FakeJobState> states;
  // Counts only aborts that met a running job: "ABEA" has two A's and expects 0.
  int aborts;
  bool printingAfter;
};

// These texts are compared in full with what the printer throws. They stand before the table
// because it copies them while it is initialised, and variables of one file are initialised in the
// order written.
const std::string NotPrinting = "Printer is not printing";
const std::string InProgress = "Printing in progress";
const std::string Failure = "Printer failure";

// The failures differ in what they leave behind. With sheet 3 failing, "BNN" begins sheets 1 and
// 2, throws on the second N, and the job stays open with two sheets until it is ended or aborted.
// A failing EndDoc closes the job as Failed, so a later Abort finds nothing to count.
const ScriptCase ScriptCases[] = {
    {"one sheet", "BE", {"", ""}, 0, false, {1}, {FakeJobState::Ended}, 0, false},
    {"three sheets", "BNNE", {"", "", "", ""}, 0, false, {3}, {FakeJobState::Ended}, 0, false},
    {"two jobs one after the other", "BNEBE", {"", "", "", "", ""}, 0, false, {2, 1},
     {FakeJobState::Ended, FakeJobState::Ended}, 0, false},
    {"end without a job", "E", {NotPrinting}, 0, false, {}, {}, 0, false},
    {"new page without a job", "N", {NotPrinting}, 0, false, {}, {}, 0, false},
    {"end twice", "BEE", {"", "", NotPrinting}, 0, false, {1}, {FakeJobState::Ended}, 0, false},
    {"begin while printing", "BBE", {"", InProgress, ""}, 0, false, {1}, {FakeJobState::Ended}, 0,
     false},
    {"abort discards the job", "BNA", {"", "", ""}, 0, false, {2}, {FakeJobState::Aborted}, 1,
     false},
    {"abort without a job does nothing", "ABEA", {"", "", "", ""}, 0, false, {1},
     {FakeJobState::Ended}, 0, false},
    {"end after abort", "BAE", {"", "", NotPrinting}, 0, false, {1}, {FakeJobState::Aborted}, 1,
     false},
    {"first sheet fails: no job", "B", {Failure}, 1, false, {}, {}, 0, false},
    {"third sheet fails: job runs on with two", "BNN", {"", "", Failure}, 3, false, {2},
     {FakeJobState::Printing}, 0, true},
    {"third sheet fails, caller aborts", "BNNA", {"", "", Failure, ""}, 3, false, {2},
     {FakeJobState::Aborted}, 1, false},
    {"end fails: job gone", "BNE", {"", "", Failure}, 0, true, {2}, {FakeJobState::Failed}, 0,
     false},
    {"end fails, abort finds nothing", "BEA", {"", Failure, ""}, 0, true, {1},
     {FakeJobState::Failed}, 0, false},
};

// Turns a thrown Error into its text, so that success and failure compare alike as strings. Any
// other exception passes through and fails the test; a letter without a case does nothing and
// returns "".
std::string Call(FakePrinter& printer, char op) {
  try {
    switch (op) {
      case 'B': printer.BeginDoc(); break;
      case 'N': printer.NewPage(); break;
      case 'E': printer.EndDoc(); break;
      case 'A': printer.Abort(); break;
    }
  } catch (const Error& error) {
    return error.what();
  }
  return "";
}

TEST(FakePrinter, RunsScriptsOfCalls) {
  for (const ScriptCase& c : ScriptCases) {
    SCOPED_TRACE(c.name);
    FakePrinter printer;
    // The failures are armed before the first call, since even the B of a script may be the one to
    // fail.
    if (c.failingSheet != 0) printer.FailWhenSheetBegins(c.failingSheet);
    if (c.failAtEndDoc) printer.FailAtEndDoc();
    const std::string script = c.script;
    // Guards the indexing of `errors` below; a mismatch ends the whole test, later rows included.
    ASSERT_EQ(script.size(), c.errors.size());
    for (std::size_t i = 0; i < script.size(); ++i) {
      EXPECT_EQ(Call(printer, script[i]), c.errors[i]) << "call " << i << " (" << script[i] << ")";
    }
    // Must hold before the loop, which indexes the printer's jobs by the length of the expected
    // list.
    ASSERT_EQ(printer.Jobs().size(), c.sheetsPerJob.size());
    for (std::size_t j = 0; j < c.sheetsPerJob.size(); ++j) {
      EXPECT_EQ(printer.Jobs()[j].sheets.size(), static_cast<std::size_t>(c.sheetsPerJob[j]));
      EXPECT_EQ(printer.Jobs()[j].state, c.states[j]);
    }
    EXPECT_EQ(printer.AbortsWhilePrinting(), c.aborts);
    EXPECT_EQ(printer.Printing(), c.printingAfter);
  }
}

TEST(FakePrinter, CanvasIsThereOnlyWhilePrinting) {
  FakePrinter printer;
  EXPECT_THROW(printer.SheetCanvas(), Error);
  printer.BeginDoc();
  // Kept only to compare addresses with the next sheet's canvas.
  Canvas* first = &printer.SheetCanvas();
  printer.NewPage();
  EXPECT_NE(&printer.SheetCanvas(), first) << "each sheet records on its own canvas";
  printer.EndDoc();
  EXPECT_THROW(printer.SheetCanvas(), Error);
}

TEST(FakePrinter, KeepsTitleCopiesAndGeometryAsTheJobBegan) {
  FakePrinter printer;
  printer.SetTitle("Chart 275 gal Vertical");
  printer.SetCopies(3);
  printer.BeginDoc();
  // The running job keeps what it had at BeginDoc, while the printer takes the new title for its
  // next job, as the second job shows.
  printer.SetTitle("changed while printing");
  printer.SetCopies(5);
  EXPECT_THROW(printer.SetGeometry(PageGeometry{}), Error) << "geometry is fixed while printing";
  printer.EndDoc();

  PageGeometry empty;  // a printer that reports no page at all
  empty.sheet = {0, 0};
  empty.printable = {0, 0};
  empty.offset = {0, 0};
  printer.SetGeometry(empty);
  // A count below one is raised to 1, and this also replaces the 5 set during the first job.
  printer.SetCopies(0);
  EXPECT_EQ(printer.Copies(), 1);
  EXPECT_EQ(printer.PageWidth(), 0);
  EXPECT_EQ(printer.PhysPageSize(), (Size{0, 0}));
  // A page of size zero must not stop a job from beginning and ending.
  printer.BeginDoc();
  printer.EndDoc();

  ASSERT_EQ(printer.Jobs().size(), 2u);
  const FakeJob& first = printer.Jobs()[0];
  EXPECT_EQ(first.title, "Chart 275 gal Vertical");
  EXPECT_EQ(first.copies, 3);
  EXPECT_EQ(first.geometry, PageGeometry{});
  EXPECT_EQ(printer.Jobs()[1].title, "changed while printing");
  EXPECT_EQ(printer.Jobs()[1].copies, 1);
  EXPECT_EQ(printer.Jobs()[1].geometry, empty);
}

// The print dialog offers a printer that writes no file as a queue, never as
// its "print to file"; pointing it at a file changes nothing.
TEST(FakePrinter, IsNoPdfFile) {
  FakePrinter fake;
  // The calls go through the base class, the view the print dialog has of a printer.
  Printer& printer = fake;
  EXPECT_FALSE(printer.IsPdfFile());
  EXPECT_EQ(printer.FileTarget(), "");
  printer.SetFileTarget("/tmp/chart.pdf");
  EXPECT_FALSE(printer.IsPdfFile());
  EXPECT_EQ(printer.FileTarget(), "");
}

TEST(FakePrinter, DefaultGeometryIsLetterAt600Dpi) {
  const FakePrinter printer;
  EXPECT_EQ(printer.DpiX(), 600);
  EXPECT_EQ(printer.DpiY(), 600);
  EXPECT_EQ(printer.PhysPageSize(), (Size{5100, 6600}));
  EXPECT_EQ(printer.PrintOffset(), (Point{100, 100}));
  EXPECT_EQ(printer.PageWidth(), 4900);
  EXPECT_EQ(printer.PageHeight(), 6400);
  const ReferenceDevice device = printer.Device();
  EXPECT_EQ(device.pixels, (Size{4900, 6400}));
  // The printable area in millimetres, rounded: 4900 / 600 * 25.4 = 207.4 and 6400 / 600 * 25.4 =
  // 270.9.
  EXPECT_EQ(device.millimeters, (Size{207, 271}));
}

TEST(FakePrinter, RecordsEachSheetAgainstThePrintableArea) {
  // The margins are left, top, right and bottom, so the printable area is 2550 - 30 - 50 = 2470 by
  // 3300 - 40 - 60 = 3200 dots.
  PageGeometry geometry = PageGeometry::FromMargins(300, 300, {2550, 3300}, 30, 40, 50, 60);
  FakePrinter printer(geometry);
  printer.BeginDoc();
  // The first sheet is left undrawn as the baseline for the second. The canvas must be fetched
  // after this call, because each sheet has its own.
  printer.NewPage();
  Canvas& canvas = printer.SheetCanvas();
  canvas.brush.color = Red;
  canvas.FillRect({100, 200, 400, 500});
  canvas.Line({0, 0}, {2000, 0});
  printer.EndDoc();

  const FakeJob& job = printer.Jobs().at(0);
  ASSERT_EQ(job.sheets.size(), 2u);
  const Metafile& blank = job.sheets[0].Picture();
  const Metafile& drawn = job.sheets[1].Picture();
  EXPECT_EQ(drawn.Emf().devicePixels, (Size{2470, 3200}));
  EXPECT_EQ(blank.Emf().devicePixels, (Size{2470, 3200}));
  // Compared with the blank sheet rather than with zero, since even an empty metafile holds
  // records such as its header and end.
  EXPECT_GT(drawn.Emf().records, blank.Emf().records);
  EXPECT_EQ(&job.sheets[1].Picture(), &drawn) << "the picture is made once";
}

TEST(FakePrinter, SheetCanvasStartsAtThePrinterResolutionAndCarriesItsObjects) {
  FakePrinter printer;
  printer.BeginDoc();
  Canvas& first = printer.SheetCanvas();
  EXPECT_EQ(first.font.PixelsPerInch(), 600);
  EXPECT_EQ(first.font.Size(), 10);
  // Font and pen are changed on the first sheet's canvas only; the next sheet has another canvas,
  // so the values must be carried over to it.
  first.font.SetSize(14);
  first.pen.Width = 7;
  printer.NewPage();
  EXPECT_EQ(printer.SheetCanvas().font.Size(), 14);
  EXPECT_EQ(printer.SheetCanvas().pen.Width, 7);
  printer.EndDoc();
  printer.BeginDoc();
  EXPECT_EQ(printer.SheetCanvas().font.Size(), 10) << "a new job starts afresh";
  EXPECT_EQ(printer.SheetCanvas().pen.Width, 1);
  printer.Abort();
}

}  // namespace
}  // namespace kelvane
