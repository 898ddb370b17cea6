// SPDX-License-Identifier: MIT
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "text/chars.h"

#include "tests/support/number_settings_guard.h"

namespace kelvane {
namespace {

// Checks how numbers are written for people: the general form, one fixed decimal, the chart's
// cells and inches as reduced sixteenths. Tables pair a value with its exact text, and two further
// tests read the text back to prove that no digits are lost. The general and one-decimal forms
// take the user's decimal separator, so the tests that expect a point depend on that setting.
struct FormatCase {
  const char* name;
  double value;
  const char* text;
};

// Rounding to fifteen significant digits comes before the choice of form: 999999999999999.9 rounds
// to 1000000000000000 and so is written 1E15. Below 0.00001 the exponent form returns, with no
// plus sign or padding zeros in the exponent.
const FormatCase GeneralCases[] = {
    {"one decimal", 42.5, "42.5"},
    {"whole", 65, "65"},
    {"zero", 0, "0"},
    {"negative", -26.5, "-26.5"},
    {"fifteen digits kept", 123456789012345, "123456789012345"},
    {"fifteen significant digits", 1.0 / 3, "0.333333333333333"},
    {"binary noise rounded away", 0.1 + 0.2, "0.3"},
    {"rounds up into exponent form", 999999999999999.9, "1E15"},
    {"exponent form at 1e15", 1e15, "1E15"},
    {"long mantissa in exponent form", 123456789012345678.0, "1.23456789012346E17"},
    {"smallest fixed", 0.00001, "0.00001"},
    {"just under 0.00001", 0.0000099, "9.9E-6"},
    {"small in exponent form", 1.5e-6, "1.5E-6"},
};

TEST(FloatToStr, WritesTheGeneralForm) {
  for (const auto& c : GeneralCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FloatToStr(c.value), c.text);
  }
}

// The stored binary value decides, not the decimal typed. 42.25 is stored exactly and its half
// goes away from zero, but 0.15 is stored slightly below the half and gives 0.1. Multiplying by
// ten first would round it to 1.5 and lose that difference.
const FormatCase OneDecimalCases[] = {
    {"exact half rounds away", 42.25, "42.3"},
    {"negative exact half rounds away", -42.25, "-42.3"},
    {"quarter rounds away", 0.25, "0.3"},
    {"already one decimal", 42.5, "42.5"},
    {"whole", 65, "65.0"},
    {"0.15 is below the half in binary", 0.15, "0.1"},
    {"0.35 is below the half in binary", 0.35, "0.3"},
    {"0.05 is above the half in binary", 0.05, "0.1"},
    {"small negative shows no minus zero", -0.04, "0.0"},
    {"large", 1e20, "100000000000000000000.0"},
};

TEST(FormatOneDecimal, RoundsTheExactValueHalfAwayFromZero) {
  for (const auto& c : OneDecimalCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatOneDecimal(c.value), c.text);
  }
}

TEST(NumberFormats, UseTheUserSeparator) {
  DecimalSeparatorGuard comma(',');
  EXPECT_EQ(FloatToStr(42.5), "42,5");
  EXPECT_EQ(FloatToStr(1.5e-6), "1,5E-6");
  EXPECT_EQ(FormatOneDecimal(42.25), "42,3");
  EXPECT_EQ(FormatOneDecimal(1e20), "100000000000000000000,0");
}

// Gallons are right-aligned in four places, sign included, with one blank after; longer numbers
// widen the cell and are not cut. Depths are not padded.
TEST(ChartCells, HaveTheirFixedFormats) {
  EXPECT_EQ(FormatDepthCell(1), "1\"");
  EXPECT_EQ(FormatDepthCell(12), "12\"");
  EXPECT_EQ(FormatGallonCell(0), "   0 ");
  EXPECT_EQ(FormatGallonCell(2), "   2 ");
  EXPECT_EQ(FormatGallonCell(275), " 275 ");
  EXPECT_EQ(FormatGallonCell(1000), "1000 ");
  EXPECT_EQ(FormatGallonCell(123456), "123456 ");
  EXPECT_EQ(FormatGallonCell(-5), "  -5 ");
}

// The value is rounded to whole sixteenths, halves to the even one: 3/32 is 1.5 sixteenths, which
// becomes 2 and reduces to 1/8. 12.99 is 207.84 sixteenths, so 208 carries into 13.
const FormatCase FractionCases[] = {
    {"eighths reduce", 12.375, "12 3/8\""},
    {"a sixteenth alone", 0.0625, "1/16\""},
    {"half", 12.5, "12 1/2\""},
    {"quarters reduce", 0.75, "3/4\""},
    {"odd sixteenths stay", 3.9375, "3 15/16\""},
    {"whole inches as today", 12, "12\""},
    {"zero", 0, "0\""},
    {"nearest sixteenth", 12.37, "12 3/8\""},
    {"half a sixteenth to the even one", 1.0 / 32, "0\""},
    {"three halves of a sixteenth to the even one", 3.0 / 32, "1/8\""},
    {"rounds up into the next inch", 12.99, "13\""},
    {"negative", -1.5, "-1 1/2\""},
    {"under a sixteenth negative is zero", -0.01, "0\""},
};

TEST(FormatInchFraction, WritesReducedSixteenths) {
  for (const auto& c : FractionCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatInchFraction(c.value), c.text);
  }
}

// Read back, every sixteenth over a few feet is the depth itself, written in
// lowest terms.
TEST(FormatInchFraction, ReadsBackAsTheSixteenthInLowestTerms) {
  for (int k = 0; k <= 16 * 48; ++k) {
    SCOPED_TRACE(k);
    const std::string text = FormatInchFraction(k / 16.0);
    ASSERT_EQ(text.back(), '"');
    // These defaults let the closing sum work for whole inches too, where no fraction is read.
    long whole = 0, numerator = 0, denominator = 1;
    const std::string body = text.substr(0, text.size() - 1);
    const std::size_t slash = body.find('/');
    if (slash == std::string::npos) {
      whole = std::stol(body);
    } else {
      const std::size_t blank = body.find(' ');
      if (blank != std::string::npos) whole = std::stol(body.substr(0, blank));
      // The second argument is a length, not an end position; stol stops at the slash anyway.
      numerator = std::stol(body.substr(blank == std::string::npos ? 0 : blank + 1, slash));
      denominator = std::stol(body.substr(slash + 1));
      EXPECT_GT(numerator, 0);
      EXPECT_LT(numerator, denominator);
      // An odd numerator is enough, since a denominator that divides 16 is a power of two.
      EXPECT_EQ(numerator % 2, 1) << "not in lowest terms";
      EXPECT_EQ(16 % denominator, 0);
    }
    // For 12 3/8 this is 12 * 16 + 3 * 2 = 198, the k it was written from.
    EXPECT_EQ(whole * 16 + numerator * (16 / denominator), k);
  }
}

// The largest magnitudes keep every digit: the one-decimal form and the
// shortest form read back as the value itself.
TEST(NumberFormats, ReadBackAtTheLargestMagnitudes) {
  for (double value : {1e15, 1e32, 1e300, DBL_MAX, -DBL_MAX}) {
    SCOPED_TRACE(value);
    const std::string fixed = FormatOneDecimal(value);
    EXPECT_EQ(std::strtod(fixed.c_str(), nullptr), value) << fixed;
    // These values are all whole numbers, so the one decimal must be zero.
    EXPECT_TRUE(fixed.ends_with(".0")) << fixed;
    const std::string shortest = ToChars(value);
    EXPECT_EQ(std::strtod(shortest.c_str(), nullptr), value) << shortest;
  }
}

}  // namespace
}  // namespace kelvane
