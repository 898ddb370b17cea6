// SPDX-License-Identifier: MIT
// The print spool as the tool's commands meet it: made only by printing, and
// holding every copy when the printer is a PDF file.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/print/support/pdf_check.h"
#include "tests/print/support/tool_process.h"
#include "tests/support/fault_folder.h"

namespace kelvane::test {
namespace {

// Three pages of chart.
constexpr const char* Tank = "120x48x300 (2500 gal Round)";

struct Outcome {
  int status = -1;
  std::string errors;
};

// Waits for the tool to end before its errors are read, so they are complete. Each start truncates
// run.err and run.out, so one run's messages never mix with the next one's although the names are
// reused.
Outcome RunTool(const std::vector<std::string>& args, const std::string& tmpdir,
                const FaultFolder& files) {
  ToolProcess tool(args, {tmpdir, files.File("run.err"), files.File("run.out")});
  const int status = tool.Wait();
  // A child ended by a signal gets 128 plus the signal's number, as a shell reports it: SIGKILL,
  // 9, gives 137. That can't be mistaken for the 0 or 1 the cases expect.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), tool.Errors()};
}

// The text of page `page` of a PDF, as pdftotext reads it.
std::string PageText(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  return Run("pdftotext -q -f " + n + " -l " + n + " " + ShellQuote(pdf) + " -");
}

TEST(ToolSpool, ReadOnlyTemporaryFolderStopsOnlyPrinting) {
  if (!FaultFolder::Root()) GTEST_SKIP() << "a read-only file system of our own needs root";
  FaultFolder files("spool_files");
  FaultFolder tmp("spool_readonly_tmp");
  // The mount comes first because the remount changes it. Both must succeed: in a writable folder
  // the other cases would prove nothing about commands that need no spool.
  ASSERT_TRUE(tmp.Mount(1 << 20));
  ASSERT_TRUE(tmp.RemountReadOnly());
  // The page file and the outputs go to the other folder, which stays writable, so the read-only
  // TMPDIR is the one obstacle the commands meet.
  const std::string pages = files.File("chart.stm");
  const std::string spoolRefused =
      "Cannot create a print spool file in " + tmp.Path() + ": Read-only file system";

  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string error;  // in the tool's standard error
  };
  // The order matters: the first case writes chart.stm, which the render, info and print cases
  // then read.
  const Case cases[] = {
      {"recording and saving pages", {"pages", Tank, "-o", pages}, 0, ""},
      {"recording onto standard output", {"pages", Tank, "-o", "-"}, 0, ""},
      {"loading them to render a page", {"render", pages, "--page", "3", "--png", files.File("p.png")},
       0, ""},
      {"loading them to tell of them", {"info", pages}, 0, ""},
      {"printing them", {"print", pages, "--pdf", files.File("c.pdf")}, 1, spoolRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunTool(c.args, tmp.Path(), files);
    EXPECT_EQ(run.status, c.status) << run.errors;
    // An empty error doesn't demand silence from the tool, just that the word "spool" is absent
    // from what it says.
    if (c.error.empty()) {
      EXPECT_EQ(run.errors.find("spool"), std::string::npos) << run.errors;
    } else {
      EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(files.File("c.pdf"))) << "a failed print writes no PDF";
}

TEST(ToolSpool, PdfFileHoldsEveryCopyCollated) {
  FaultFolder files("copies_files");
  FaultFolder tmp("copies_tmp");
  const std::string pages = files.File("chart.stm");
  ASSERT_EQ(RunTool({"pages", Tank, "-o", pages}, tmp.Path(), files).status, 0);
  // One set, page by page, to compare each copy's pages with.
  const std::string single = files.File("single.pdf");
  ASSERT_EQ(RunTool({"print", pages, "--pdf", single}, tmp.Path(), files).status, 0);
  const int count = ReadPdfInfo(single).pages;
  ASSERT_EQ(count, 3);
  std::vector<std::string> texts;
  // Page k of the single set lands in texts[k - 1], hence the minus 1 in the comparison below.
  for (int k = 1; k <= count; ++k) texts.push_back(PageText(single, k));
  ASSERT_NE(texts[0], texts[1]) << "pages that tell themselves apart";

  struct Case {
    const char* name;
    std::vector<std::string> range;
    int copies;
    std::vector<int> pages;  // the single set's pages, in the PDF's order
  };
  const Case cases[] = {
      {"all pages, three copies", {}, 3, {1, 2, 3, 1, 2, 3, 1, 2, 3}},
      {"pages 2 to 3, two copies", {"--from", "2", "--to", "3"}, 2, {2, 3, 2, 3}},
      {"one copy", {}, 1, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pdf = files.File("copies.pdf");
    std::vector<std::string> args{"print", pages, "--pdf", pdf, "--copies",
                                  std::to_string(c.copies)};
    args.insert(args.end(), c.range.begin(), c.range.end());
    const Outcome run = RunTool(args, tmp.Path(), files);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(ReadPdfInfo(pdf).pages, static_cast<int>(c.pages.size()));
    for (std::size_t k = 0; k < c.pages.size(); ++k) {
      SCOPED_TRACE("PDF page " + std::to_string(k + 1));
      // In the second case k = 2 is PDF page 3, where the second copy starts: pages[2] is 2, so it
      // must read like texts[1]. Copies not collated, 2, 2, 3, 3, would have page 3 there.
      EXPECT_EQ(PageText(pdf, static_cast<int>(k) + 1), texts[c.pages[k] - 1]);
    }
  }
  // All the runs shared this folder, so a spool left by any of them would still show here.
  EXPECT_TRUE(tmp.Names().empty());
}

}  // namespace
}  // namespace kelvane::test
