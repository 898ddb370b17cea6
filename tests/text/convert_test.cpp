// SPDX-License-Identifier: MIT
#include "text/convert.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/number_settings_guard.h"
#include "text/error.h"

namespace kelvane {
namespace {

// Checks how typed text becomes numbers: the strict StrToFloat and StrToInt, which throw
// ConvertError quoting the text, the Trim helper, and TextToFloatDef, which returns a given
// default instead of throwing. Tables of accepted and rejected texts drive the strict converters.
// The decimal separator is a shared setting, so the tests that need a comma put a guard in place
// before they convert.
struct FloatCase {
  const char* name;
  const char* text;
  double value;
};

// The values are compared exactly. Too small a number becomes 0, even when its exponent has more
// digits than an int holds, while 1e400 in the rejected table is an error.
const FloatCase AcceptedFloats[] = {
    {"plain", "42.5", 42.5},
    {"whole", "65", 65},
    {"blanks both sides", "  42.5  ", 42.5},
    {"plus sign", "+7", 7},
    {"minus with exponent", "-1.5e3", -1500},
    {"capital exponent with sign", "2.5E+2", 250},
    {"fraction without whole part", ".5", 0.5},
    {"point without fraction", "5.", 5},
    {"tiny but representable", "1E-50", 1e-50},
    {"below double range is zero", "1e-400", 0},
    {"huge exponent digits below range", "1e-99999999999999", 0},
};

TEST(StrToFloat, AcceptsTheNumberForms) {
  for (const auto& c : AcceptedFloats) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StrToFloat(c.text), c.value);
  }
}

// Blanks around a number are accepted but tabs and line ends are not. "1,5" fails only while the
// point is the separator.
const char* const RejectedFloats[] = {
    "", "   ", "44X23", "4 2", "1.2.3", "1e", "e5", "1e+", "-", "+.", ".", "inf", "nan",
    "0x10", "1e400", "1,5", "\t5", "5\n", "1e5.5", "--1", "1_000",
};

TEST(StrToFloat, RejectsWithTheTextInTheMessage) {
  for (const char* text : RejectedFloats) {
    SCOPED_TRACE(text);
    try {
      StrToFloat(text);
      // Without this a call that returns normally would pass the test unnoticed.
      ADD_FAILURE() << "converted";
    } catch (const ConvertError& error) {
      EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid floating point value");
    }
  }
}

TEST(StrToFloat, UsesTheUserSeparator) {
  DecimalSeparatorGuard comma(',');
  EXPECT_EQ(StrToFloat("42,5"), 42.5);
  EXPECT_THROW(StrToFloat("42.5"), ConvertError);
  // UserAndPoint accepts the point besides the user's comma; the default, one line up, refuses it.
  EXPECT_EQ(StrToFloat("42.5", Separators::UserAndPoint), 42.5);
  EXPECT_EQ(StrToFloat("42,5", Separators::UserAndPoint), 42.5);
  // Still at most one separator, whichever it is.
  EXPECT_THROW(StrToFloat("4.2,5", Separators::UserAndPoint), ConvertError);
  EXPECT_THROW(StrToFloat("4,2,5", Separators::UserAndPoint), ConvertError);
}

struct IntCase {
  const char* text;
  bool ok;
  int value;
};

// Blanks may lead but not trail, unlike in StrToFloat. The lowest int is written as -2147483647 -
// 1 because 2147483648 by itself does not fit an int.
const IntCase IntCases[] = {
    {"275", true, 275},          {"   275", true, 275},        {"+5", true, 5},
    {"-275", true, -275},        {"2147483647", true, 2147483647},
    {"-2147483648", true, -2147483647 - 1},
    {"275 ", false, 0},          {"27.5", false, 0},           {"", false, 0},
    {" ", false, 0},             {"+", false, 0},              {"2147483648", false, 0},
    {"-2147483649", false, 0},   {"99999999999999999999", false, 0},
    {"5 g", false, 0},           {"0x1F", false, 0},           {"\t5", false, 0},
};

TEST(StrToInt, ConvertsOnlyWholeNumbersInRange) {
  for (const auto& c : IntCases) {
    SCOPED_TRACE(c.text);
    if (c.ok) {
      EXPECT_EQ(StrToInt(c.text), c.value);
      continue;
    }
    try {
      StrToInt(c.text);
      ADD_FAILURE() << "converted";
    } catch (const ConvertError& error) {
      EXPECT_EQ(error.what(), "'" + std::string(c.text) + "' is not a valid integer value");
    }
  }
}

TEST(Trim, RemovesBlanksAndControlCharactersOnly) {
  // The blank after \x01 also ends the escape, which would otherwise take in the digits of 275.
  EXPECT_EQ(Trim(" \t\x01 275 gal \r\n"), "275 gal");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("a b"), "a b");
}

TEST(TextToFloatDef, FallsBackInsteadOfThrowing) {
  // The tab and line end that StrToFloat refuses are accepted here around the number.
  EXPECT_EQ(TextToFloatDef(" \t42.5\r\n", 0), 42.5);
  EXPECT_EQ(TextToFloatDef("abc", -1), -1);
  EXPECT_EQ(TextToFloatDef("", 3), 3);
  EXPECT_EQ(TextToFloatDef("1e400", 0), 0);
  EXPECT_EQ(TextToFloatDef("1E-50", 0), 1e-50);
  // Must follow the cases written with a point, which would fall back under a comma.
  DecimalSeparatorGuard comma(',');
  EXPECT_EQ(TextToFloatDef("42,5", 0), 42.5);
  EXPECT_EQ(TextToFloatDef("42.5", 0), 0) << "the dialog keeps the user's separator";
}

}  // namespace
}  // namespace kelvane
