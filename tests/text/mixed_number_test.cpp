// SPDX-License-Identifier: MIT
#include "text/mixed_number.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/number_settings_guard.h"

namespace kelvane {
namespace {

// Checks the reader of measurements typed as a decimal, a fraction, or a whole number and a
// fraction. Each row sets its own decimal separator before MixedNumber runs, and an empty optional
// marks text that must be refused.
struct MixedCase {
  const char* name;
  char separator;
  const char* text;
  std::optional<double> value;
};

// 17 3/16 is 17 + 0.1875 = 17.1875. After a whole number the fraction must be below one, so 17
// 16/16 is refused though 19/16 alone is accepted. A minus sign is accepted on a decimal but not
// on a fraction.
const MixedCase MixedCases[] = {
    {"whole, blank, fraction", '.', "17 3/16", 17.1875},
    {"decimal", '.', "17.19", 17.19},
    {"fraction alone", '.', "3/8", 0.375},
    {"blanks around and between", '.', "  17   3/16 ", 17.1875},
    {"improper fraction alone", '.', "19/16", 1.1875},
    {"zero numerator", '.', "17 0/16", 17},
    {"negative decimal is a number", '.', "-1", -1},
    {"user's comma", ',', "17,19", 17.19},
    {"point under a comma locale", ',', "17.19", std::nullopt},
    {"denominator zero", '.', "17 3/0", std::nullopt},
    {"fraction without denominator", '.', "1/", std::nullopt},
    {"fraction without numerator", '.', "/4", std::nullopt},
    {"words", '.', "abc", std::nullopt},
    {"empty", '.', "", std::nullopt},
    {"fraction of one or more after a whole", '.', "17 16/16", std::nullopt},
    {"signed fraction", '.', "-3/8", std::nullopt},
    {"decimal numerator", '.', "1.5/2", std::nullopt},
    {"two slashes", '.', "1/2/3", std::nullopt},
    {"decimal whole before a fraction", '.', "17.5 1/2", std::nullopt},
    {"whole without fraction after blank", '.', "17 3", std::nullopt},
};

TEST(MixedNumber, ReadsStickAndTicketNumbers) {
  for (const auto& c : MixedCases) {
    SCOPED_TRACE(c.name);
    DecimalSeparatorGuard separator{c.separator};
    const std::optional<double> value = MixedNumber(c.text);
    // Stops the test on a mismatch, so both optionals hold a value when they are read below.
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text;
    if (value) {
      EXPECT_DOUBLE_EQ(*value, *c.value);
    }
  }
}

}  // namespace
}  // namespace kelvane
