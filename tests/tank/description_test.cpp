// SPDX-License-Identifier: MIT
#include "tank/description.h"

#include <gtest/gtest.h>

#include "tank/presets.h"
#include "tests/support/number_settings_guard.h"
#include "text/error.h"

namespace kelvane {
namespace {

// The expected parts of one description. The sizes are compared exactly, without a tolerance, and
// paren is the text between the parentheses with its blanks kept.
struct DecodeCase {
  const char* name;
  const char* text;
  double h, w, l;
  const char* paren;
  TankShape shape;
};

// The shape comes from a case-sensitive search in the parenthesised text, tried in the order
// Vertical, Flat, Round, wherever the words stand. Without a closing parenthesis that text is
// empty, so no shape is found, yet the three sizes still decode.
const DecodeCase DecodeCases[] = {
    {"preset with blank before paren", "42.5x26.5x65 (275 gal Vertical)", 42.5, 26.5, 65,
     "275 gal Vertical", VerticalOval},
    {"flat preset", "27x44x60 (275 gal Flat)", 27, 44, 60, "275 gal Flat", FlatOval},
    {"round preset", "48x48x130 (1000 gal Round)", 48, 48, 130, "1000 gal Round", RoundTank},
    {"composed form, no blank", "43.0x26.0x65.0(275 gal  Vertical)", 43, 26, 65,
     "275 gal  Vertical", VerticalOval},
    {"no closing paren gives empty text", "44x23x72 (275 gal Vertical", 44, 23, 72, "", NoShape},
    {"lower-case shape word", "44x23x72 (275 gal vertical)", 44, 23, 72, "275 gal vertical",
     NoShape},
    {"V wins over the others", "44x23x72 (275 gal Flat Vertical)", 44, 23, 72,
     "275 gal Flat Vertical", VerticalOval},
    {"F before R", "44x23x72 (275 gal Round Flat)", 44, 23, 72, "275 gal Round Flat", FlatOval},
    {"anything after the paren ignored", "44x23x72 (275 gal Round) x(junk)", 44, 23, 72,
     "275 gal Round", RoundTank},
    {"exponent and sign", "4.4E1x+23x7.2e1 (275 gal Vertical)", 44, 23, 72, "275 gal Vertical",
     VerticalOval},
};

TEST(DecodeTank, SplitsDescriptions) {
  for (const auto& c : DecodeCases) {
    SCOPED_TRACE(c.name);
    const TankValues v = DecodeTank(c.text);
    EXPECT_EQ(v.height, c.h);
    EXPECT_EQ(v.width, c.w);
    EXPECT_EQ(v.length, c.l);
    EXPECT_EQ(v.paren, c.paren);
    EXPECT_EQ(v.shape, c.shape);
  }
}

// Shared by the DecodeTank and NominalCapacity failure tables; the message must match in full,
// including the quoted text.
struct FailCase {
  const char* name;
  const char* text;
  const char* message;
};

// Sizes are converted in the order height, width, length, and the first failure is the one
// reported. A missing separator leaves an empty part, hence the '' messages. A blank after the
// length is accepted in the presets, but one inside it fails, and the message then quotes the
// trailing blank too.
const FailCase DecodeFailures[] = {
    {"capital X does not separate", "44X23x72 (275 gal Vertical)",
     "'44X23' is not a valid floating point value"},
    {"no parentheses: empty length", "44x23x72 275 gal Vertical",
     "'' is not a valid floating point value"},
    {"no x at all: empty height", "44 (275 gal Vertical)", "'' is not a valid floating point value"},
    {"one x: empty width", "44x23 (275 gal Vertical)", "'' is not a valid floating point value"},
    {"empty description", "", "'' is not a valid floating point value"},
    {"height first", "abcxdefx72 (275 gal Vertical)", "'abc' is not a valid floating point value"},
    {"then width", "44xdefx72 (275 gal Vertical)", "'def' is not a valid floating point value"},
    {"length keeps its blanks", "44x23x7 2 (275 gal Vertical)",
     "'7 2 ' is not a valid floating point value"},
};

TEST(DecodeTank, NamesTheFirstTextThatFails) {
  for (const auto& c : DecodeFailures) {
    SCOPED_TRACE(c.name);
    try {
      DecodeTank(c.text);
      // Reached only if nothing was thrown; without it a text that decodes would pass unnoticed.
      ADD_FAILURE() << "decoded";
    } catch (const ConvertError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// With a comma as the user's separator, both 42.5 and 42,5 are read as the same number. A number
// holding both marks, such as 4.2,5, is refused.
TEST(DecodeTank, ReadsThePresetsUnderACommaLocale) {
  DecimalSeparatorGuard comma(',');
  for (const char* preset : PresetTanks) {
    SCOPED_TRACE(preset);
    EXPECT_NO_THROW(DecodeTank(preset));
  }
  EXPECT_EQ(DecodeTank("42.5x26.5x65 (275 gal Vertical)").height, 42.5);
  EXPECT_EQ(DecodeTank("42,5x26,5x65 (275 gal Vertical)").width, 26.5);
  EXPECT_THROW(DecodeTank("4.2,5x26x65 (275 gal Vertical)"), ConvertError);
}

struct NominalCase {
  const char* paren;
  int gallons;
};

// Leading blanks and tabs are skipped and the number ends at the next blank or tab, or at the end
// of the text. Its length isn't fixed: one digit and five digits both work.
const NominalCase NominalCases[] = {
    {"275 gal Vertical", 275}, {"1000 gal Round", 1000}, {"50 gal Flat", 50},
    {"5 gal Flat", 5},         {"12000 gal Round", 12000}, {"275 gal  Vertical", 275},
    {"  275 gal", 275},        {"\t275\tgal", 275},        {"275", 275},
};

TEST(NominalCapacity, ReadsTheWholeLeadingNumber) {
  for (const auto& c : NominalCases) {
    SCOPED_TRACE(c.paren);
    EXPECT_EQ(NominalCapacity(c.paren), c.gallons);
  }
}

// The whole first word must be an integer, so digits followed by letters or a decimal point fail
// and the word is quoted. 99999999999 is all digits but exceeds the 32-bit maximum of 2147483647.
const FailCase NominalFailures[] = {
    {"empty text", "", "'' is not a valid integer value"},
    {"blank text", "   ", "'' is not a valid integer value"},
    {"word first", "gal 275", "'gal' is not a valid integer value"},
    {"letters glued to the number", "275gal Vertical", "'275gal' is not a valid integer value"},
    {"decimal capacity", "27.5 gal Flat", "'27.5' is not a valid integer value"},
    {"beyond 32 bits", "99999999999 gal Round", "'99999999999' is not a valid integer value"},
};

TEST(NominalCapacity, NamesTheFirstWordWhenItIsNoNumber) {
  for (const auto& c : NominalFailures) {
    SCOPED_TRACE(c.name);
    try {
      NominalCapacity(c.text);
      ADD_FAILURE() << "converted";
    } catch (const ConvertError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // The text form gives the first word without its leading blanks, before any conversion to a
  // number.
  EXPECT_EQ(NominalCapacityText("  1000 gal Round"), "1000");
}

// The texts are joined unchecked and untrimmed, so the blanks in " 1 " and " 4" survive. Vertical
// and Flat follow two blanks, Round three. NoShape and an unknown shape such as 7 end after "gal "
// with no closing parenthesis.
TEST(EncodeTank, JoinsTheTextsAsTyped) {
  EXPECT_EQ(EncodeTank("43.0", "26.0", "65.0", "275", VerticalOval),
            "43.0x26.0x65.0(275 gal  Vertical)");
  EXPECT_EQ(EncodeTank("27", "44", "60", "275", FlatOval), "27x44x60(275 gal  Flat)");
  EXPECT_EQ(EncodeTank("48", "48", "65", "500", RoundTank), "48x48x65(500 gal   Round)");
  EXPECT_EQ(EncodeTank(" 1 ", "2", "3", " 4", NoShape), " 1 x2x3( 4 gal ");
  EXPECT_EQ(EncodeTank("1", "2", "3", "4", 7), "1x2x3(4 gal ");
}

// The composed form has no blank before the parenthesis and extra ones before the shape word.
// Decoding keeps those blanks in paren, and the capacity still reads as 275 because only the first
// word counts.
TEST(EncodeTank, ComposesWhatDecodeReadsBack) {
  const TankValues v = DecodeTank(EncodeTank("43.0", "26.0", "65.0", "275", VerticalOval));
  EXPECT_EQ(v.height, 43);
  EXPECT_EQ(v.width, 26);
  EXPECT_EQ(v.length, 65);
  EXPECT_EQ(v.paren, "275 gal  Vertical");
  EXPECT_EQ(v.shape, VerticalOval);
  EXPECT_EQ(NominalCapacity(v.paren), 275);
  EXPECT_EQ(DecodeTank(EncodeTank("48", "48", "65", "500", RoundTank)).shape, RoundTank);
}

}  // namespace
}  // namespace kelvane
