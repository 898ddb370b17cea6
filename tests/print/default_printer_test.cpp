// SPDX-License-Identifier: MIT
#include "print/default_printer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gfx/qt/gui_application.h"
#include "print/pdf_file_printer.h"
#include "tests/print/support/pdf_check.h"

namespace kelvane {
namespace {

using test::EnvGuard;

struct LocaleCase {
  const char* name;
  const char* lcAll;
  const char* lcPaper;
  const char* lang;
  Paper paper;
};

const LocaleCase LocaleCases[] = {
    {"United States", nullptr, nullptr, "en_US.UTF-8", Paper::Letter},
    {"Canada, in French", nullptr, nullptr, "fr_CA.UTF-8", Paper::Letter},
    {"territory with a modifier", nullptr, nullptr, "es_US@euro", Paper::Letter},
    {"Britain", nullptr, nullptr, "en_GB.UTF-8", Paper::A4},
    {"Germany", nullptr, nullptr, "de_DE", Paper::A4},
    {"C locale", nullptr, nullptr, "C", Paper::A4},
    {"C.UTF-8 has no territory", nullptr, nullptr, "C.UTF-8", Paper::A4},
    {"nothing set", nullptr, nullptr, nullptr, Paper::A4},
    {"LC_PAPER beats LANG", nullptr, "en_US.UTF-8", "de_DE.UTF-8", Paper::Letter},
    {"LC_PAPER beats LANG the other way", nullptr, "de_DE.UTF-8", "en_US.UTF-8", Paper::A4},
    {"LC_ALL beats LC_PAPER", "de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", Paper::A4},
    {"LC_ALL beats LANG", "en_CA.UTF-8", nullptr, "de_DE.UTF-8", Paper::Letter},
    {"empty LC_ALL counts as unset", "", "en_US.UTF-8", nullptr, Paper::Letter},
    {"a longer territory is not US", nullptr, nullptr, "xx_USA", Paper::A4},
};

TEST(DefaultPrinter, PaperFollowsTheLocalesTerritory) {
  for (const LocaleCase& c : LocaleCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PaperOfLocale(c.lcAll, c.lcPaper, c.lang), c.paper);
  }
}

TEST(DefaultPrinter, GeometryIsThePaperAt600DpiWithASixthOfAnInchMargin) {
  const EnvGuard lcPaper("LC_PAPER", nullptr);
  const EnvGuard lang("LANG", "C.UTF-8");
  {
    const EnvGuard lcAll("LC_ALL", "en_US.UTF-8");
    const PageGeometry letter = EmbeddedDefaultGeometry();
    EXPECT_EQ(letter, PageGeometry::FromMargins(600, 600, {5100, 6600}, 100, 100, 100, 100));
    EXPECT_EQ(letter.printable, (Size{4900, 6400}));
  }
  const EnvGuard lcAll("LC_ALL", "de_DE.UTF-8");
  EXPECT_EQ(EmbeddedDefaultGeometry(),
            PageGeometry::FromMargins(600, 600, {4961, 7016}, 100, 100, 100, 100));
}

TEST(DefaultPrinter, WritesToTheDocumentsFolderUnlessToldOtherwise) {
  {
    const test::TempFolder folder;
    const std::string home = folder.Path();
    const EnvGuard homeVar("HOME", home.c_str());
    const EnvGuard xdg("XDG_CONFIG_HOME", (home + "/.config").c_str());
    // Without a documents folder, the home folder; with one, that.
    EXPECT_EQ(DefaultPdfTarget(), home + "/kelvane3-print.pdf");
    std::filesystem::create_directory(home + "/Documents");
    EXPECT_EQ(DefaultPdfTarget(), home + "/Documents/kelvane3-print.pdf");
    // The folder the user's XDG settings name for documents.
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directory(home + "/Papers");
    std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    EXPECT_EQ(DefaultPdfTarget(), home + "/Papers/kelvane3-print.pdf");
  }
  {
    const EnvGuard home("HOME", nullptr);
    EXPECT_EQ(DefaultPdfTarget(), "kelvane3-print.pdf");
  }

  EnsureGuiApplication();
  const test::TempFolder home;
  const EnvGuard homeVar("HOME", home.Path().c_str());
  const EnvGuard lcAll("LC_ALL", "en_CA.UTF-8");
  const std::unique_ptr<Printer> printer = MakeEmbeddedDefaultPrinter();
  EXPECT_EQ(printer->Name(), "PDF file");
  printer->BeginDoc();
  printer->NewPage();
  printer->EndDoc();
  const test::PdfInfo info = test::ReadPdfInfo(home.Path() + "/kelvane3-print.pdf");
  EXPECT_EQ(info.pages, 2);
  EXPECT_NEAR(info.widthPt, 612, 0.5);
  EXPECT_NEAR(info.heightPt, 792, 0.5);
}

}  // namespace
}  // namespace kelvane
