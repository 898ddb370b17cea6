// SPDX-License-Identifier: MIT
// kelvane3-cli's messages about what it was given: texts shown with what does
// not print escaped and long ones shortened, values refused for what they are,
// and the limits the tool states kept.
#include "app/cli.h"
#include "tests/app/cli_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli_output.h"
#include "tests/support/number_settings_guard.h"

namespace kelvane {
namespace {

using test::Cli;
using test::CliRun;

// Drives the tool with arguments it must refuse and compares standard error to the last character.
// A MessageCase pairs one argument list with its status and full text, and ExpectMessages runs a
// table of them, so a reworded message fails here. Status 1 goes with a tank description that
// cannot be read, status 2 with the other bad arguments. Two checks stand apart: a chart allowed
// just enough rows must succeed, and WriteJson is called directly with figures that JSON cannot
// express.
struct MessageCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string err;  // the whole of standard error
};

// Standard output must be empty in each case, so this suits refusals only. The checks do not stop
// at a failure, and the trace names the case it belongs to.
void ExpectMessages(const std::vector<MessageCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

// Its height of 42.5 in and full volume of 274.5 gal are the upper limits quoted in the messages
// below, and the height also gives the 170 quarter-inch rows. Other dimensions here would change
// those texts.
const std::string Tank = "42.5x26.5x65 (275 gal Vertical)";

TEST(CliMessages, EchoWhatWasGivenAsItReads) {
  // The expected texts write 42.5 and 0.0625 with a point, so the separator is set before the
  // first Cli call and held to the end of the test.
  const DecimalSeparatorGuard point{'.'};
  const std::string hundredKilobytes(100000, '4');
  ExpectMessages({
      {"terminal escapes in a description",
       {"volume", "\x1b[2J\x1b]2;pwned\a48x48x120 (1000 gal Round)", "10"},
       1,
       "kelvane3-cli: \"\\e[2J\\e]2;pwned\\a48x48x120 (1000 gal Round)\": "
       "'\\e[2J\\e]2;pwned\\a48' is not a valid floating point value\n"},
      {"a byte order mark before a description",
       {"chart", "\xef\xbb\xbf" "42.5x26.5x65 (275 gal Vertical)"},
       1,
       "kelvane3-cli: \"\\ufeff42.5x26.5x65 (275 gal Vertical)\": '\\ufeff42.5' is not a valid "
       "floating point value\n"},
      {"a no-break space in a depth",
       {"volume", Tank, "1\xc2\xa0" "2"},
       2,
       "kelvane3-cli: depth '1\\u00a02' is not a number: it must be from 0 to 42.5 in\n"},
      {"a no-break space in a fill limit",
       {"order", Tank, "10", "--fill-limit", "90\xc2\xa0%"},
       2,
       "kelvane3-cli: --fill-limit '90\\u00a0%' is not a limit: give a percent of the full "
       "volume, such as 90%, or a volume in gallons\n"},
      {"a zero-width space in a step",
       {"chart", Tank, "--step", "1/\xe2\x80\x8b" "4"},
       2,
       "kelvane3-cli: --step '1/\\u200b4' is not a number: it must be from 0.0625 to 12 in\n"},
      {"a tab in a ticket",
       {"delivery", Tank, "10", "40", "12\t"},
       2,
       "kelvane3-cli: ticket '12\\t' is not a number: it must be from 0 to 274.5 gal\n"},
      {"an escape in a command's name",
       {"\x1b[31mchart"},
       2,
       "kelvane3-cli: '\\e[31mchart' is not a command\n"
       "Try 'kelvane3-cli --help' for more information.\n"},
      {"an escape in a value the parser refuses",
       {"chart", Tank, "--columns", "both\x1b[2J"},
       2,
       "kelvane3-cli: --columns: both\\e[2J not in {both,actual,nominal}\n"
       "Try 'kelvane3-cli chart --help' for more information.\n"},
      {"a 100 KB depth, shortened",
       {"volume", Tank, hundredKilobytes},
       2,
       "kelvane3-cli: depth '" + std::string(200, '4') +
           "\xe2\x80\xa6 (100000 characters)' is not a number: it must be from 0 to 42.5 in\n"},
      {"a 100 KB description, shortened where it is quoted",
       {"volume", hundredKilobytes + "x4x4 (1 gal Round)", "1"},
       1,
       "kelvane3-cli: \"" + std::string(200, '4') + "\xe2\x80\xa6 (100018 characters)\": '" +
           std::string(200, '4') +
           "\xe2\x80\xa6 (100000 characters)' is not a valid floating point value\n"},
      {"100 KB after the parenthesis, shortened where it is quoted",
       {"volume", "4x4x4 (1 gal Round)" + std::string(100000, 'a'), "1"},
       1,
       "kelvane3-cli: \"4x4x4 (1 gal Round)" + std::string(181, 'a') +
           "\xe2\x80\xa6 (100019 characters)\": text after ')' is not read: '" +
           std::string(200, 'a') +
           "\xe2\x80\xa6 (100000 characters)'; options go inside the parentheses, after a "
           "comma\n"},
  });
}

TEST(CliMessages, ValuesOutsideWhatIsStatedAreRefused) {
  const DecimalSeparatorGuard point{'.'};
  // The full volume of the tank (its oval cross-section: a rectangle with a
  // half circle at each end, lying on end), in gallons to the hundredth.
  const double pi = std::acos(-1.0);
  const double h = 42.5, w = 26.5, l = 65;
  // The rectangle is 16 x 26.5 = 424 square inches and the half circles add 551.5, together 975.5.
  // Times 65 in, over 231 cubic inches a gallon, that is 274.504 gal, so a ticket of 274.51 is
  // just past full.
  const double full = ((h - w) * w + pi * w * w / 4) * l / 231;
  std::ostringstream most;
  // A stream at its default settings writes six significant digits and no trailing zero, so 274.50
  // comes out as 274.5.
  most << std::round(full * 100) / 100;
  // A case below writes 274.5 as a literal, so the test stops here if the computed figure differs.
  ASSERT_EQ(most.str(), "274.5");
  // The rows are the height over the step: 100000 x 16 = 1600000 sixteenths, 100000 x 2.54 =
  // 254000 cm, 42.5 x 4 = 170 quarters. A limit of 169 is one row short and refuses the chart; the
  // run after this table allows exactly 170.
  ExpectMessages({
      {"a ticket beyond what the tank holds",
       {"delivery", Tank, "10", "40", "1e308", "--json"},
       2,
       "kelvane3-cli: ticket 1e+308 gal is out of range: it must be from 0 to " + most.str() +
           " gal\n"},
      {"a ticket just over full",
       {"delivery", Tank, "0", "42.5", "274.51"},
       2,
       "kelvane3-cli: ticket 274.51 gal is out of range: it must be from 0 to 274.5 gal\n"},
      {"an empty fill limit",
       {"order", Tank, "10", "--fill-limit", ""},
       2,
       "kelvane3-cli: --fill-limit: it is empty: give a percent of the full volume, such as 90%, "
       "or a volume\nTry 'kelvane3-cli order --help' for more information.\n"},
      {"an empty step",
       {"chart", Tank, "--step", ""},
       2,
       "kelvane3-cli: --step: it is empty: give the rows' step, such as 0.25 or 1/4\n"
       "Try 'kelvane3-cli chart --help' for more information.\n"},
      {"sixteenth-inch rows of a pitched tank 100,000 in high",
       {"chart", "100000x48x48 (3000000 gal Round, pitch 1/4 in/ft, stick 6)", "--step", "1/16",
        "--csv"},
       2,
       "kelvane3-cli: Chart too long to show: 1600000 rows at a step of 1/16\", at most 100000. "
       "Choose a larger --step, or allow more rows with --max-rows N\n"},
      {"whole centimetres of a tank 100,000 in high",
       {"chart", "100000x48x48 (3000000 gal Round)", "--metric", "--csv"},
       2,
       "kelvane3-cli: Chart too long to show: 254000 rows at a step of 1 cm, at most 100000. "
       "Choose a larger --step, or allow more rows with --max-rows N\n"},
      {"a lower limit of rows",
       {"chart", Tank, "--step", "1/4", "--max-rows", "169"},
       2,
       "kelvane3-cli: Chart too long to show: 170 rows at a step of 1/4\", at most 169. "
       "Choose a larger --step, or allow more rows with --max-rows N\n"},
      {"no rows at all",
       {"chart", Tank, "--step", "1/4", "--max-rows", "0"},
       2,
       "kelvane3-cli: --max-rows: Value 0 not in range 1 to 1000000000\n"
       "Try 'kelvane3-cli chart --help' for more information.\n"},
  });

  // Lifted, the limit gives every row: 42.5 in at 1/4 in, 170 rows.
  const CliRun lifted = Cli({"chart", Tank, "--step", "1/4", "--max-rows", "170", "--csv"});
  EXPECT_EQ(lifted.status, 0) << lifted.err;
  // One heading line and 170 rows. The rows begin at the first step, not at depth 0, which would
  // make one more.
  EXPECT_EQ(test::Lines(lifted.out).size(), 171u);
  // The comma ends the figure, so the last row stands at exactly the full height.
  EXPECT_EQ(test::Lines(lifted.out).back().substr(0, 5), "42.5,");
}

// JSON has no inf or nan: a figure that is no number stands as null.
TEST(CliMessages, JsonIsValidWhateverTheFigures) {
  // Three column names, one row of figures and one digits setting for each column, in the same
  // order. The infinity and the nan stand under different settings, 2 and RoundTrip, and both must
  // become null.
  const MachineTable table{{"a", "b", "c"},
                           {{1.5, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}},
                           {GeneralDigits, 2, RoundTrip}};
  std::ostringstream out;
  WriteJson(table, out);
  EXPECT_EQ(out.str(), "[\n {\"a\": 1.5, \"b\": null, \"c\": null}\n]\n");
}

}  // namespace
}  // namespace kelvane
