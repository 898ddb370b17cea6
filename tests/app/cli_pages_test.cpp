// SPDX-License-Identifier: MIT
#include "app/cli.h"
#include "tests/app/cli_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include <QImage>

#include "metafile/emf_player.h"
#include "metafile/page_file.h"
#include "print/current_printer.h"
#include "print/default_printer.h"
#include "print/fake_printer.h"
#include "tests/print/support/pdf_check.h"
#include "tests/support/call_log_canvas.h"
#include "tests/support/fault_folder.h"
#include "tests/support/number_settings_guard.h"

namespace kelvane {
namespace {

using test::Cli;
using test::CliRun;

// Records a chart as a page file on a fake printer and passes it to the commands that describe,
// print and render it. The current printer is shared by the whole process: the fixture sets it
// before recording and drops it at the end, and a test or a print command may replace it in
// between. Page texts are checked by replaying a page onto a canvas that logs calls, PDFs by their
// page count, PNGs by size and red pixels. Later tests damage inputs, fill disks and limit file
// sizes to see what a failed command leaves behind.
std::string TempPath(const std::string& name) { return test::TempPath("cli_pages_test", name); }

// Plays the page into a rectangle of its own device size and keeps the strings of the logged
// DrawText calls, in the order they were drawn. No image is made.
std::vector<std::string> PageTexts(const Metafile& page) {
  CallLogCanvas canvas;
  PlayEmf(page, canvas, {0, 0, page.Emf().devicePixels.cx, page.Emf().devicePixels.cy});
  std::vector<std::string> texts;
  for (const LoggedCall& call : canvas.OfKind("DrawText")) texts.push_back(call.text.text);
  return texts;
}

// Compares whole strings, so a text drawn with a trailing space must be asked for with it.
bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The chart of a 48-inch round tank as page files, recorded on a Letter
// printer at 600 dpi (a fake one: its geometry is known and it prints nowhere).
struct CliPagesTest : ::testing::Test {
  // The members are initialised before this body runs, so point and file are ready although they
  // are declared below. The printer must be in place before the pages command, which lays the
  // chart out for the current printer.
  CliPagesTest() {
    SetCurrentPrinter(std::make_unique<FakePrinter>());
    const CliRun run = Cli({"pages", "48x48x130 (1000 gal Round)", "-o", file});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2 pages for Fake printer written to " + file + "\n");
  }
  // Drops whichever printer the test left current, so that it does not carry over into the next
  // test.
  ~CliPagesTest() override {
    SetCurrentPrinter(nullptr);
    std::remove(file.c_str());
  }

  // Held for the whole test, because the recorded headings write figures such as 48.0 with a
  // point.
  DecimalSeparatorGuard point{'.'};
  std::string file = TempPath("round.stm");
};

TEST_F(CliPagesTest, PagesRecordsTheChartAsPrintChartDoes) {
  const std::vector<Metafile> pages = ReadPageFile(file);
  ASSERT_EQ(pages.size(), 2u);
  // Recorded over the printable area, 4900 × 6400 dots.
  EXPECT_EQ(pages[0].OwnSize(), Size(4900, 6400));
  const std::vector<std::string> first = PageTexts(pages[0]);
  EXPECT_TRUE(Contains(first, "1000 gal Round (H:48.0 W:48.0 L:130.0)"));
  EXPECT_TRUE(Contains(first, "\"Nominal\""));
  // The second page repeats the headings and ends with the full depth.
  const std::vector<std::string> second = PageTexts(pages[1]);
  EXPECT_TRUE(Contains(second, "Depth"));
  EXPECT_TRUE(Contains(second, "48\""));
  EXPECT_TRUE(Contains(second, "1000 "));

  // The same tank with one column, recorded to a second file. Its first page must lack the
  // "Nominal" heading found above, which shows that the option reaches the drawn page.
  const CliRun actual = Cli({"pages", "48x48x130 (1000 gal Round)", "--columns", "actual", "-o",
                             TempPath("actual.stm")});
  ASSERT_EQ(actual.status, 0) << actual.err;
  EXPECT_FALSE(Contains(PageTexts(ReadPageFile(TempPath("actual.stm"))[0]), "\"Nominal\""));
}

TEST_F(CliPagesTest, InfoDescribesEveryPage) {
  const CliRun run = Cli({"info", file});
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, file + ": 2 pages");
  for (int k = 1; k <= 2; ++k) {
    std::getline(lines, line);
    // With 0 as its start, rfind can match only at the beginning of the line.
    EXPECT_EQ(line.rfind("page " + std::to_string(k) + ": enhanced metafile, ", 0), 0u) << line;
    // At 600 dots an inch, 4900 dots are 207.4 mm and 6400 are 270.9 mm, given as 207 and 271
    // whole millimetres. The frame states the same lengths in hundredths of a millimetre.
    EXPECT_NE(line.find("frame 0,0 to 20700,27100 (0.01 mm), reference device 4900x6400 pixels, "
                        "207x271 mm, own size 4900x6400 pixels"),
              std::string::npos)
        << line;
  }
}

TEST_F(CliPagesTest, PrintGivesOneSheetAPageOrTheRange) {
  // The progress: only the result when standard error is no terminal, a
  // line a page with --verbose, one line written over in place on a terminal.
  struct Case {
    const char* name;
    // Extra arguments put after the fixed ones: the page range, --verbose, both or none.
    std::vector<std::string> range;
    bool terminal;
    int sheets;
    std::string progress;
  };
  // On a terminal each page's line starts with a carriage return and ends with the sequence that
  // clears the rest of the line, so a shorter text leaves no remains; the newline comes only after
  // the last page. A page printed alone keeps its number in the file, 2 of 2.
  const std::vector<Case> cases = {
      {"every page, logged", {"--verbose"}, false, 2, "Printing page 1 of 2\nPrinting page 2 of 2\n"},
      {"page 2 alone, logged", {"--from", "2", "--to", "2", "--verbose"}, false, 1,
       "Printing page 2 of 2\n"},
      {"every page, quiet off a terminal", {}, false, 2, ""},
      {"every page on a terminal", {}, true, 2,
       "\rPrinting page 1 of 2\033[K\rPrinting page 2 of 2\033[K\n"},
      {"--verbose on a terminal too", {"--verbose"}, true, 2,
       "Printing page 1 of 2\nPrinting page 2 of 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pdf = TempPath("out.pdf");
    // The PDF of the round before goes first, so the page count below can only come from this run.
    std::remove(pdf.c_str());
    std::vector<std::string> args = {"print", file, "--pdf", pdf};
    args.insert(args.end(), c.range.begin(), c.range.end());
    const CliRun run = Cli(args, c.terminal);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, c.progress);
    EXPECT_EQ(run.out, "printed on PDF file " + pdf + "\n");
    EXPECT_EQ(test::ReadPdfInfo(pdf).pages, c.sheets);
  }
}

TEST_F(CliPagesTest, PrintSaysWhenThePrintSystemHoldsTheJob) {
  // A printer whose print system takes the job into a paused queue.
  class HoldingPrinter : public FakePrinter {
   public:
    // This text must reach standard error while the status stays 0 and standard output still names
    // the printer.
    std::string JobNotice() const override { return "The job waits in the queue Office"; }
  };
  // Replaces the fixture's printer after the page file was recorded, so only the print command
  // below meets it. Without --pdf that command uses the current printer.
  SetCurrentPrinter(std::make_unique<HoldingPrinter>());
  const CliRun run = Cli({"print", file});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "The job waits in the queue Office\n");
  EXPECT_EQ(run.out, "printed on Fake printer\n");
}

TEST_F(CliPagesTest, RenderDrawsThePageAsThePreviewShowsIt) {
  const std::string png = TempPath("page.png");
  // Loads the PNG afresh on each call and counts its pure red, opaque pixels. An image that does
  // not load has no rows and counts 0, so the size is checked before a count of 0 is relied on.
  const auto redPixels = [&png] {
    const QImage image(QString::fromStdString(png));
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) red += image.pixel(x, y) == qRgb(255, 0, 0);
    }
    return red;
  };
  CliRun run = Cli({"render", file, "--page", "2", "--png", png});
  ASSERT_EQ(run.status, 0) << run.err;
  QImage image(QString::fromStdString(png));
  // By default the whole Letter sheet at 96 pixels per inch.
  EXPECT_EQ(image.size(), QSize(816, 1056));
  EXPECT_EQ(redPixels(), 0);
  // At 400 pixels wide the height is 400 x 11 / 8.5 = 517.6, cut to 517. The printable area is
  // 4900 of the sheet's 5100 dots across, about 384 pixels, so one horizontal edge alone would not
  // give the more than 400 red pixels asked for below.
  run = Cli({"render", file, "--page", "1", "--png", png, "--width", "400", "--grid"});
  ASSERT_EQ(run.status, 0) << run.err;
  image = QImage(QString::fromStdString(png));
  EXPECT_EQ(image.size(), QSize(400, 517));
  // The printable area's red outline.
  EXPECT_GT(redPixels(), 400);
}

TEST_F(CliPagesTest, ReportsErrorsWithStatusOne) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string truncated = TempPath("truncated.stm");
  std::ofstream(truncated, std::ios::binary).write(bytes.data(), 1000);
  // Page 2's second record claims to run far past its end: every header is
  // sound, only drawing the page finds it.
  std::vector<char> undrawable = bytes;
  // Copies the four bytes out because an offset into the file need not be aligned for a 32-bit
  // read.
  const auto word = [&undrawable](std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, undrawable.data() + at, 4);
    return value;
  };
  // The file opens with a four-byte page count, then page 1. An enhanced metafile's header holds
  // the metafile's whole size in bytes at offset 48, so page 2 starts that many bytes after offset
  // 4.
  const std::size_t page2 = 4 + word(4 + 48);
  // Still positive as a signed 32-bit number and a multiple of four, as metafile record sizes are,
  // so only its reach past the end is wrong.
  const std::uint32_t badSize = 0x7FFFFFF0;
  // A record begins with its type and then its size, four bytes each. The header's own size, at
  // page2 + 4, leads to the second record, and 4 more to the size field overwritten here.
  std::memcpy(undrawable.data() + page2 + word(page2 + 4) + 4, &badSize, 4);
  const std::string cannotDraw = TempPath("undrawable.stm");
  std::ofstream(cannotDraw, std::ios::binary).write(undrawable.data(), undrawable.size());
  // The first four bytes of many a random file.
  const std::string negative = TempPath("negative.stm");
  // Four bytes of 0xff read as a signed 32-bit count are -1; the bytes after them come from the
  // good file.
  std::ofstream(negative, std::ios::binary).write("\xff\xff\xff\xff", 4).write(bytes.data(), 500);
  const std::string fifo = TempPath("fifo.stm");
  const std::string fifoEmf = TempPath("fifo.emf");
  // mkfifo fails if the name exists, so a FIFO left by an earlier run is removed first. Nobody
  // writes to these FIFOs, so a command that opened one for reading in the ordinary way would wait
  // for ever. The two extensions cover the page file and the single metafile.
  for (const std::string& name : {fifo, fifoEmf}) {
    ::unlink(name.c_str());
    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
  }
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"a page past the last", {"render", file, "--page", "3", "--png", TempPath("x.png")},
       "Page 3 is not in \"" + file + "\": it has 2 pages"},
      {"a range past the last page", {"print", file, "--pdf", TempPath("x.pdf"), "--from", "2",
                                      "--to", "3"}, "Pages 2 to 3 are not in \"" + file + "\""},
      {"a range backwards", {"print", file, "--pdf", TempPath("x.pdf"), "--from", "2", "--to",
                             "1"}, "Pages 2 to 1 are not in"},
      {"a truncated file", {"info", truncated}, "Metafile is not valid"},
      {"info on a page that cannot be drawn", {"info", cannotDraw},
       "Metafile is not valid: page 2 of \"" + cannotDraw +
           "\" has a record that cannot be drawn"},
      {"a negative page count", {"render", negative, "--png", TempPath("x.png")},
       "\"" + negative + "\" is not a page file: its page count is negative"},
      {"a FIFO as the page file", {"print", fifo, "--pdf", TempPath("x.pdf")},
       "Cannot open file \"" + fifo + "\". It is not a regular file"},
      {"a FIFO as the metafile", {"render", fifoEmf, "--png", TempPath("x.png")},
       "Cannot open file \"" + fifoEmf + "\". It is not a regular file"},
      {"a description out of range",
       {"pages", "48x48x0 (1000 gal Round)", "-o", TempPath("p.stm")},
       "\"48x48x0 (1000 gal Round)\": the length 0 in is out of range"},
      {"a tank too low for a whole-inch chart",
       {"pages", "0.5x48x60 (100 gal Flat)", "-o", TempPath("p.stm")},
       "\"0.5x48x60 (100 gal Flat)\": the tank is 0.5 in high, under an inch: its whole-inch "
       "chart has no row"},
      {"a missing file", {"print", TempPath("none.stm"), "--pdf", TempPath("x.pdf")},
       "Cannot open file \"" + TempPath("none.stm") + "\""},
      {"no such printer", {"pages", "48x48x130 (1000 gal Round)", "-o", TempPath("p.stm"),
                           "--printer", "no-such-queue-here"}, "no-such-queue-here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The message is looked for as a part of standard error, so a case may leave out the program's
    // name or the system's own words.
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  ::unlink(fifo.c_str());
  ::unlink(fifoEmf.c_str());
}

// Files that are not what the command takes, and names that do not print:
// the message says what the file is and names it so that it can be read.
TEST_F(CliPagesTest, NamesFilesOfAnotherKindAndOddNames) {
  const std::string csv = TempPath("chart.csv");
  std::ofstream(csv) << "depth,volume\n0,0\n4,11\n8,30\n";
  const std::string bom = TempPath("\xef\xbb\xbfround.stm");
  const std::string escapes = TempPath("a\x1b]2;pwned\a.stm");
  const std::string png = TempPath("x.png");
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // the whole of standard error
  } cases[] = {
      {"a CSV file as a page file", {"info", csv},
       "kelvane3-cli: \"" + csv + "\" is not a page file: it begins with text, not a page "
       "count\n"},
      {"a CSV file printed", {"print", csv, "--pdf", TempPath("x.pdf")},
       "kelvane3-cli: \"" + csv + "\" is not a page file: it begins with text, not a page "
       "count\n"},
      {"a CSV file rendered as a page", {"render", csv, "--page", "1", "--png", png},
       "kelvane3-cli: \"" + csv + "\" is not a page file: it begins with text, not a page "
       "count\n"},
      {"a name with a byte order mark", {"info", bom},
       "kelvane3-cli: Cannot open file \"" + TempPath("\\ufeffround.stm") +
           "\". No such file or directory\n"},
      {"a name with terminal escapes", {"info", escapes},
       "kelvane3-cli: Cannot open file \"" + TempPath("a\\e]2;pwned\\a.stm") +
           "\". No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.message);
  }
  // A page too wide to render: the widths it takes, on the sheet it was
  // recorded for (printing above made a PDF printer current).
  SetCurrentPrinter(std::make_unique<FakePrinter>());
  // The widest image of the printer's sheet within 400 million pixels, its
  // height in the sheet's proportion cut to a whole pixel.
  const Size sheet = CurrentPrinter().PhysPageSize();
  // The division is in whole numbers and cuts the height before it is multiplied. The width is a
  // long long, so the products do not overflow an int.
  const auto pixels = [&sheet](long long w) { return (sheet.cy * w / sheet.cx) * w; };
  // The root ignores the cut height and may be off by a little, so the loops step to the exact
  // limit. For a Letter sheet of 5100 x 6600 dots it gives 17580; at 17581 the height is cut to
  // 22751, which makes 399,985,331 pixels and still fits, and 17582 does not.
  long long widest = static_cast<long long>(std::sqrt(4e8 * sheet.cx / sheet.cy));
  while (pixels(widest + 1) <= 400'000'000) ++widest;
  while (pixels(widest) > 400'000'000) --widest;
  const CliRun tooWide = Cli({"render", file, "--width", "20000", "--png", png});
  EXPECT_EQ(tooWide.status, 1);
  EXPECT_EQ(tooWide.err,
            "kelvane3-cli: The page would be too large an image at 20000 pixels wide: from 1 to " +
                std::to_string(widest) + " for this page\n");
  // One pixel wider than the widest it names is refused too.
  EXPECT_EQ(Cli({"render", file, "--width", std::to_string(widest + 1), "--png", png}).status, 1);
}

// The built-in PDF printer where nobody chose a file: the file it wrote is
// named, the home folder's where there is no documents folder.
TEST_F(CliPagesTest, PrintNamesTheBuiltInPrintersFile) {
  // Declared before the two variables' guards, so the folder outlives them. With HOME and
  // XDG_CONFIG_HOME both pointing into it, the settings of whoever runs the test do not choose the
  // documents folder.
  const test::TempFolder home;
  const test::EnvGuard homeVar("HOME", home.Path().c_str());
  const test::EnvGuard config("XDG_CONFIG_HOME", (home.Path() + "/.config").c_str());
  // The round without a documents folder has to come first, as the second one creates it in the
  // same home.
  for (const std::string& folder : {std::string(""), std::string("/Documents")}) {
    SCOPED_TRACE("documents folder: " + folder);
    if (!folder.empty()) {
      ASSERT_TRUE(std::filesystem::create_directory(home.Path() + folder));
    }
    // A new printer for each round, with no file chosen, so the print command must report the path
    // the printer settled on.
    SetCurrentPrinter(MakeEmbeddedDefaultPrinter());
    const CliRun run = Cli({"print", file});
    const std::string target = home.Path() + folder + "/kelvane3-print.pdf";
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "printed on PDF file " + target + "\n");
    EXPECT_EQ(test::ReadPdfInfo(target).pages, 2);
  }
}

// Every file the tool writes, onto a full disk and into a device of the test's
// own: a clear message and status 1 with the old file intact and nothing left
// beside it, or the device written in place and still a device.
TEST_F(CliPagesTest, OutputsSurviveFullDisksAndDevices) {
  const std::vector<std::uint8_t> old = {'o', 'l', 'd', '\n'};
  // Page 1 taken out of the page file and stored by itself, for the case that renders a single
  // metafile.
  const std::string emf = TempPath("page1.emf");
  {
    const std::vector<Metafile> pages = ReadPageFile(file);
    test::WriteFileBytes(emf, pages[0].Bytes());
  }
  const struct {
    const char* name;
    // Builds the argument list for a given output path, so the same command can be run once onto
    // the full disk and once into the device.
    std::function<std::vector<std::string>(const std::string&)> args;
  } outputs[] = {
      {"a page file", [&](const std::string& out) {
         return std::vector<std::string>{"pages", "48x48x130 (1000 gal Round)", "-o", out};
       }},
      {"a PDF", [&](const std::string& out) {
         return std::vector<std::string>{"print", file, "--pdf", out};
       }},
      {"a page as PNG", [&](const std::string& out) {
         return std::vector<std::string>{"render", file, "--png", out};
       }},
      {"a metafile as PNG", [&](const std::string& out) {
         return std::vector<std::string>{"render", emf, "--png", out, "--width", "300"};
       }},
  };
  for (const auto& c : outputs) {
    SCOPED_TRACE(c.name);
    {
      test::FaultFolder disk("cli_full");
      // Skipping returns from the whole test, so without the right to mount, neither this output
      // nor the ones after it are tried.
      if (!disk.Mount(64 * 1024)) GTEST_SKIP() << "a tmpfs of the test's own needs root";
      const std::string out = disk.File("out");
      // The old file is written before the disk is filled; the other way round there would be no
      // room for it.
      test::WriteFileBytes(out, old);
      disk.Fill();
      const CliRun run = Cli(c.args(out));
      EXPECT_EQ(run.status, 1);
      EXPECT_TRUE(run.err.ends_with("Cannot write file \"" + out + "\". No space left on device\n"))
          << run.err;
      EXPECT_EQ(test::FileBytes(out), old);
      // Only the filler and the old file may remain: a partly written temporary file would show up
      // here as a third name.
      EXPECT_EQ(disk.Names(), (std::set<std::string>{"filler", "out"}));
    }
    {
      test::FaultFolder folder("cli_device");
      const std::string node = folder.File("null");
      if (!test::MakeNullDevice(node)) GTEST_SKIP() << "device nodes need root";
      const CliRun run = Cli(c.args(node));
      EXPECT_EQ(run.status, 0) << run.err;
      struct stat info;
      // lstat does not follow links, so a device replaced by a link to another one would not pass
      // the check below.
      ASSERT_EQ(::lstat(node.c_str(), &info), 0);
      EXPECT_TRUE(S_ISCHR(info.st_mode));
      // The folder must still hold just the node, with no temporary file left beside it.
      EXPECT_EQ(folder.Names(), std::set<std::string>{"null"});
    }
  }
}

// A spool that cannot be written (its folder full, or the file-size limit) is
// the job's error; the PDF already there stays, and no spool is left behind.
TEST_F(CliPagesTest, SpoolFaultsLeaveTheOldPdf) {
  const std::vector<std::uint8_t> old = {'%', 'P', 'D', 'F', '\n'};
  const std::string pdf = TempPath("kept.pdf");
  test::WriteFileBytes(pdf, old);
  {
    // The limit lasts only for this block, so reading the PDF back and the second half of the test
    // run without it. This half needs no mount and is checked even where the test then skips.
    test::FileSizeLimit limit(8192);
    const CliRun run = Cli({"print", file, "--pdf", pdf});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.ends_with(": File too large\n")) << run.err;
  }
  EXPECT_EQ(test::FileBytes(pdf), old);

  test::FaultFolder spool("cli_spool");
  if (!spool.Mount(16 * 1024)) GTEST_SKIP() << "a tmpfs of the test's own needs root";
  const char* tmpdir = std::getenv("TMPDIR");
  // Copied because the pointer from getenv may not outlive the setenv below. The pointer itself is
  // then only compared with null, which tells a variable that was unset from one that was empty.
  const std::string saved = tmpdir != nullptr ? tmpdir : "";
  ::setenv("TMPDIR", spool.Path().c_str(), 1);
  // TMPDIR points at the small disk for this one command and is put back before the checks, so a
  // failed check cannot leave it changed for later tests.
  const CliRun run = Cli({"print", file, "--pdf", pdf});
  if (tmpdir != nullptr) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Cannot write the print spool file " + spool.Path()), std::string::npos)
      << run.err;
  EXPECT_TRUE(run.err.ends_with(": No space left on device\n")) << run.err;
  EXPECT_EQ(test::FileBytes(pdf), old);
  // The spool file the message names must have been removed after the failed write.
  EXPECT_TRUE(spool.Names().empty());
}

// A plain test without the fixture: the arguments alone must decide. No x.stm is made here, and a
// missing file gives status 1 elsewhere in these tests, so status 2 shows that the usage was
// refused before the file was opened.
TEST(CliPages, RefusesBadUsageWithStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"pages", "48x48x130 (1000 gal Round)"},
      {"pages", "-o", "x.stm"},
      {"pages", "48x48x130 (1000 gal Round)", "-o", "x.stm", "--columns", "neither"},
      {"print"},
      {"print", "x.stm", "--from", "2"},
      {"print", "x.stm", "--from", "0", "--to", "2"},
      {"print", "x.stm", "--printer", "a", "--pdf", "b.pdf"},
      {"print", "x.stm", "--copies", "0"},
      {"render", "x.stm", "--page", "1"},
      {"render", "x.stm", "--page", "none", "--png", "x.png"},
      {"info"},
      {"info", "x.stm", "--grid"},
  };
  for (const auto& args : cases) {
    // The trace shows the first argument after the command, or the command itself when it stands
    // alone.
    SCOPED_TRACE(args.size() > 1 ? args[1] : args[0]);
    EXPECT_EQ(Cli(args).status, 2);
  }
}

}  // namespace
}  // namespace kelvane
