// SPDX-License-Identifier: MIT
// The tool's order and delivery commands: their outputs in every form, read
// against the library, and what they refuse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tank/description.h"
#include "tank/order.h"
#include "tests/app/cli_run.h"

namespace kelvane {
namespace {

using test::Cli;
using test::CliRun;
using test::Lines;

// Checks the order and delivery commands on one oval tank, and how stick readings are parsed.
// Expected figures come partly from fixed text and partly from calling the library on the same
// tank, so the tool's JSON must carry the library's doubles unrounded. Refusals are held to an
// exit status, an empty standard output and a piece of the message. Fractional sticks are checked
// by comparing whole outputs with those of their decimal twins.
const char* const Oval = "44x27x60 (275 gal Vertical)";

// The numbers of a one-object JSON answer, in key order.
std::vector<double> JsonNumbers(const std::string& json) {
  std::vector<double> numbers;
  // Only a value that starts like a number directly after the key's colon and space matches, so
  // strings, true, false and null are passed over and shift the later positions. The regex is a
  // named local because the iterator keeps pointing to it.
  const std::regex number(R"(": (-?[0-9.e+-]+))");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), number); it != std::sregex_iterator();
       ++it) {
    numbers.push_back(std::strtod((*it)[1].str().c_str(), nullptr));
  }
  return numbers;
}

TEST(CliOrder, AnswersInEveryForm) {
  const TankValues tank = DecodeTank(Oval);
  // The percentage is taken of what the shape holds, 267.94 gal, not of the 275 in its name: 90 %
  // gives 241.14, and less the 119.94 already there at 20 in leaves 121.20 to order.
  const OrderAnswer answer = OrderAt(tank, 275, 20, {FillLimit::Kind::Percent, 90}, false);

  const CliRun text = Cli({"order", Oval, "20", "--fill-limit", "90%"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(Lines(text.out), (std::vector<std::string>{
                                 "stick_in\tvolume_gal\tfill_limit_gal\torder_gal",
                                 "20\t119.94\t241.14\t121.20", "You can order about 121 gal"}));

  const CliRun csv = Cli({"order", Oval, "20", "--fill-limit=90%", "--csv"});
  EXPECT_EQ(csv.out, "stick_in,volume_gal,fill_limit_gal,order_gal\n20,119.94,241.14,121.20\n");

  const CliRun json = Cli({"order", Oval, "20", "--fill-limit", "90%", "--json"});
  EXPECT_EQ(JsonNumbers(json.out),
            (std::vector<double>{20, answer.volume, answer.limit, answer.order}));

  // Without a percent sign the limit is in gallons: 200 - 119.94 = 80.06.
  const CliRun volume = Cli({"order", Oval, "20", "--fill-limit", "200", "--csv"});
  EXPECT_EQ(Lines(volume.out).at(1), "20,119.94,200.00,80.06");
}

TEST(CliDelivery, AnswersInEveryForm) {
  const TankValues tank = DecodeTank(Oval);
  const DeliveryAnswer answer = CheckDelivery(tank, 275, 10, 40, 215, false);

  const CliRun text = Cli({"delivery", Oval, "10", "40", "215"});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::vector<std::string> lines = Lines(text.out);
  // A heading, the figures and the verdict in words. The figures themselves are compared through
  // the JSON form, where no rounding hides a difference.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "before_in\tafter_in\tticket_gal\tchart_gal\tdifference_gal\tdifference_percent\t"
            "stick_error_gal\tagrees");
  EXPECT_EQ(lines[2], DeliveryVerdict(answer, false));

  const CliRun json = Cli({"delivery", Oval, "10", "40", "215", "--json"});
  // The closing 0 is the agrees field, written as a number; as false it would be skipped by
  // JsonNumbers and the list would come out one short.
  EXPECT_EQ(JsonNumbers(json.out),
            (std::vector<double>{10, 40, 215, answer.chart, answer.difference, answer.percent,
                                 answer.stickError, 0}));
  const CliRun agrees = Cli({"delivery", Oval, "10", "40", "204", "--csv"});
  // agrees is the last CSV column, so the row's last character is its value. A ticket of 204 gal
  // for the same two sticks agrees with the chart where 215 does not.
  EXPECT_EQ(Lines(agrees.out).at(1).back(), '1');
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* message;
};

const RefusalCase Refusals[] = {
    {"a stick above the tank", {"order", Oval, "45"}, 2, "out of range: it must be from 0 to 44 in"},
    {"a fill limit above full", {"order", Oval, "20", "--fill-limit", "300"}, 2,
     "fill limit 300 gal is out of range: the tank holds 267.94 gal when full"},
    {"a percent above 100", {"order", Oval, "20", "--fill-limit", "120%"}, 2,
     "must be from 0 to 100 %"},
    {"a fill limit of words", {"order", Oval, "20", "--fill-limit", "most"}, 2,
     "--fill-limit 'most' is not a limit"},
    {"two sticks for order", {"order", Oval, "20", "30"}, 2, ""},
    {"the sticks the wrong way round", {"delivery", Oval, "40", "10", "190"}, 2,
     "the stick after, 10 in, is below the stick before, 40 in"},
    {"no delivery", {"delivery", Oval, "20", "20", "5"}, 2, "show no delivery"},
    {"a ticket of words", {"delivery", Oval, "10", "40", "lots"}, 2, "ticket 'lots' is not a number"},
    {"two numbers for delivery", {"delivery", Oval, "10", "40"}, 2, ""},
    {"a bad description", {"delivery", "44x27x60 (275 gal Vertical, paint)", "10", "40", "200"}, 1,
     "Unknown tank option 'paint'"},
};

TEST(CliOrderAndDelivery, RefuseWhatTheTankDoesNotAllow) {
  for (const auto& c : Refusals) {
    SCOPED_TRACE(c.name);
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// A stick read as a whole number and a fraction gives what its decimal gives;
// a fraction that is not one is refused as any other word.
TEST(CliReadings, TakeAStickAsItIsRead) {
  // Each pair differs only in how the sticks are written, for example 17 3/16 and 17.1875. A mixed
  // reading is one argument with a space inside, not two. These fractions are exact in binary, so
  // even the JSON output can be compared as text.
  const struct {
    std::vector<std::string> read, decimal;
  } cases[] = {
      {{"volume", Oval, "17 3/16"}, {"volume", Oval, "17.1875"}},
      {{"order", Oval, "20 1/2", "--csv"}, {"order", Oval, "20.5", "--csv"}},
      {{"delivery", Oval, "10 1/8", "40 3/4", "215", "--json"},
       {"delivery", Oval, "10.125", "40.75", "215", "--json"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read[2]);
    const CliRun read = Cli(c.read);
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, Cli(c.decimal).out);
  }
  // A zero denominator, a missing one, a second slash and a signed numerator: each must be refused
  // whole, not read as the leading 17 or 1.
  for (const char* bad : {"17 3/0", "17 3/", "1 1/2/3", "17 -3/16"}) {
    const CliRun run = Cli({"volume", Oval, bad});
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.err.find("is not a number"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace kelvane
