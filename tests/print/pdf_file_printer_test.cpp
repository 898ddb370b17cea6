// SPDX-License-Identifier: MIT
#include "print/pdf_file_printer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "qt/gui_application.h"
#include "tests/print/support/pdf_check.h"
#include "tests/support/fault_folder.h"
#include "text/error.h"

namespace kelvane {
namespace {

using test::EnvGuard;
using test::InkBox;
using test::ReadPdfInfo;
using test::RenderPage;
using test::TempFolder;

// Each test spools into a folder of its own, so that a spool left behind shows.
class PdfFilePrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApplication(); }

  // The spool files in the spool folder (Qt may put its runtime folder there).
  std::vector<std::string> SpoolFiles() const {
    std::vector<std::string> files;
    for (const std::string& name : spool.Files()) {
      if (name.rfind("kelvane3-spool-", 0) == 0) files.push_back(name);
    }
    return files;
  }

  std::string Target(const std::string& name = "out.pdf") const { return output.Path() + "/" + name; }

  TempFolder spool;
  TempFolder output;
  EnvGuard tmpdir{"TMPDIR", spool.Path().c_str()};
};

struct GeometryCase {
  const char* name;
  PageGeometry geometry;
  double widthPt, heightPt;
};

const GeometryCase GeometryCases[] = {
    {"Letter at 600 dpi, 1/6-inch margins", PageGeometry{}, 612, 792},
    {"A4 at 600 dpi", PageGeometry::FromMargins(600, 600, {4961, 7016}, 100, 100, 100, 100),
     595.32, 841.92},
    {"Letter at 300 dpi without margins", PageGeometry::FromMargins(300, 300, {2550, 3300}, 0, 0, 0, 0),
     612, 792},
    {"landscape Letter, uneven margins",
     PageGeometry::FromMargins(600, 600, {6600, 5100}, 150, 50, 100, 200), 792, 612},
    {"600 x 300 dpi", PageGeometry::FromMargins(600, 300, {5100, 3300}, 60, 30, 90, 45), 612, 792},
};

void ExpectNear(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.left, expected.left, 1);
  EXPECT_NEAR(actual.top, expected.top, 1);
  EXPECT_NEAR(actual.right, expected.right, 1);
  EXPECT_NEAR(actual.bottom, expected.bottom, 1);
}

Rect Shifted(const Rect& r, Point by) {
  return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

// Sheet 1: a filled rectangle from half an inch to an inch into the printable
// area; sheet 2: a one-dot line two inches down, from two to three inches
// across. On the rendered sheet all ink must lie there, moved by the offset.
TEST_F(PdfFilePrinterTest, PutsInkOnThePrintersDots) {
  for (const GeometryCase& c : GeometryCases) {
    SCOPED_TRACE(c.name);
    const PageGeometry& g = c.geometry;
    PdfFilePrinter printer(g, Target());
    printer.SetTitle("Capacity chart");
    printer.BeginDoc();
    const Rect box{g.dpiX / 2, g.dpiY / 2, g.dpiX, g.dpiY};
    printer.SheetCanvas().brush.color = Black;
    printer.SheetCanvas().FillRect(box);
    printer.NewPage();
    printer.SheetCanvas().Line({2 * g.dpiX, 2 * g.dpiY}, {3 * g.dpiX, 2 * g.dpiY});
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());

    const test::PdfInfo info = ReadPdfInfo(Target());
    EXPECT_EQ(info.pages, 2);
    EXPECT_NEAR(info.widthPt, c.widthPt, 0.5);
    EXPECT_NEAR(info.heightPt, c.heightPt, 0.5);
    EXPECT_EQ(info.title, "Capacity chart");

    const Rect whole{0, 0, g.sheet.cx, g.sheet.cy};
    const test::GrayPage first = RenderPage(Target(), 1, g.dpiX, g.dpiY);
    // Qt writes PDF pages in whole points: the sheet may be a point smaller.
    ASSERT_NEAR(first.width, g.sheet.cx, g.dpiX / 72 + 1);
    ASSERT_NEAR(first.height, g.sheet.cy, g.dpiY / 72 + 1);
    ExpectNear(InkBox(first, whole), Shifted(box, g.offset));
    const test::GrayPage second = RenderPage(Target(), 2, g.dpiX, g.dpiY);
    // A one-dot line leaves out its last dot.
    const Rect line{2 * g.dpiX, 2 * g.dpiY, 3 * g.dpiX, 2 * g.dpiY + 1};
    ExpectNear(InkBox(second, whole), Shifted(line, g.offset));
    EXPECT_TRUE(SpoolFiles().empty());
  }
}

TEST_F(PdfFilePrinterTest, InksNothingOutsideThePrintableArea) {
  const PageGeometry g = PageGeometry::FromMargins(600, 600, {5100, 6600}, 100, 150, 200, 250);
  PdfFilePrinter printer(g, Target());
  printer.BeginDoc();
  printer.SheetCanvas().brush.color = Black;
  printer.SheetCanvas().FillRect({-1000, -1000, 10000, 10000});
  printer.NewPage();  // the limit holds on every sheet
  printer.SheetCanvas().SetClip({});
  printer.SheetCanvas().FillRect({-1000, -1000, 10000, 10000});
  printer.EndDoc();
  const Rect printable = Shifted({0, 0, g.printable.cx, g.printable.cy}, g.offset);
  for (const int page : {1, 2}) {
    SCOPED_TRACE(page);
    const test::GrayPage sheet = RenderPage(Target(), page, 600, 600);
    ExpectNear(InkBox(sheet, {0, 0, sheet.width, sheet.height}), printable);
  }
}

TEST_F(PdfFilePrinterTest, AbortedJobLeavesNoFileAndNoSpool) {
  PdfFilePrinter printer(PageGeometry{}, Target());
  printer.BeginDoc();
  printer.SheetCanvas().FillRect({0, 0, 100, 100});
  printer.NewPage();
  EXPECT_EQ(SpoolFiles().size(), 1u) << "the job is spooled while it runs";
  printer.Abort();
  EXPECT_FALSE(printer.Printing());
  EXPECT_TRUE(SpoolFiles().empty());
  EXPECT_TRUE(output.Files().empty());
  EXPECT_THROW(printer.EndDoc(), Error);

  {  // a printer that goes away in the middle of a job takes its spool along
    PdfFilePrinter leaving(PageGeometry{}, Target());
    leaving.BeginDoc();
    leaving.SheetCanvas().FillRect({0, 0, 100, 100});
  }
  EXPECT_TRUE(SpoolFiles().empty());
  EXPECT_TRUE(output.Files().empty());
}

TEST_F(PdfFilePrinterTest, ReplacesTheTargetOnlyWhenTheJobEnds) {
  {
    std::ofstream old(Target());
    old << "an older chart";
  }
  PdfFilePrinter printer(PageGeometry{}, Target());
  printer.BeginDoc();
  printer.Abort();
  EXPECT_EQ(std::filesystem::file_size(Target()), 14u) << "an aborted job keeps the old file";
  printer.BeginDoc();
  printer.EndDoc();
  EXPECT_EQ(ReadPdfInfo(Target()).pages, 1) << "a job with nothing drawn is still a page";
}

// Through the Printer interface the print dialog asks what a printer is: this
// one says it writes a PDF file, names its target, and is pointed at another
// file there, which its next job is written to.
TEST_F(PdfFilePrinterTest, SaysThroughThePrinterInterfaceThatItWritesItsTarget) {
  PdfFilePrinter pdf(PageGeometry{}, Target("first.pdf"));
  Printer& printer = pdf;
  EXPECT_TRUE(printer.IsPdfFile());
  EXPECT_EQ(printer.FileTarget(), Target("first.pdf"));
  printer.SetFileTarget(Target("second.pdf"));
  EXPECT_EQ(printer.FileTarget(), Target("second.pdf"));
  printer.BeginDoc();
  printer.EndDoc();
  EXPECT_FALSE(std::filesystem::exists(Target("first.pdf")));
  EXPECT_EQ(ReadPdfInfo(Target("second.pdf")).pages, 1);
}

TEST_F(PdfFilePrinterTest, PdfGetsTheModeOfANewFileOrOfTheOneItReplaces) {
  const mode_t mask = ::umask(022);
  const auto mode = [](const std::string& path) {
    return static_cast<int>(std::filesystem::status(path).permissions());
  };
  PdfFilePrinter printer(PageGeometry{}, Target("new.pdf"));
  printer.BeginDoc();
  printer.EndDoc();
  EXPECT_EQ(mode(Target("new.pdf")), 0644);
  std::ofstream(Target("old.pdf")) << "old";
  std::filesystem::permissions(Target("old.pdf"), static_cast<std::filesystem::perms>(0640));
  printer.SetFileTarget(Target("old.pdf"));
  printer.BeginDoc();
  printer.EndDoc();
  EXPECT_EQ(mode(Target("old.pdf")), 0640);
  ::umask(mask);
}

TEST_F(PdfFilePrinterTest, UnwritableTargetIsAnErrorNamingIt) {
  const std::string target = output.Path() + "/no such folder/chart.pdf";
  PdfFilePrinter printer(PageGeometry{}, target);
  printer.BeginDoc();
  try {
    printer.EndDoc();
    ADD_FAILURE() << "EndDoc wrote to a missing folder";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find(target), std::string::npos) << error.what();
  }
  EXPECT_FALSE(printer.Printing());
  EXPECT_TRUE(SpoolFiles().empty());
  printer.SetFileTarget(Target());
  printer.BeginDoc();
  printer.EndDoc();
  EXPECT_EQ(ReadPdfInfo(Target()).pages, 1) << "the printer works on after the failure";
}

TEST_F(PdfFilePrinterTest, MovesTheSpoolAcrossFileSystems) {
  // /dev/shm is a file system of its own on most machines: the spool is
  // copied to the target, then removed.
  const std::string shmSpool = "/dev/shm/kelvane3-print-test-" + std::to_string(getpid());
  std::filesystem::create_directories(shmSpool);
  const EnvGuard shm("TMPDIR", shmSpool.c_str());
  PdfFilePrinter printer(PageGeometry{}, Target());
  printer.BeginDoc();
  printer.NewPage();
  printer.EndDoc();
  EXPECT_EQ(ReadPdfInfo(Target()).pages, 2);
  EXPECT_TRUE(std::filesystem::is_empty(shmSpool));
  std::filesystem::remove_all(shmSpool);
}

TEST_F(PdfFilePrinterTest, RefusesCallsOutOfOrder) {
  PdfFilePrinter printer(PageGeometry{}, Target());
  EXPECT_THROW(printer.NewPage(), Error);
  EXPECT_THROW(printer.SheetCanvas(), Error);
  try {
    printer.EndDoc();
    ADD_FAILURE() << "EndDoc without a job";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "Printer is not printing");
  }
  printer.Abort();
  printer.BeginDoc();
  EXPECT_THROW(printer.BeginDoc(), Error);
  EXPECT_TRUE(printer.Printing());
  printer.EndDoc();
  EXPECT_TRUE(std::filesystem::exists(Target()));
}

// The calls that first need a job's spool, and the pages the PDF has when the
// job ends after them.
struct FirstNeedCase {
  const char* name;
  void (*need)(PdfFilePrinter&);
  bool jobGoes;  // the call ends the job
  int pages;
};

const FirstNeedCase FirstNeedCases[] = {
    {"a drawing on the first sheet",
     [](PdfFilePrinter& p) { p.SheetCanvas().FillRect({0, 0, 100, 100}); }, false, 1},
    {"a new sheet before any drawing", [](PdfFilePrinter& p) { p.NewPage(); }, false, 2},
    {"the end of a job never drawn on", [](PdfFilePrinter& p) { p.EndDoc(); }, true, 1},
};

TEST_F(PdfFilePrinterTest, JobMakesItsSpoolWhenItFirstNeedsIt) {
  for (const FirstNeedCase& c : FirstNeedCases) {
    SCOPED_TRACE(c.name);
    PdfFilePrinter printer(PageGeometry{}, Target());
    printer.BeginDoc();
    EXPECT_TRUE(printer.Printing());
    EXPECT_TRUE(SpoolFiles().empty()) << "a job begun has no spool yet";
    c.need(printer);
    EXPECT_EQ(SpoolFiles().size(), c.jobGoes ? 0u : 1u);
    if (printer.Printing()) printer.EndDoc();
    EXPECT_TRUE(SpoolFiles().empty());
    EXPECT_EQ(ReadPdfInfo(Target()).pages, c.pages);
  }
}

TEST_F(PdfFilePrinterTest, ReadOnlyTemporaryFolderFailsTheCallThatNeedsTheSpool) {
  if (!test::FaultFolder::Root()) GTEST_SKIP() << "a read-only file system of our own needs root";
  test::FaultFolder readOnly("pdf_readonly_tmp");
  ASSERT_TRUE(readOnly.Mount(1 << 20));
  ASSERT_TRUE(readOnly.RemountReadOnly());
  EnvGuard here{"TMPDIR", readOnly.Path().c_str()};
  const std::string refused =
      "Cannot create a print spool file in " + readOnly.Path() + ": Read-only file system";
  for (const FirstNeedCase& c : FirstNeedCases) {
    SCOPED_TRACE(c.name);
    PdfFilePrinter printer(PageGeometry{}, Target());
    // A job begun and thrown away, as the preview's document's is, needs none.
    printer.BeginDoc();
    printer.Abort();
    printer.BeginDoc();
    std::string message = "no error";
    try {
      c.need(printer);
    } catch (const Error& error) {
      message = error.what();
    }
    EXPECT_EQ(message, refused);
    EXPECT_EQ(printer.Printing(), !c.jobGoes) << "the job stays until it is ended";
    printer.Abort();
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(std::filesystem::exists(Target()));
  }
}

}  // namespace
}  // namespace kelvane
