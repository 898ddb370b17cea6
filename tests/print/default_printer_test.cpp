// SPDX-License-Identifier: MIT
#include "print/default_printer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "qt/gui_application.h"
#include "print/pdf_file_printer.h"
#include "tests/print/support/pdf_check.h"

namespace kelvane {

// Failures name the paper rather than show its bytes.
void PrintTo(Paper paper, std::ostream* out) { *out << (paper == Paper::Letter ? "Letter" : "A4"); }

namespace {

using test::EnvGuard;

// A locale these tests compile: from a source of the locales package
// (/usr/share/i18n/locales) named `input`, or from `text`, a source of the
// tests' own.
struct LocaleSource {
  // The same string serves as lookup key in Compiled, as the compiled locale's file name under
  // LocalePath(), and as the name glibc searches for through LOCPATH.
  const char* name;
  const char* input;
  // Each row sets one of `input` and `text` and leaves the other null. With `text` set, Compiled
  // writes it to a file and hands localedef that path instead of a name.
  const char* text;
};

// US English on US Legal paper (216 x 356 mm), a paper that is neither Letter
// nor A4; every other category is en_US's.
constexpr const char* LegalPaperSource = R"(LC_IDENTIFICATION
copy "en_US"
END LC_IDENTIFICATION
LC_CTYPE
copy "en_US"
END LC_CTYPE
LC_COLLATE
copy "en_US"
END LC_COLLATE
LC_NUMERIC
copy "en_US"
END LC_NUMERIC
LC_TIME
copy "en_US"
END LC_TIME
LC_MONETARY
copy "en_US"
END LC_MONETARY
LC_MESSAGES
copy "en_US"
END LC_MESSAGES
LC_NAME
copy "en_US"
END LC_NAME
LC_ADDRESS
copy "en_US"
END LC_ADDRESS
LC_TELEPHONE
copy "en_US"
END LC_TELEPHONE
LC_MEASUREMENT
copy "en_US"
END LC_MEASUREMENT
LC_PAPER
height 356
width 216
END LC_PAPER
)";

// A locale must have a row here before Compiled can build it. es_US.UTF-8 has none, so the cases
// below can use it as a locale that is not installed.
const LocaleSource LocaleSources[] = {
    {"en_US.UTF-8", "en_US", nullptr},
    {"en_CA.UTF-8", "en_CA", nullptr},
    {"es_MX.UTF-8", "es_MX", nullptr},
    {"es_CO.UTF-8", "es_CO", nullptr},
    {"es_CL.UTF-8", "es_CL", nullptr},
    {"en_PH.UTF-8", "en_PH", nullptr},
    {"de_DE.UTF-8", "de_DE", nullptr},
    {"fr_FR.UTF-8", "fr_FR", nullptr},
    {"en_GB.UTF-8", "en_GB", nullptr},
    {"ja_JP.UTF-8", "ja_JP", nullptr},
    {"en_US.UTF-8@legal", nullptr, LegalPaperSource},
};

// The tests' locales live in a folder of their own, found through LOCPATH
// (glibc reads it at every newlocale), so the machine's installed locales are
// neither needed nor touched. Each is compiled the first time a test of the
// program needs it and kept for the others; the folder goes with the suite.
class DefaultPrinterTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    // Both go together: if the names outlived the folder, a repeated run of the suite would skip
    // compiling and look in a folder that is gone.
    folder_.reset();
    compiled_.clear();
  }

  // Made on first use and then shared, so the folder Compiled fills is the one the tests put in
  // LOCPATH. The string lives until the suite ends, longer than any guard made from it.
  static const std::string& LocalePath() {
    if (!folder_) folder_ = std::make_unique<test::TempFolder>();
    return folder_->Path();
  }

  // Compiles those of `names` not compiled yet, side by side since localedef
  // takes over a second for each; a failure tells what localedef said.
  static ::testing::AssertionResult Compiled(const std::vector<std::string>& names) {
    const std::string& folder = LocalePath();
    std::string script;
    for (const std::string& name : names) {
      // When every name is already compiled, the script is only the final wait, prints nothing and
      // counts as success.
      if (compiled_.count(name) != 0) continue;
      const LocaleSource* source = nullptr;
      for (const LocaleSource& s : LocaleSources) {
        if (s.name == name) source = &s;
      }
      // The script has not run yet, so one unknown name means that none of the list is compiled.
      if (source == nullptr) return ::testing::AssertionFailure() << "no source for " << name;
      std::string input = source->input != nullptr ? source->input : "";
      if (source->text != nullptr) {
        input = folder + "/" + name + ".source";
        // The temporary stream closes at the end of this statement, so the source is written out
        // before localedef reads it.
        std::ofstream(input) << source->text;
      }
      // One background subshell per locale. Both output streams go into `out`, which is printed
      // after the locale's name only if localedef exits with an error; warnings from a successful
      // compile therefore stay silent and do not count as failures.
      script += "(out=$(localedef -i " + test::ShellQuote(input) + " -f UTF-8 " +
                test::ShellQuote(folder + "/" + name) + " 2>&1) || printf '%s: %s\\n' " +
                test::ShellQuote(name) + " \"$out\") &\n";
    }
    // Without this the shell could exit while compiles are still running, and a test would look up
    // half-written locales.
    script += "wait\n";
    const std::string failures = test::Run(script);
    if (!failures.empty()) {
      return ::testing::AssertionFailure()
             << "localedef could not compile these locales from the locales package's "
                "sources (scripts/setup installs the package):\n"
             << failures;
    }
    // Reached only when nothing failed. After a failure no name of the call is recorded, even one
    // that did compile, so the next call tries them all again. Names already in the set are simply
    // ignored.
    compiled_.insert(names.begin(), names.end());
    return ::testing::AssertionSuccess();
  }

  static std::vector<std::string> AllLocales() {
    std::vector<std::string> names;
    for (const LocaleSource& s : LocaleSources) names.emplace_back(s.name);
    return names;
  }

 private:
  static inline std::unique_ptr<test::TempFolder> folder_;
  static inline std::set<std::string> compiled_;
};

struct LocaleCase {
  const char* name;
  const char* locale;
  Paper paper;
};

// Besides the countries, the table fixes the fallback: a paper other than Letter, a locale that
// cannot be loaded and a null name all give A4.
const LocaleCase LocaleCases[] = {
    {"United States", "en_US.UTF-8", Paper::Letter},
    {"Canada", "en_CA.UTF-8", Paper::Letter},
    {"Mexico", "es_MX.UTF-8", Paper::Letter},
    {"Colombia", "es_CO.UTF-8", Paper::Letter},
    {"Chile", "es_CL.UTF-8", Paper::Letter},
    {"the Philippines", "en_PH.UTF-8", Paper::Letter},
    {"Germany", "de_DE.UTF-8", Paper::A4},
    {"France", "fr_FR.UTF-8", Paper::A4},
    {"Britain", "en_GB.UTF-8", Paper::A4},
    {"Japan", "ja_JP.UTF-8", Paper::A4},
    {"US Legal is neither Letter nor A4", "en_US.UTF-8@legal", Paper::A4},
    {"C locale", "C", Paper::A4},
    {"POSIX locale", "POSIX", Paper::A4},
    {"C.UTF-8", "C.UTF-8", Paper::A4},
    {"a Letter country's locale that is not installed", "es_US.UTF-8", Paper::A4},
    {"no name at all", nullptr, Paper::A4},
};

TEST_F(DefaultPrinterTest, PaperIsTheLocalesPaper) {
  ASSERT_TRUE(Compiled(AllLocales()));
  const EnvGuard locpath("LOCPATH", LocalePath().c_str());
  for (const LocaleCase& c : LocaleCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PaperOfLocale(c.locale), c.paper);
  }
}

struct EnvironmentCase {
  const char* name;
  // In these three fields null leaves the variable unset, while "" sets it to an empty value; the
  // table expects both to be passed over.
  const char* lcAll;
  const char* lcPaper;
  const char* lang;
  Paper paper;
};

// The first non-empty value decides, in the order LC_ALL, LC_PAPER, LANG. It decides even when its
// locale is missing: LC_ALL=es_US.UTF-8 with LANG=en_US.UTF-8 gives A4, not LANG's Letter.
const EnvironmentCase EnvironmentCases[] = {
    {"LANG alone", nullptr, nullptr, "en_US.UTF-8", Paper::Letter},
    {"LC_PAPER beats LANG", nullptr, "en_US.UTF-8", "de_DE.UTF-8", Paper::Letter},
    {"LC_PAPER beats LANG the other way", nullptr, "de_DE.UTF-8", "en_US.UTF-8", Paper::A4},
    {"LC_ALL beats LC_PAPER", "de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", Paper::A4},
    {"LC_ALL beats LANG", "en_US.UTF-8", nullptr, "de_DE.UTF-8", Paper::Letter},
    {"empty LC_ALL counts as unset", "", "en_US.UTF-8", nullptr, Paper::Letter},
    {"empty LC_PAPER counts as unset", nullptr, "", "en_US.UTF-8", Paper::Letter},
    {"an LC_ALL not installed is not passed over", "es_US.UTF-8", nullptr, "en_US.UTF-8",
     Paper::A4},
    {"nothing set is the C locale", nullptr, nullptr, nullptr, Paper::A4},
};

TEST_F(DefaultPrinterTest, TheEmptyNameIsTheUsersLocale) {
  ASSERT_TRUE(Compiled({"en_US.UTF-8", "de_DE.UTF-8"}));
  const EnvGuard locpath("LOCPATH", LocalePath().c_str());
  for (const EnvironmentCase& c : EnvironmentCases) {
    SCOPED_TRACE(c.name);
    // Every row fixes all three variables, so a value from the machine's own environment cannot
    // decide the result.
    const EnvGuard lcAll("LC_ALL", c.lcAll);
    const EnvGuard lcPaper("LC_PAPER", c.lcPaper);
    const EnvGuard lang("LANG", c.lang);
    EXPECT_EQ(PaperOfLocale(""), c.paper);
  }
}

TEST_F(DefaultPrinterTest, GeometryIsThePaperAt600DpiWithASixthOfAnInchMargin) {
  ASSERT_TRUE(Compiled({"en_US.UTF-8", "de_DE.UTF-8"}));
  const EnvGuard locpath("LOCPATH", LocalePath().c_str());
  const EnvGuard lcPaper("LC_PAPER", nullptr);
  // C.UTF-8 means A4, so the Letter result below can only come from LC_ALL.
  const EnvGuard lang("LANG", "C.UTF-8");
  {
    const EnvGuard lcAll("LC_ALL", "en_US.UTF-8");
    const PageGeometry letter = EmbeddedDefaultGeometry();
    // Letter is 8.5 x 11 inches: 8.5 * 600 = 5100 and 11 * 600 = 6600 dots. A margin is 600 / 6 =
    // 100 dots, which leaves 5100 - 200 = 4900 by 6600 - 200 = 6400 printable.
    EXPECT_EQ(letter, PageGeometry::FromMargins(600, 600, {5100, 6600}, 100, 100, 100, 100));
    EXPECT_EQ(letter.printable, (Size{4900, 6400}));
  }
  const EnvGuard lcAll("LC_ALL", "de_DE.UTF-8");
  // A4 is 210 x 297 mm: 210 / 25.4 * 600 = 4960.6 and 297 / 25.4 * 600 = 7015.7, rounded to 4961
  // and 7016.
  EXPECT_EQ(EmbeddedDefaultGeometry(),
            PageGeometry::FromMargins(600, 600, {4961, 7016}, 100, 100, 100, 100));
}

TEST_F(DefaultPrinterTest, WritesToTheDocumentsFolderUnlessToldOtherwise) {
  ASSERT_TRUE(Compiled({"en_CA.UTF-8"}));
  {
    const test::TempFolder folder;
    const std::string home = folder.Path();
    const EnvGuard homeVar("HOME", home.c_str());
    const EnvGuard xdg("XDG_CONFIG_HOME", (home + "/.config").c_str());
    // Without a documents folder, the home folder; with one, that.
    EXPECT_EQ(DefaultPdfTarget(), home + "/kelvane3-print.pdf");
    // The folder appears between two calls in one process, so DefaultPdfTarget must look again on
    // each call and not keep its first answer.
    std::filesystem::create_directory(home + "/Documents");
    EXPECT_EQ(DefaultPdfTarget(), home + "/Documents/kelvane3-print.pdf");
    // The folder the user's XDG settings name for documents.
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directory(home + "/Papers");
    // Documents still exists at this point, so the next result shows that the settings file wins
    // over it. `$HOME` is written literally and expanded by whoever reads the file.
    std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    EXPECT_EQ(DefaultPdfTarget(), home + "/Papers/kelvane3-print.pdf");
  }
  {
    // With no home folder to start from, the target is a bare file name, relative to the working
    // directory.
    const EnvGuard home("HOME", nullptr);
    EXPECT_EQ(DefaultPdfTarget(), "kelvane3-print.pdf");
  }

  // From here on a real job runs, so the Qt application has to exist first; the checks above only
  // work out a path.
  EnsureGuiApplication();
  const test::TempFolder home;
  const EnvGuard homeVar("HOME", home.Path().c_str());
  const EnvGuard locpath("LOCPATH", LocalePath().c_str());
  const EnvGuard lcAll("LC_ALL", "en_CA.UTF-8");
  const std::unique_ptr<Printer> printer = MakeEmbeddedDefaultPrinter();
  EXPECT_EQ(printer->Name(), "PDF file");
  printer->BeginDoc();
  printer->NewPage();
  printer->EndDoc();
  const test::PdfInfo info = test::ReadPdfInfo(home.Path() + "/kelvane3-print.pdf");
  // BeginDoc opens the first sheet and NewPage the second.
  EXPECT_EQ(info.pages, 2);
  // Letter in points is 8.5 * 72 = 612 by 11 * 72 = 792. A4 would be about 595 by 842, far outside
  // the tolerance, so this also shows that the locale's paper reached the file.
  EXPECT_NEAR(info.widthPt, 612, 0.5);
  EXPECT_NEAR(info.heightPt, 792, 0.5);
}

}  // namespace
}  // namespace kelvane
