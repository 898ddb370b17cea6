// SPDX-License-Identifier: MIT
// The page file: its layout as saved, loading it back into the store, the
// files it refuses (and that a refused file leaves the document alone), and
// how a save replaces a file on disk.
#include "metafile/page_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/byte_reader.h"
#include "qt/render.h"
#include "metafile/wmf_records.h"
#include "preview/page_store.h"
#include "print/fake_printer.h"
#include "tests/preview/support/fake_printer_install.h"
#include "tests/support/call_log_canvas.h"
#include "tests/support/gui_environment.h"
#include "tests/support/wmf_builder.h"
#include "text/error.h"
#include "metafile/picture_drawing.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::FakePrinterInstall;
using test::PlayPage;
using test::WmfBuilder;

// A small printer keeps whole pages quick to render: 300 dpi, a printable area
// of 1200 x 1500 dots.
const PageGeometry SmallPrinter = PageGeometry::FromMargins(300, 300, {1300, 1600}, 50, 50, 50, 50);

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

void Put32(Bytes& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Patch32(Bytes& bytes, std::size_t offset, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A page file by hand: the count, the records, and whatever follows them.
Bytes PageFileOf(std::int32_t count, const std::vector<Bytes>& records) {
  Bytes out;
  Put32(out, static_cast<std::uint32_t>(count));
  for (const Bytes& record : records) Append(out, record);
  return out;
}

// A chart page in small: the label, grid lines and the cells' texts.
void DrawChartPage(TPrintpreviewStore& store, const std::string& label) {
  store.TextAt(store.MarginRect.left, store.MarginRect.top, label);
  Canvas& page = *store.PageCanvas(store.ActivePage);
  page.pen = {Black, 3, PenStyle::Solid};
  for (int row = 0; row <= 5; ++row) page.Line({250, 300 + row * 60}, {850, 300 + row * 60});
  for (int col = 0; col <= 2; ++col) page.Line({250 + col * 300, 300}, {250 + col * 300, 600});
  for (int row = 0; row < 5; ++row) {
    page.TextOut({262, 310 + row * 60}, std::to_string(row + 1) + "\"");
    page.TextOut({562, 310 + row * 60}, std::to_string((row + 1) * 17) + " gal");
  }
}

// The placeable WMF of a rectangle over its whole bounding box: one inch square.
Bytes InchSquareWmf() {
  WmfBuilder wmf;
  wmf.bbox = {0, 0, 1000, 1000};
  wmf.unitsPerInch = 1000;
  wmf.Record(wmf::Rectangle, {1000, 1000, 0, 0});
  return wmf.Build();
}

// Each test in a folder of its own, with a closed two-page chart document
// recorded for the small printer and shown at its second page.
struct PageFileTest : ::testing::Test {
  FakePrinterInstall printer{SmallPrinter};
  TPrintpreviewStore store;
  fs::path folder;

  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("page_file_test_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string File(const std::string& leaf) const { return (folder / leaf).string(); }

  void RecordTwoPages() {
    store.NewDocument();
    DrawChartPage(store, "275 gal Vertical (H:42.5 W:26.5 L:65.0)");
    store.NewPage();
    DrawChartPage(store, "Gallons continued");
    store.ClosePages();
    store.ShowPage(2);
    store.SetStatusText("Page 2 of 2");
  }

  // The pages' bytes, to see that a document stayed as it was.
  std::vector<Bytes> PageBytes() const {
    std::vector<Bytes> pages;
    for (int n = 1; n <= store.PageCount(); ++n) {
      const Metafile* picture = store.PageImage(n);
      pages.push_back(picture ? picture->Bytes() : Bytes{});
    }
    return pages;
  }

  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Equal pixel for pixel; on a difference, says how many and where the first is.
void ExpectSameImage(const QImage& expected, const QImage& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  if (expected == actual) return;
  long differences = 0;
  QPoint first(-1, -1);
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      if (expected.pixel(x, y) != actual.pixel(x, y) && differences++ == 0) first = {x, y};
    }
  }
  ADD_FAILURE() << differences << " pixels differ, the first at (" << first.x() << ", " << first.y()
                << ")";
}

// --- saving ---------------------------------------------------------------

TEST_F(PageFileTest, SavedFileIsTheCountAndThePagesEnhancedMetafiles) {
  RecordTwoPages();
  const std::vector<Bytes> pages = PageBytes();
  store.SavePages(File("chart.stm"));

  const Bytes file = ReadBytes(File("chart.stm"));
  ASSERT_EQ(file.size(), 4 + pages[0].size() + pages[1].size());
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{2, 0, 0, 0}));
  EXPECT_EQ(Bytes(file.begin() + 4, file.begin() + 4 + pages[0].size()), pages[0]);
  EXPECT_EQ(Bytes(file.end() - pages[1].size(), file.end()), pages[1]);
  EXPECT_EQ(ReadU32(file, 4 + 48), pages[0].size()) << "an EMF's size field is its length";
  EXPECT_EQ(PageBytes(), pages) << "saving changes nothing in the document";
  EXPECT_EQ(store.ShownPage, 2);
  EXPECT_TRUE(printer->Printing()) << "the document's job is left running";
}

TEST_F(PageFileTest, SavingReplacesAnExistingFile) {
  RecordTwoPages();
  const std::string name = File("chart.stm");
  WriteBytes(name, Bytes(100000, 0xAB));  // longer than the new file
  store.SavePages(name);
  EXPECT_EQ(ReadBytes(name), EncodePageFile({{store.PageImage(1)}, {store.PageImage(2)}}));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"chart.stm"});
}

TEST_F(PageFileTest, OpenPagesAreNotSaved) {
  store.NewDocument();
  DrawChartPage(store, "open");
  store.SavePages(File("new.stm"));
  EXPECT_FALSE(fs::exists(File("new.stm")));

  WriteBytes(File("old.stm"), {1, 2, 3});
  store.SavePages(File("old.stm"));
  EXPECT_EQ(ReadBytes(File("old.stm")), (Bytes{1, 2, 3}));
}

// Makes writes past `bytes` of any file fail with EFBIG for as long as it
// lives, with SIGXFSZ ignored so that the process goes on. Permissions would
// not stop a test that runs as root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_;
  void (*oldHandler_)(int);
};

TEST_F(PageFileTest, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  RecordTwoPages();
  const std::string name = File("chart.stm");
  const Bytes old(600, 0x5A);
  WriteBytes(name, old);
  try {
    FileSizeLimit limit(1000);  // the pages take some kilobytes
    store.SavePages(name);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + name + "\". File too large");
  }
  EXPECT_EQ(ReadBytes(name), old);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"chart.stm"});
}

TEST_F(PageFileTest, FilesThatCannotBeCreatedAreNamed) {
  RecordTwoPages();
  const std::string missingFolder = File("no such folder/chart.stm");
  fs::create_directory(File("a folder"));
  const struct {
    std::string name;
    const char* reason;
  } cases[] = {
      {missingFolder, "No such file or directory"},
      {File("a folder"), "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      store.SavePages(c.name);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + c.name + "\". " + c.reason);
    }
  }
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"a folder"}) << "no temporary file is left";
  EXPECT_TRUE(fs::is_empty(File("a folder")));
}

TEST_F(PageFileTest, NewFileGetsTheUsualModeAndAReplacedFileKeepsItsOwn) {
  RecordTwoPages();
  const struct {
    const char* name;
    mode_t umask;
    int existing;  // mode of a file already there, or -1
    mode_t expected;
  } cases[] = {
      {"new file under umask 022", 022, -1, 0644},
      {"new file under umask 077", 077, -1, 0600},
      {"new file under umask 002", 002, -1, 0664},
      {"replaced file keeps 0604", 022, 0604, 0604},
      {"replaced file keeps 0660 under umask 077", 077, 0660, 0660},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = File("modes.stm");
    fs::remove(name);
    if (c.existing >= 0) {
      WriteBytes(name, {0});
      ASSERT_EQ(chmod(name.c_str(), static_cast<mode_t>(c.existing)), 0);
    }
    const mode_t old = umask(c.umask);
    store.SavePages(name);
    umask(old);
    struct stat info;
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.expected);
  }
}

TEST_F(PageFileTest, SavingThroughASymbolicLinkReplacesTheFileItNames) {
  RecordTwoPages();
  fs::create_directory(File("real"));
  WriteBytes(File("real/chart.stm"), {9, 9, 9});
  fs::create_symlink("real/chart.stm", File("relative link.stm"));
  fs::create_symlink(File("relative link.stm"), File("link to link.stm"));
  const Bytes expected = EncodePageFile({{store.PageImage(1)}, {store.PageImage(2)}});

  for (const char* link : {"relative link.stm", "link to link.stm"}) {
    SCOPED_TRACE(link);
    WriteBytes(File("real/chart.stm"), {9, 9, 9});
    store.SavePages(File(link));
    EXPECT_TRUE(fs::is_symlink(File(link)));
    EXPECT_EQ(ReadBytes(File("real/chart.stm")), expected);
  }
  EXPECT_EQ(FolderEntries(),
            (std::vector<std::string>{"link to link.stm", "real", "relative link.stm"}));

  // A link to a file not there yet: the file is made where the link points.
  fs::create_symlink("real/later.stm", File("dangling.stm"));
  store.SavePages(File("dangling.stm"));
  EXPECT_TRUE(fs::is_symlink(File("dangling.stm")));
  EXPECT_EQ(ReadBytes(File("real/later.stm")), expected);
}

// Another program that reads metafiles reads every record of a saved file, cut
// out by the sizes its headers give.
TEST_F(PageFileTest, Emf2SvgReadsEveryRecord) {
  if (std::system("command -v emf2svg-conv >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "emf2svg-conv is not installed";
  }
  RecordTwoPages();
  store.SavePages(File("chart.stm"));
  const Bytes file = ReadBytes(File("chart.stm"));

  const char* const labels[] = {"275 gal Vertical (H:42.5 W:26.5 L:65.0)", "Gallons continued"};
  std::size_t offset = 4;
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    ASSERT_GT(file.size(), offset + 100);
    const std::uint32_t size = ReadU32(file, offset + 48);
    ASSERT_LE(offset + size, file.size());
    const fs::path emf = folder / ("page" + std::to_string(page) + ".emf");
    const fs::path svg = folder / ("page" + std::to_string(page) + ".svg");
    WriteBytes(emf, Bytes(file.begin() + offset, file.begin() + offset + size));
    offset += size;
    const std::string command =
        "emf2svg-conv -i '" + emf.string() + "' -o '" + svg.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Bytes text = ReadBytes(svg);
    const std::string svgText(text.begin(), text.end());
    EXPECT_NE(svgText.find(labels[page - 1]), std::string::npos) << svgText.substr(0, 2000);
    EXPECT_NE(svgText.find("85 gal"), std::string::npos);
  }
  EXPECT_EQ(offset, file.size());
}

// --- loading --------------------------------------------------------------

TEST_F(PageFileTest, ReloadedPagesDrawTheSameDots) {
  RecordTwoPages();
  const Metafile original1 = *store.PageImage(1);
  const Metafile original2 = *store.PageImage(2);
  store.SavePages(File("chart.stm"));

  store.LoadPages(File("chart.stm"));
  EXPECT_EQ(store.PageCount(), 2);
  EXPECT_EQ(store.ShownPage, 1);
  EXPECT_TRUE(store.PagesClosed);
  EXPECT_EQ(store.PageCanvas(1), nullptr);
  // The document's job was aborted and the new document began its own.
  ASSERT_EQ(printer->Jobs().size(), 2u);
  EXPECT_EQ(printer->Jobs()[0].state, FakeJobState::Aborted);
  EXPECT_EQ(printer->Jobs()[1].state, FakeJobState::Printing);

  const int width = SmallPrinter.printable.cx;
  for (const auto& [n, original] : {std::pair{1, &original1}, std::pair{2, &original2}}) {
    SCOPED_TRACE(n);
    const Metafile& loaded = *store.PageImage(n);
    EXPECT_TRUE(loaded.Enhanced());
    EXPECT_EQ(loaded.Emf().devicePixels, SmallPrinter.printable);
    EXPECT_EQ(loaded.OwnSize(), SmallPrinter.printable);
    ExpectSameImage(RenderMetafile(*original, width), RenderMetafile(loaded, width));
  }
  EXPECT_FALSE(RenderMetafile(original1, width) == RenderMetafile(original2, width))
      << "the pages differ, so the comparison tells them apart";
}

TEST_F(PageFileTest, SavingAndLoadingAgainChangesNoPage) {
  RecordTwoPages();
  store.SavePages(File("chart.stm"));
  store.LoadPages(File("chart.stm"));
  const std::vector<Bytes> loaded = PageBytes();
  // Saved and loaded again, the recording is the same: nothing is lost or
  // added on the way.
  store.SavePages(File("again.stm"));
  store.LoadPages(File("again.stm"));
  EXPECT_EQ(PageBytes(), loaded);
  EXPECT_EQ(ReadBytes(File("again.stm")).size(), 4 + loaded[0].size() + loaded[1].size());
}

TEST_F(PageFileTest, CountOfZeroLoadsAsOneEmptyPage) {
  RecordTwoPages();
  const Bytes emf = store.PageImage(1)->Bytes();
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"four zero bytes", {0, 0, 0, 0}},
      {"count 0 before a record", PageFileOf(0, {emf})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordTwoPages();
    WriteBytes(File("empty.stm"), c.file);
    store.LoadPages(File("empty.stm"));
    EXPECT_EQ(store.PageCount(), 1);
    EXPECT_EQ(store.ShownPage, 1);
    EXPECT_TRUE(store.PagesClosed);
    EXPECT_TRUE(PlayPage(*store.PageImage(1)).calls.empty());
    EXPECT_EQ(store.PageImage(1)->Emf().devicePixels, SmallPrinter.printable);
  }
}

TEST_F(PageFileTest, ReaderStopsAfterTheCountedRecords) {
  RecordTwoPages();
  const Bytes page1 = store.PageImage(1)->Bytes();
  const Bytes page2 = store.PageImage(2)->Bytes();
  const Bytes wmf = InchSquareWmf();
  const struct {
    const char* name;
    Bytes file;
    std::vector<Bytes> pictures;
  } cases[] = {
      {"trailing bytes after the last record",
       PageFileOf(2, {page1, page2, Bytes(300, 0xEE)}),
       {page1, page2}},
      {"a whole record after the counted one", PageFileOf(1, {page1, page2}), {page1}},
      {"an EMF, then a placeable WMF to the end", PageFileOf(2, {page2, wmf}), {page2, wmf}},
      {"a placeable WMF takes the rest of the file", PageFileOf(1, {wmf, page1}), {[&] {
         Bytes all = wmf;
         Append(all, page1);
         return all;
       }()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Metafile> pictures = ParsePageFile(c.file, "test.stm");
    ASSERT_EQ(pictures.size(), c.pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      EXPECT_EQ(pictures[i].Bytes(), c.pictures[i]) << i;
      EXPECT_EQ(pictures[i].Enhanced(), c.pictures[i][0] == 1) << i;
    }
  }

  // Through the store, the trailing bytes make no page.
  WriteBytes(File("tail.stm"), cases[0].file);
  store.LoadPages(File("tail.stm"));
  EXPECT_EQ(store.PageCount(), 2);
}

struct BadFileCase {
  const char* name;
  std::function<Bytes(const Bytes& emf, const Bytes& wmf)> file;
  const char* message;  // %s stands for the file's name
};

// A recorded EMF with one 32-bit field changed.
Bytes WithField(Bytes emf, std::size_t offset, std::uint32_t value) {
  Patch32(emf, offset, value);
  return emf;
}

const BadFileCase BadFileCases[] = {
    {"wrong signature at offset 40, more than 100 bytes left",
     [](const Bytes& emf, const Bytes&) { return PageFileOf(1, {WithField(emf, 40, 0x464D4521)}); },
     "Metafile is not valid: page 1 of \"%s\" is neither an enhanced metafile nor a placeable "
     "metafile"},
    {"the second record's signature wrong",
     [](const Bytes& emf, const Bytes&) {
       return PageFileOf(2, {emf, WithField(emf, 40, 0)});
     },
     "Metafile is not valid: page 2 of \"%s\" is neither an enhanced metafile nor a placeable "
     "metafile"},
    {"a file cut in the middle of a record",
     [](const Bytes& emf, const Bytes&) {
       return PageFileOf(1, {Bytes(emf.begin(), emf.begin() + emf.size() / 2)});
     },
     "Metafile is not valid: page 1 of \"%s\" runs past the end of the file"},
    {"a file cut inside the header part",
     [](const Bytes& emf, const Bytes&) {
       return PageFileOf(1, {Bytes(emf.begin(), emf.begin() + 60)});
     },
     "Metafile is not valid: page 1 of \"%s\" runs past the end of the file"},
    {"a count larger than the records",
     [](const Bytes& emf, const Bytes&) {
       return PageFileOf(3, {emf, emf});
     },
     "Metafile is not valid: page 3 of \"%s\" is missing from the file"},
    {"a page counted after a placeable WMF",
     [](const Bytes&, const Bytes& wmf) { return PageFileOf(2, {wmf}); },
     "Metafile is not valid: page 2 of \"%s\" is missing from the file"},
    {"a size field below the header part",
     [](const Bytes& emf, const Bytes&) { return PageFileOf(1, {WithField(emf, 48, 96)}); },
     "Metafile is not valid: page 1 of \"%s\" has a size below its header"},
    {"a size field of 0",
     [](const Bytes& emf, const Bytes&) { return PageFileOf(1, {WithField(emf, 48, 0)}); },
     "Metafile is not valid: page 1 of \"%s\" has a size below its header"},
    {"a size field 4 bytes past the end",
     [](const Bytes& emf, const Bytes&) {
       return PageFileOf(1, {WithField(emf, 48, static_cast<std::uint32_t>(emf.size() + 4))});
     },
     "Metafile is not valid: page 1 of \"%s\" runs past the end of the file"},
    {"the largest size field",
     [](const Bytes& emf, const Bytes&) { return PageFileOf(1, {WithField(emf, 48, 0xFFFFFFFF)}); },
     "Metafile is not valid: page 1 of \"%s\" runs past the end of the file"},
    {"an EMF header record of size 0",
     [](const Bytes& emf, const Bytes&) { return PageFileOf(1, {WithField(emf, 4, 0)}); },
     "Metafile is not valid: page 1 of \"%s\" has a damaged header"},
    {"a placeable header with a wrong checksum",
     [](const Bytes&, const Bytes& wmf) {
       Bytes bad = wmf;
       bad[20] ^= 1;
       return PageFileOf(1, {bad});
     },
     "Metafile is not valid: page 1 of \"%s\" is neither an enhanced metafile nor a placeable "
     "metafile"},
    {"a placeable header cut short",
     [](const Bytes&, const Bytes& wmf) {
       return PageFileOf(1, {Bytes(wmf.begin(), wmf.begin() + 21)});
     },
     "Metafile is not valid: page 1 of \"%s\" is neither an enhanced metafile nor a placeable "
     "metafile"},
    {"a placeable WMF whose standard header is damaged",
     [](const Bytes&, const Bytes& wmf) {
       Bytes bad = wmf;
       bad[24] = 7;  // header size in words: 9
       return PageFileOf(1, {bad});
     },
     "Metafile is not valid: page 1 of \"%s\" has a damaged header"},
    {"a record inside the metafile that runs past its end",
     [](const Bytes& emf, const Bytes&) {
       const std::uint32_t second = ReadU32(emf, 4);  // after the header record
       return PageFileOf(2, {emf, WithField(emf, second + 4, 0x7FFFFFF0)});
     },
     "Metafile is not valid: page 2 of \"%s\" has a record that cannot be drawn"},
    // A random file has a negative count as often as not: it must not
    // replace the pages on screen with a blank one.
    {"count -1 before a record",
     [](const Bytes& emf, const Bytes&) { return PageFileOf(-1, {emf}); },
     "\"%s\" is not a page file: its page count is negative"},
    {"the most negative count",
     [](const Bytes&, const Bytes&) { return PageFileOf(INT32_MIN, {}); },
     "\"%s\" is not a page file: its page count is negative"},
    {"more pages than the file could hold",
     [](const Bytes& emf, const Bytes&) { return PageFileOf(1'000'000'000, {emf}); },
     "\"%s\" is not a page file: its page count of 1000000000 is more than the file could "
     "hold"},
    {"a count and nothing else",
     [](const Bytes&, const Bytes&) { return PageFileOf(1, {}); },
     "\"%s\" is not a page file: its page count of 1 is more than the file could hold"},
    {"three bytes",
     [](const Bytes&, const Bytes&) {
       return Bytes{1, 0, 0};
     },
     "\"%s\" is not a page file: it is shorter than its page count"},
    {"an empty file", [](const Bytes&, const Bytes&) { return Bytes{}; },
     "\"%s\" is not a page file: it is shorter than its page count"},
};

std::string Expand(const char* message, const std::string& name) {
  std::string text = message;
  text.replace(text.find("%s"), 2, name);
  return text;
}

// A refused file leaves the old pages, the shown page and the status line; the
// old job is aborted all the same, and no new one is begun.
TEST_F(PageFileTest, RefusedFilesNameThePageAndLeaveTheDocument) {
  RecordTwoPages();
  const Bytes emf = store.PageImage(1)->Bytes();
  const Bytes wmf = InchSquareWmf();
  const std::vector<Bytes> before = PageBytes();
  for (const BadFileCase& c : BadFileCases) {
    SCOPED_TRACE(c.name);
    const std::string name = File("bad.stm");
    WriteBytes(name, c.file(emf, wmf));
    try {
      store.LoadPages(name);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), Expand(c.message, name));
    }
    EXPECT_EQ(PageBytes(), before);
    EXPECT_TRUE(store.PagesClosed);
    EXPECT_EQ(store.ShownPage, 2);
    EXPECT_EQ(store.StatusText(), "Page 2 of 2");
  }
  EXPECT_FALSE(printer->Printing());
  EXPECT_EQ(printer->AbortsWhilePrinting(), 1);
  EXPECT_EQ(printer->Jobs().size(), 1u);
}

// The file is read where its records lie, its bytes from standard input are
// parsed whole: both refuse a file with the same words, and leave the
// document.
TEST_F(PageFileTest, RefusedBytesGiveTheMessagesARefusedFileGives) {
  RecordTwoPages();
  const Bytes emf = store.PageImage(1)->Bytes();
  const Bytes wmf = InchSquareWmf();
  const std::vector<Bytes> before = PageBytes();
  for (const BadFileCase& c : BadFileCases) {
    SCOPED_TRACE(c.name);
    try {
      store.LoadPagesFromBytes(c.file(emf, wmf), "standard input");
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), Expand(c.message, "standard input"));
    }
    EXPECT_EQ(PageBytes(), before);
    EXPECT_EQ(store.ShownPage, 2);
  }
}

// Reading a file gives the pictures its bytes give, also where a placeable
// record takes the rest of the file or bytes follow the counted records.
TEST_F(PageFileTest, ReadFileGivesThePicturesItsBytesGive) {
  RecordTwoPages();
  const Bytes page1 = store.PageImage(1)->Bytes();
  const Bytes page2 = store.PageImage(2)->Bytes();
  const Bytes wmf = InchSquareWmf();
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"two EMFs", PageFileOf(2, {page1, page2})},
      {"a record after the counted one", PageFileOf(1, {page1, page2})},
      {"an EMF, then a placeable WMF", PageFileOf(2, {page2, wmf})},
      {"a placeable WMF and bytes after it", PageFileOf(1, {wmf, page1})},
      {"a count of 0 and a record", PageFileOf(0, {page1})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(File("read.stm"), c.file);
    const std::vector<Metafile> read = ReadPageFile(File("read.stm"));
    const std::vector<Metafile> parsed = ParsePageFile(c.file, "read.stm");
    ASSERT_EQ(read.size(), parsed.size());
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].Bytes(), parsed[i].Bytes()) << i;
  }
}

TEST_F(PageFileTest, FilesThatCannotBeReadAreNamed) {
  RecordTwoPages();
  const std::vector<Bytes> before = PageBytes();
  fs::create_directory(File("a folder"));
  const struct {
    std::string name;
    const char* message;
  } cases[] = {
      {File("missing.stm"), "Cannot open file \"%s\". No such file or directory"},
      {File("a folder"), "Cannot open file \"%s\". Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      store.LoadPages(c.name);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), Expand(c.message, c.name));
    }
    EXPECT_EQ(PageBytes(), before);
    EXPECT_EQ(store.ShownPage, 2);
  }
  EXPECT_EQ(printer->AbortsWhilePrinting(), 1);
}

// Pages still being recorded are closed by the load itself, so that the file's
// pages arrive as from a closed document, through either way in.
TEST_F(PageFileTest, LoadWithOpenPagesClosesThemAndLoads) {
  RecordTwoPages();
  store.SavePages(File("chart.stm"));
  const Bytes file = ReadBytes(File("chart.stm"));
  store.LoadPages(File("chart.stm"));
  const std::vector<Bytes> fromClosed = PageBytes();
  ASSERT_EQ(fromClosed.size(), 2u);

  const struct {
    const char* name;
    std::function<void()> load;
  } loads[] = {
      {"from the file", [&] { store.LoadPages(File("chart.stm")); }},
      {"from its bytes", [&] { store.LoadPagesFromBytes(file, "standard input"); }},
  };
  for (const auto& c : loads) {
    SCOPED_TRACE(c.name);
    store.NewDocument();  // open pages, a job running
    store.TextAt(700, 700, "open");
    store.SetStatusText("Page 1 of 1");
    const int aborts = printer->AbortsWhilePrinting();
    const std::size_t jobs = printer->Jobs().size();

    c.load();
    EXPECT_EQ(printer->AbortsWhilePrinting(), aborts + 1);
    EXPECT_TRUE(store.PagesClosed);
    EXPECT_EQ(store.PageCount(), 2);
    EXPECT_EQ(store.ShownPage, 1);
    EXPECT_EQ(store.ActivePage, 2);
    EXPECT_EQ(PageBytes(), fromClosed) << "the same pages as a load onto closed pages";
    ASSERT_EQ(printer->Jobs().size(), jobs + 1) << "the loaded document began its own job";
    EXPECT_TRUE(printer->Printing());
  }
}

// A load that fails still leaves the open pages closed, their drawing kept,
// and the job aborted, as when the window closed them before loading.
TEST_F(PageFileTest, FailedLoadWithOpenPagesLeavesThemClosed) {
  store.NewDocument();
  store.TextAt(700, 700, "open");
  store.SetStatusText("Page 1 of 1");
  ASSERT_TRUE(printer->Printing());

  EXPECT_THROW(store.LoadPages(File("missing.stm")), Error);
  EXPECT_FALSE(printer->Printing());
  EXPECT_EQ(printer->AbortsWhilePrinting(), 1);
  EXPECT_TRUE(store.PagesClosed);
  ASSERT_EQ(store.PageCount(), 1);
  ASSERT_NE(store.PageImage(1), nullptr);
  EXPECT_EQ(PlayPage(*store.PageImage(1)).Only("DrawText").text.text, "open");
  EXPECT_EQ(store.StatusText(), "Page 1 of 1");
}

TEST_F(PageFileTest, PlaceablePageIsDrawnAtScreenSizeAndSavedPlaceable) {
  RecordTwoPages();
  const Bytes wmf = InchSquareWmf();
  WriteBytes(File("square.stm"), PageFileOf(1, {wmf}));

  // One inch at the screen's 96 pixels per inch, drawn as 96 printer dots.
  store.LoadPages(File("square.stm"));
  ASSERT_EQ(store.PageCount(), 1);
  EXPECT_EQ(store.ShownPage, 1);
  EXPECT_TRUE(store.PageImage(1)->Enhanced()) << "recorded again for the printer";
  EXPECT_EQ(PlayPage(*store.PageImage(1)).Only("Rectangle").rect, (Rect{0, 0, 96, 96}));

  // Saved back in the placeable form: the picture's frame (the printable area
  // in the device's whole millimetres) at 96 units per inch.
  const Size frame = store.PageImage(1)->FrameSize();
  store.SavePages(File("saved.stm"));
  const Bytes saved = ReadBytes(File("saved.stm"));
  ASSERT_GT(saved.size(), 4u + 22u);
  EXPECT_EQ(ReadU32(saved, 0), 1u);
  EXPECT_EQ(ReadU32(saved, 4), wmf::PlaceableKey);
  const std::vector<Metafile> reread = ParsePageFile(saved, "saved.stm");
  ASSERT_EQ(reread.size(), 1u);
  EXPECT_FALSE(reread[0].Enhanced());
  EXPECT_EQ(reread[0].Placeable().unitsPerInch, 96);
  EXPECT_EQ(reread[0].Placeable().bbox,
            (Rect{0, 0, (frame.cx * 96 + 1270) / 2540, (frame.cy * 96 + 1270) / 2540}));
  EXPECT_EQ(reread[0].Bytes().size(), saved.size() - 4) << "it runs to the end of the file";

  // Loaded again, the page keeps the form; its square has shrunk to what 96
  // printer dots are at the screen's resolution (96 × 96 / 300 = 30.72).
  store.LoadPages(File("saved.stm"));
  const Rect square = PlayPage(*store.PageImage(1)).Only("Rectangle").rect;
  EXPECT_EQ(square.left, 0);
  EXPECT_EQ(square.top, 0);
  EXPECT_NEAR(square.right, 31, 1);
  EXPECT_NEAR(square.bottom, 31, 1);
  store.SavePages(File("saved again.stm"));
  EXPECT_EQ(ReadU32(ReadBytes(File("saved again.stm")), 4), wmf::PlaceableKey);

  // A document recorded here is saved as EMF again.
  RecordTwoPages();
  store.SavePages(File("recorded.stm"));
  EXPECT_EQ(ReadU32(ReadBytes(File("recorded.stm")), 4), 1u);
}

// A foreign picture comes out on the page as it plays at its own size from
// the top-left corner.
TEST_F(PageFileTest, ForeignPlaceableMetafileLoads) {
  RecordTwoPages();
  const Bytes wmf = ReadBytes(fs::path(KELVANE_TEST_DATA) / "wmf" / "libreoffice_shapes.wmf");
  ASSERT_FALSE(wmf.empty());
  WriteBytes(File("shapes.stm"), PageFileOf(1, {wmf}));
  store.LoadPages(File("shapes.stm"));
  ASSERT_EQ(store.PageCount(), 1);

  const Metafile original = Metafile::FromPlaceableWmf(wmf);
  CallLogCanvas direct;
  DrawPicture(direct, {0, 0}, original);
  const std::vector<LoggedCall> expected = direct.Drawn();
  const std::vector<LoggedCall> drawn = PlayPage(*store.PageImage(1)).Drawn();
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(drawn.size(), expected.size());
  // An outline that is not drawn has no colour or width worth comparing.
  const auto shown = [](LoggedCall call) {
    if (call.pen.Style == PenStyle::Clear) call.pen = {Black, 1, PenStyle::Clear};
    return call.ToString();
  };
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(shown(drawn[i]), shown(expected[i])) << i;
  }
}

// A page keeps its size in the dots of the printer it was recorded for: drawn
// unscaled from the top-left corner, whatever the current printer.
TEST(PageFileResolution, PageFromAnotherPrinterKeepsItsDots) {
  const struct {
    const char* name;
    PageGeometry recordedFor;
    PageGeometry loadedOn;
  } cases[] = {
      {"300 dpi page on a 600 dpi printer", SmallPrinter, PageGeometry()},
      {"600 dpi page on a 300 dpi printer", PageGeometry(), SmallPrinter},
  };
  const fs::path file =
      fs::temp_directory_path() / ("page_file_resolution_" + std::to_string(getpid()) + ".stm");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePrinterInstall printer(c.recordedFor);
    TPrintpreviewStore store;
    store.NewDocument();
    store.PageCanvas(1)->Line({10, 20}, {1100, 1400});
    store.TextAt(150, 160, "42\"");
    store.ClosePages();
    const int height = PlayPage(*store.PageImage(1)).Only("DrawText").font.Height();
    store.SavePages(file.string());

    printer->Abort();
    printer->SetGeometry(c.loadedOn);
    store.LoadPages(file.string());
    const Metafile& page = *store.PageImage(1);
    EXPECT_EQ(page.Emf().devicePixels, c.loadedOn.printable);
    const CallLogCanvas played = PlayPage(page);
    EXPECT_EQ(played.Only("Polyline").points.at(0), (std::vector<Point>{{10, 20}, {1100, 1400}}));
    const LoggedCall text = played.Only("DrawText");
    EXPECT_EQ(text.text.origin,
              (Point{150 - c.recordedFor.offset.x, 160 - c.recordedFor.offset.y}));
    EXPECT_EQ(text.font.Height(), height);
  }
  fs::remove(file);
}

}  // namespace
}  // namespace kelvane
