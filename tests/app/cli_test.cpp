// SPDX-License-Identifier: MIT
#include "app/cli.h"
#include "tests/app/cli_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <QImage>

#include "metafile/emf_recorder.h"
#include "tests/support/number_settings_guard.h"

namespace kelvane {
namespace {

using test::Cli;
using test::CliRun;
using test::Lines;

// A tank 42.5 in high has 42 whole-inch rows. With the two heading lines that makes the 44 lines
// after the label, and inch n stands at index n + 2.
TEST(CliChart, WritesTheLabelThenEveryGridRow) {
  const CliRun run = Cli({"chart", "42.5x26.5x65 (275 gal Vertical)"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 1u + 44u);
  EXPECT_EQ(lines[0], "275 gal Vertical (H:42.5 W:26.5 L:65.0)");
  EXPECT_EQ(lines[1], "Depth\t\"Actual\"\t\"Nominal\"");
  EXPECT_EQ(lines[2], "in inches\tGallons\tGallons");
  EXPECT_EQ(lines[3], "1\"\t   2 \t   2 ");
  // Nominal figures are scaled so that the last whole inch reads the nominal capacity: 274 gal
  // actual becomes 275.
  EXPECT_EQ(lines[44], "42\"\t 274 \t 275 ");
}

// CSV has a single header line and no label, so here inch n stands at index n.
TEST(CliChart, WritesCsvOfTheShownColumns) {
  CliRun run = Cli({"chart", "48x48x130 (1000 gal Round)", "--csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 1u + 48u);
  EXPECT_EQ(lines[0], "depth_in,actual_gal,nominal_gal");
  // Nominal is scaled before rounding: about 14.52 gal × 1000 / 1018.37 is 14.26, so the pair
  // prints as 15 and 14. Scaling the rounded 15 would give 15 again.
  EXPECT_EQ(lines[2], "2,15,14");
  EXPECT_EQ(lines[48], "48,1018,1000");

  // The options stand before the description here, so their order on the command line must not
  // matter.
  run = Cli({"chart", "--columns", "nominal", "--csv", "48x48x130 (1000 gal Round)"});
  lines = Lines(run.out);
  EXPECT_EQ(lines[0], "depth_in,nominal_gal");
  EXPECT_EQ(lines[48], "48,1000");

  // Without --csv the label and two heading lines return, which puts inch 48 at index 50.
  run = Cli({"chart", "48x48x130 (1000 gal Round)", "--columns", "actual"});
  lines = Lines(run.out);
  EXPECT_EQ(lines[1], "Depth\t\"Actual\"");
  EXPECT_EQ(lines[50], "48\"\t1018 ");
}

TEST(CliChart, ReportsErrorsWithStatusOne) {
  // A conversion error, and what the tool refuses in a description, name the
  // description it comes from.
  const struct {
    // An upper-case X does not part the sizes, so '44X23' is taken as one number and fails as
    // such.
    const char* description;
    const char* message;
    // When set, the message is expected after the description in double quotes.
    bool named = false;
  } cases[] = {
      {"44X23x72 (275 gal Vertical)", "'44X23' is not a valid floating point value\n", true},
      {"44X23", "'' is not a valid floating point value\n", true},
      {"44x23x72 (275 gal Vertical", "'' is not a valid integer value\n", true},
      // What is out of range is named with the range allowed.
      {"44x0x65 (275 gal Vertical)",
       "the width 0 in is out of range: it must be from 0.001 to 1000000 in\n", true},
      {"42x-27x60 (275 gal Vertical)",
       "the width -27 in is out of range: it must be from 0.001 to 1000000 in\n", true},
      {"0x27x60 (275 gal Vertical)",
       "the height 0 in is out of range: it must be from 0.001 to 1000000 in\n", true},
      {"42x27x-60 (275 gal Flat)",
       "the length -60 in is out of range: it must be from 0.001 to 1000000 in\n", true},
      {"42x27x1e-60 (275 gal Flat)",
       "the length 1e-60 in is out of range: it must be from 0.001 to 1000000 in\n", true},
      {"42x27x60 (-275 gal Vertical)",
       "the nominal capacity -275 gal is out of range: it must be a whole number of gallons, "
       "1 or more\n", true},
      {"42x27x60 (0000 gal Vertical)",
       "the nominal capacity 0 gal is out of range: it must be a whole number of gallons, "
       "1 or more\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const std::string named = c.named ? "\"" + std::string(c.description) + "\": " : "";
    // Three commands must give the same words for the same bad description, whichever of them
    // reads it.
    for (const char* command : {"chart", "volume", "depth"}) {
      SCOPED_TRACE(command);
      std::vector<std::string> args = {command, c.description};
      // volume and depth take a figure after the description, while chart would take a second
      // argument as bad usage. The 0 only completes the command.
      if (std::string(command) != "chart") args.push_back("0");
      const CliRun run = Cli(args);
      EXPECT_EQ(run.status, 1);
      // Compared whole, so nothing may follow the message, not even a usage hint.
      EXPECT_EQ(run.err, "kelvane3-cli: " + named + c.message);
      EXPECT_EQ(run.out, "");
    }
  }
}

// Descriptions the tool reads strictly: nothing it would not read may follow
// the ')', one shape word, sizes within their ranges; a tank under an inch
// high has a stepped chart but no whole-inch one.
TEST(CliChart, NamesWhatIsWrongWithADescription) {
  const struct {
    std::vector<std::string> args;
    // Written out in full, description included, because the cone message does not begin with the
    // description as the others do.
    const char* message;  // after "kelvane3-cli: "
  } cases[] = {
      {{"volume", "48x48x120 (1000 gal Round), hemi heads", "10"},
       "\"48x48x120 (1000 gal Round), hemi heads\": text after ')' is not read: ', hemi heads'; "
       "options go inside the parentheses, after a comma"},
      {{"chart", "44x27x60 (275 gal Vertical) (330 gal Vertical)"},
       "\"44x27x60 (275 gal Vertical) (330 gal Vertical)\": text after ')' is not read: "
       "'(330 gal Vertical)'; options go inside the parentheses, after a comma"},
      {{"volume", "0x48x48 (1000 gal Round)", "0"},
       "\"0x48x48 (1000 gal Round)\": the height 0 in is out of range: it must be from 0.001 to "
       "1000000 in"},
      {{"volume", "1e40x48x48 (1000 gal Round)", "1"},
       "\"1e40x48x48 (1000 gal Round)\": the height 1e+40 in is out of range: it must be from "
       "0.001 to 1000000 in"},
      {{"depth", "48x48x48 (0 gal Round)", "1"},
       "\"48x48x48 (0 gal Round)\": the nominal capacity 0 gal is out of range: it must be a "
       "whole number of gallons, 1 or more"},
      {{"order", "48x48x48 (-5 gal Round)", "1"},
       "\"48x48x48 (-5 gal Round)\": the nominal capacity -5 gal is out of range: it must be a "
       "whole number of gallons, 1 or more"},
      {{"volume", "60x48x48 (450 gal Upright Box)", "1"},
       "\"60x48x48 (450 gal Upright Box)\": '450 gal Upright Box' names both Upright and Box: "
       "give one shape word"},
      {{"volume", "48x48x120 (1000 gal Round, cone heads 1e308)", "1"},
       "Tank option 'cone heads 1e308': a cone must be from above 0 to 1000000 inches long"},
      {{"chart", "0.5x26x65 (275 gal Vertical)"},
       "\"0.5x26x65 (275 gal Vertical)\": the tank is 0.5 in high, under an inch: its whole-inch "
       "chart has no row; chart it with --step, such as --step 1/16"},
      {{"chart", "0.5x0.5x0.5 (1 gal Round)", "--csv"},
       "\"0.5x0.5x0.5 (1 gal Round)\": the tank is 0.5 in high, under an inch: its whole-inch "
       "chart has no row; chart it with --step, such as --step 1/16"},
  };
  for (const auto& c : cases) {
    // The description is the second argument in every case, and tells the cases apart better than
    // the command.
    SCOPED_TRACE(c.args[1]);
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, 1);
    // The program's name and the line end are added here; the rest must match exactly.
    EXPECT_EQ(run.err, "kelvane3-cli: " + std::string(c.message) + "\n");
    EXPECT_EQ(run.out, "");
  }
}

// The nominal figures of a tank whose last whole inch holds next to nothing
// are scaled to its full volume, which the formula gives here: a round tank
// under an inch high, level or pitched, and a table that reads nothing at its
// last whole inch.
TEST(CliVolume, ScalesTheNominalFiguresToTheFullVolumeWhereTheLastInchHoldsNothing) {
  // The cosine of pi is -1, so this gives pi to double precision.
  const double pi = std::acos(-1.0);
  // Radius 0.25 in squared, times pi and the length of 0.5 in, is about 0.0982 cubic inches; at
  // 231 to the gallon that is about 0.000425 gal, so the 1 gal nominal is some 2353 times the
  // actual.
  const double tinyFull = pi * 0.25 * 0.25 * 0.5 / 231;  // 0.5 in round, 0.5 long
  const std::string table = test::TempPath("cli_test", "empty_below_the_top.csv");
  // The last whole inch, 10, holds 0 gal, which cannot be divided by. The full 20 gal at 10.5 in
  // gives the scale instead: 100 / 20 = 5. The stream closes at the end of this statement, before
  // the tool reads the file.
  std::ofstream(table) << "depth,volume\n0,0\n10,0\n10.5,20\n";
  const struct {
    const char* name;
    std::vector<std::string> args;
    double scale;  // nominal over actual
  } cases[] = {
      {"a level tank under an inch high",
       {"volume", "0.5x0.5x0.5 (1 gal Round)", "0.25", "0.5", "--json"}, 1 / tinyFull},
      {"a pitched tank under an inch high",
       {"volume", "0.5x0.5x0.5 (1 gal Round, pitch 1 in/ft, stick 0.2)", "0.25", "0.5", "--json"},
       1 / tinyFull},
      {"a table that holds nothing at its last whole inch",
       {"volume", "10.5x30x30 (100 gal Round)", "10.25", "10.5", "--table", table, "--json"},
       100.0 / 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = Cli(c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    // Carried from one search to the next, so the second pass starts after the first row's figures
    // and finds the second row.
    std::size_t at = 0;
    for (int row = 0; row < 2; ++row) {
      at = run.out.find("\"actual_gal\": ", at);
      ASSERT_NE(at, std::string::npos) << run.out;
      // 14 is the length of "actual_gal": with its quotes, colon and space, so the number starts
      // there; strtod stops at the first character that is not part of it.
      const double actual = std::strtod(run.out.c_str() + at + 14, nullptr);
      at = run.out.find("\"nominal_gal\": ", at);
      ASSERT_NE(at, std::string::npos) << run.out;
      // This key is one letter longer, hence 15.
      const double nominal = std::strtod(run.out.c_str() + at + 15, nullptr);
      // A zero actual would make the comparison below hold for a zero nominal at any scale.
      EXPECT_GT(actual, 0) << run.out;
      // The tolerance is relative, one part in 10^12 of the expected figure, because the actual
      // volumes range from under a thousandth of a gallon to 20.
      EXPECT_NEAR(nominal, actual * c.scale, 1e-12 * actual * c.scale) << run.out;
    }
  }
  ::unlink(table.c_str());
}

// Tables the tool cannot chart are named with what is wrong with them.
TEST(CliTable, NamesATableThatHoldsNothingOrTooMuch) {
  const struct {
    const char* name;
    const char* csv;
    // The message follows the table's path directly, so each one brings its own colon.
    const char* message;  // after the file's name
  } cases[] = {
      {"nothing at any depth", "depth,volume\n0,0\n10,0\n",
       ": the table holds nothing: its last volume is 0, so the tank would never hold anything"},
      {"more than any tank", "depth,volume\n0,0\n10,1e308\n",
       ": the table's last volume, 1e+308 gal, is more than a tank holds: at most 1e+15 gal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string table = test::TempPath("cli_test", "bad_table.csv");
    std::ofstream(table) << c.csv;
    // chart and volume must both refuse the table, in the same words.
    for (const char* command : {"chart", "volume"}) {
      std::vector<std::string> args = {command, "10x30x30 (100 gal Round)", "--table", table};
      // volume needs a depth to be a complete command; 5 in lies within both tables, so only the
      // table can be at fault.
      if (std::string(command) == "volume") args.push_back("5");
      const CliRun run = Cli(args);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "kelvane3-cli: " + table + c.message + "\n");
    }
    ::unlink(table.c_str());
  }
}

TEST(CliChart, RefusesBadUsageWithStatusTwo) {
  // In turn: no command, no description, an unknown command, an option without its value, an
  // unknown value, a second description and an unknown option.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"chart"},
      {"plot", "44x23x72 (275 gal Vertical)"},
      {"chart", "44x23x72 (275 gal Vertical)", "--columns"},
      {"chart", "44x23x72 (275 gal Vertical)", "--columns", "neither"},
      {"chart", "44x23x72 (275 gal Vertical)", "48x48x65 (500 gal Round)"},
      {"chart", "44x23x72 (275 gal Vertical)", "--pdf"},
  };
  for (const auto& args : cases) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 2);
    // rfind with position 0 looks only at the very beginning, so 0 means the text starts with the
    // program's name.
    EXPECT_EQ(run.err.rfind("kelvane3-cli: ", 0), 0u) << run.err;
    // Only the end of the hint is matched, since what comes before --help may differ with the
    // command.
    EXPECT_NE(run.err.find("--help' for more information"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(CliChart, UsesTheUserSeparator) {
  DecimalSeparatorGuard comma(',');
  // The guard is a named object, so its setting lasts through this run. The description is still
  // read with a point while the label is written with a comma.
  const CliRun run = Cli({"chart", "42.5x26.5x65 (275 gal Vertical)"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Lines(run.out)[0], "275 gal Vertical (H:42,5 W:26,5 L:65,0)");
}

// Short form for the tests below. The folder is made once for the whole process, on whichever call
// comes first.
std::string TempPath(const std::string& name) { return test::TempPath("cli_test", name); }

// Binary mode keeps the bytes as they are. The stream takes char and a signed count, hence the two
// casts; the file is closed when the function returns.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 600-dpi picture 1200 × 900 dots: white, with a red square in its top-left
// quarter.
std::string WriteRedSquarePicture() {
  // At 600 dots to the inch the picture measures 2 by 1.5 inches.
  EmfRecorder recorder(ReferenceDevice::FromPixels(600, 600, {1200, 900}));
  // The colour has to be set before the fill that uses it.
  recorder.brush.color = Red;
  // The right and bottom edges lie outside the square: dot (599, 449) is red and (600, 450) is
  // white.
  recorder.FillRect({0, 0, 600, 450});
  // Every call writes the same file anew, with the same content.
  const std::string path = TempPath("square.emf");
  WriteFile(path, recorder.Release().Bytes());
  return path;
}

TEST(CliRender, WritesThePictureAsPng) {
  const std::string picture = WriteRedSquarePicture();
  const struct {
    const char* name;
    std::vector<std::string> size;
    int width, height;
    // At 400 dots wide the scale is a third, so the corner at (600, 450) falls at (200, 150). The
    // points checked stand 3 dots inside and 1 dot outside it, clear of any blended edge.
    QPoint lastRed, firstWhite;  // along the square's diagonal
  } cases[] = {
      {"its own size by default, dot for dot", {}, 1200, 900, {599, 449}, {600, 450}},
      // The square's edge falls within a pixel of a third of its dots.
      {"a width given, the height in proportion", {"--width", "400"}, 400, 300, {197, 147},
       {201, 151}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string png = TempPath("square.png");
    // Both cases write to this name, so an old file is removed first; otherwise a run that wrote
    // nothing could pass on the earlier picture.
    std::remove(png.c_str());
    std::vector<std::string> args = {"render", picture, "--png", png};
    args.insert(args.end(), c.size.begin(), c.size.end());
    const CliRun run = Cli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage image(QString::fromStdString(png));
    // A PNG that is missing or unreadable loads as an image of width 0, and the test stops here
    // instead of reading pixels that do not exist.
    ASSERT_EQ(image.width(), c.width);
    EXPECT_EQ(image.height(), c.height);
    // qRgb gives a fully opaque colour, so these checks also require the picture to have no
    // transparency.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(c.lastRed), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(c.firstWhite), qRgb(255, 255, 255));
  }
}

TEST(CliRender, ReportsErrorsWithStatusOne) {
  const std::string notMetafile = TempPath("not_a_picture.emf");
  // Round brackets make 200 bytes of 'x'; braces would make a vector of just two elements.
  WriteFile(notMetafile, std::vector<std::uint8_t>(200, 'x'));
  const std::string missing = TempPath("no_such_picture.emf");
  // A good picture, so the case that uses it can fail only when the PNG is written.
  const std::string picture = WriteRedSquarePicture();
  // The folder is never made, so the file cannot be created in it.
  const std::string unwritable = TempPath("no_such_folder/out.png");
  const struct {
    const char* name;
    std::string file, png, message;
  } cases[] = {
      {"a missing file is named", missing, TempPath("out.png"),
       "Cannot open file \"" + missing + "\". No such file or directory\n"},
      {"a file that is no metafile is named", notMetafile, TempPath("out.png"),
       "\"" + notMetafile + "\": Metafile is not valid\n"},
      {"a PNG that cannot be written is named", picture, unwritable,
       "Cannot create file \"" + unwritable + "\". No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = Cli({"render", c.file, "--png", c.png});
    EXPECT_EQ(run.status, 1);
    // The reason at the end is the system's own text, so it is expected in English.
    EXPECT_EQ(run.err, "kelvane3-cli: " + c.message);
  }
}

// These tests never create page.emf, and a missing picture gives status 1. Status 2 therefore
// shows that the arguments are judged before any file is opened.
TEST(CliRender, RefusesBadUsageWithStatusTwo) {
  // The widths cover zero, a negative, a number with text after it, one that is too large, and one
  // beyond a 32-bit integer, which must not wrap round to an accepted width.
  const std::vector<std::vector<std::string>> cases = {
      {"render"},
      {"render", "page.emf"},
      {"render", "--png", "out.png"},
      {"render", "page.emf", "--png"},
      {"render", "page.emf", "--png", "out.png", "--width"},
      {"render", "page.emf", "--png", "out.png", "--width", "0"},
      {"render", "page.emf", "--png", "out.png", "--width", "-40"},
      {"render", "page.emf", "--png", "out.png", "--width", "12px"},
      {"render", "page.emf", "--png", "out.png", "--width", "20001"},
      {"render", "page.emf", "--png", "out.png", "--width", "99999999999"},
      {"render", "page.emf", "other.emf", "--png", "out.png"},
      {"render", "page.emf", "--png", "out.png", "--pdf"},
  };
  for (const auto& args : cases) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 2);
    // The hint has to name render, so that the user is sent to this command's help and not the
    // general one.
    EXPECT_NE(run.err.find("Try 'kelvane3-cli render --help'"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace kelvane
