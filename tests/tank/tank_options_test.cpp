// SPDX-License-Identifier: MIT
#include "tank/tank_options.h"

#include <gtest/gtest.h>

#include <string>

#include "tank/description.h"
#include "tank/shape.h"
#include "text/error.h"

namespace kelvane {
namespace {

// Checks how the text in a tank description's parentheses becomes a shape and a set of options,
// and how both are written out again. ShapeOf and ParseTankOptions read that inner text alone,
// while DecodeTank takes the whole description and also refuses options that do not fit the tank's
// shape or dimensions. OptionTexts and EncodeTank go the other way, and their output is fed back
// to the readers to show that nothing changes on the round trip. Most tests walk a table of cases
// and name the current one in a trace.
struct ShapeCase {
  const char* name;
  const char* paren;
  TankShape shape;
};

// Letters beat words wherever they stand: 'Upright Vertical' is a vertical oval, and 'Upright Red'
// is round through the R of Red. A word counts only when whole and with its capital, so 'Boxes'
// and 'box' both give NoShape, while a comma straight after 'Box' does no harm.
const ShapeCase ShapeCases[] = {
    {"upright by its word", "450 gal Upright", UprightTank},
    {"box by its word", "375 gal Box", BoxTank},
    {"a shape letter wins over a word", "450 gal Upright Vertical", VerticalOval},
    {"Round with heads keeps R", "1000 gal Round, f&d heads", RoundTank},
    {"option words add no letter", "275 gal Vertical, pitch 1/4 in/ft, stick 6", VerticalOval},
    {"a word inside another is no word", "375 gal Boxes", NoShape},
    {"the word before a comma", "375 gal Box, pitch 1 in/ft, stick 0", BoxTank},
    {"lower case is no word", "375 gal box", NoShape},
    {"R inside Upright's text", "450 gal Upright Red", RoundTank},
};

TEST(ShapeOf, FindsLettersFirstThenWords) {
  for (const auto& c : ShapeCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShapeOf(c.paren), c.shape);
  }
}

TEST(Shapes, StandInCodeOrderWithWhatEncodeWritesFoundAgain) {
  for (const ShapeType& shape : Shapes()) {
    SCOPED_TRACE(shape.code);
    // Comparing addresses requires the lookup to return the list's own entry; an equal copy would
    // fail.
    EXPECT_EQ(&ShapeByCode(shape.code), &shape);
    // A shape without a word is left out of the reading back below.
    if (shape.word == nullptr) continue;
    // The closing text is put after a capacity, as in a description, and must lead back to the
    // same code.
    const std::string paren = "100 gal " + std::string(shape.closing);
    EXPECT_EQ(ShapeOf(paren), shape.code);
    // Adding options must not change the shape that is found.
    EXPECT_EQ(ShapeOf(paren + ", pitch 1/4 in/ft, stick 3"), shape.code);
  }
  // Codes below and above the list both give the NoShape entry, so a caller still gets a valid
  // reference.
  EXPECT_EQ(ShapeByCode(-1).code, NoShape);
  EXPECT_EQ(ShapeByCode(99).code, NoShape);
}

// The options stand in the order head kind, head inches, pitch, stick. Empty braces mark a pitch
// or stick that the text does not give.
struct OptionsCase {
  const char* name;
  const char* paren;
  TankOptions options;
};

// Spaces around a comma may be missing or doubled, pitch and stick may come in either order, and
// the units may be left out. Fractions are worked out, so 1/8 becomes 0.125. Heads that take no
// number expect 0 inches.
const OptionsCase OptionsCases[] = {
    {"no comma, no options", "275 gal Vertical", {}},
    {"hemi", "1000 gal Round, hemi heads", {HeadKind::Hemispherical, 0, {}, {}}},
    {"2:1", "1000 gal Round,2:1 heads", {HeadKind::Ellipsoidal, 0, {}, {}}},
    {"f&d", "1000 gal Round ,  f&d heads ", {HeadKind::Torispherical, 0, {}, {}}},
    {"cone with inches", "1000 gal Round, cone heads 12 in", {HeadKind::Conical, 12, {}, {}}},
    {"dish as a decimal", "1000 gal Round, dish heads 7.5", {HeadKind::Dished, 7.5, {}, {}}},
    {"pitch as a fraction", "275 gal Vertical, pitch 1/4 in/ft, stick 6",
     {HeadKind::Flat, 0, 0.25, 6}},
    {"pitch without its unit", "275 gal Vertical, stick 0, pitch 0.5", {HeadKind::Flat, 0, 0.5, 0}},
    {"pitch 0 and 3 are allowed", "275 gal Vertical, pitch 3 in/ft, stick 60",
     {HeadKind::Flat, 0, 3, 60}},
    {"heads and pitch", "1000 gal Round, 2:1 heads, pitch 1/8 in/ft, stick 120 in",
     {HeadKind::Ellipsoidal, 0, 0.125, 120}},
};

TEST(ParseTankOptions, ReadsEveryOption) {
  for (const auto& c : OptionsCases) {
    SCOPED_TRACE(c.name);
    // Exact comparison works because values such as 0.125, 0.25 and 7.5 have exact binary forms.
    EXPECT_EQ(ParseTankOptions(c.paren), c.options);
  }
}

TEST(OptionTexts, AreReadBackAsTheSameOptions) {
  for (const auto& c : OptionsCases) {
    SCOPED_TRACE(c.name);
    // Round is the one shape here that accepts both heads and a pitch, so a single prefix serves
    // each case whatever shape it was first written with.
    std::string paren = "100 gal Round";
    // With no options the loop adds nothing, and the text is read without a comma.
    for (const std::string& text : OptionTexts(c.options)) paren += ", " + text;
    EXPECT_EQ(ParseTankOptions(paren), c.options) << paren;
  }
  // Fixes the written form itself, which the round trip cannot do: heads, then pitch, then stick,
  // with decimals in place of fractions and a unit only on the pitch.
  EXPECT_EQ(OptionTexts({HeadKind::Conical, 12.25, 0.25, 6}),
            (std::vector<std::string>{"cone heads 12.25", "pitch 0.25 in/ft", "stick 6"}));
}

struct RefusalCase {
  const char* name;
  const char* description;
  // Only a part of the error text that must appear, so a row may leave out the beginning or the
  // end.
  const char* message;
};

// Errors quote the option as typed, without its outer spaces. Some limits come from the tank's own
// size: a diameter of 48 allows a dish up to 24 deep, so 24.5 is refused, and a length of 60
// refuses a stick at 61. A trailing comma counts as an empty option and is refused too.
const RefusalCase Refusals[] = {
    {"unknown word", "44x27x60 (275 gal Vertical, painted)",
     "Unknown tank option 'painted': the options are hemi heads, 2:1 heads, f&d heads, cone heads "
     "A, dish heads A, pitch P in/ft and stick X"},
    {"an empty option", "44x27x60 (275 gal Vertical,)", "Unknown tank option ''"},
    {"heads without the word heads", "48x48x120 (1000 gal Round, hemi)", "Unknown tank option 'hemi'"},
    {"capitalised option word", "48x48x120 (1000 gal Round, Hemi heads)",
     "Unknown tank option 'Hemi heads'"},
    {"cone without its length", "48x48x120 (1000 gal Round, cone heads)",
     "Tank option 'cone heads': needs a number of inches above 0 after 'heads'"},
    {"cone of no length", "48x48x120 (1000 gal Round, cone heads 0)",
     "Tank option 'cone heads 0': needs a number of inches above 0 after 'heads'"},
    {"dish with a comma number", "48x48x120 (1000 gal Round, dish heads 1/0)",
     "Tank option 'dish heads 1/0': needs a number of inches above 0 after 'heads'"},
    {"hemi with a number", "48x48x120 (1000 gal Round, hemi heads 3)",
     "Tank option 'hemi heads 3': takes no number"},
    {"heads twice", "48x48x120 (1000 gal Round, hemi heads, 2:1 heads)",
     "Tank option '2:1 heads': the heads are given twice"},
    {"pitch not a number", "44x27x60 (275 gal Vertical, pitch steep, stick 3)",
     "Tank option 'pitch steep': needs a number of inches per foot from 0 to 3"},
    {"pitch too steep", "44x27x60 (275 gal Vertical, pitch 3.5 in/ft, stick 3)",
     "Tank option 'pitch 3.5 in/ft': the pitch must be from 0 to 3 in/ft"},
    {"pitch below level", "44x27x60 (275 gal Vertical, pitch -1/4 in/ft, stick 3)",
     "the pitch must be from 0 to 3 in/ft"},
    {"stick without a number", "44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick)",
     "Tank option 'stick': needs a number of inches along the length"},
    {"heads on a vertical oval", "44x27x60 (275 gal Vertical, hemi heads)",
     "Tank option 'hemi heads': heads are only for a Round tank"},
    {"heads on a box", "30x40x72 (375 gal Box, 2:1 heads)", "heads are only for a Round tank"},
    {"heads on a round tank of two diameters", "40x48x72 (500 gal Round, f&d heads)",
     "Tank option 'f&d heads': heads need a Round tank whose height and width are equal, its "
     "diameter"},
    {"a dish deeper than half the diameter", "48x48x120 (1000 gal Round, dish heads 24.5)",
     "Tank option 'dish heads 24.5': a dish must be from above 0 to 24 inches deep (half the "
     "diameter)"},
    {"a pitch without a stick", "44x27x60 (275 gal Vertical, pitch 1/4 in/ft)",
     "Tank option 'pitch 1/4 in/ft' needs a stick"},
    {"a stick beyond the length", "44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick 61)",
     "Tank option 'stick 61': the stick must stand from 0 to 60 inches along the length"},
    {"a stick before the end", "44x27x60 (275 gal Vertical, pitch 1/4 in/ft, stick -1 in)",
     "Tank option 'stick -1 in': the stick must stand from 0 to 60 inches"},
    {"heads as written", "40x48x72 (500 gal Round,  cone heads 1/2 in )",
     "Tank option 'cone heads 1/2 in': heads need a Round tank"},
    {"a pitch on an upright tank", "60x48x48 (450 gal Upright, pitch 1/4 in/ft, stick 0)",
     "Tank option 'pitch 1/4 in/ft': an Upright tank stands on its end and takes no pitch"},
    {"an upright tank of two diameters", "60x48x50 (450 gal Upright)",
     "An Upright tank's width and length are its diameter and must be equal: 48 and 50"},
};

TEST(DecodeTank, RefusesOptionsThatDoNotFitNamingThem) {
  for (const auto& c : Refusals) {
    SCOPED_TRACE(c.name);
    try {
      DecodeTank(c.description);
      // Reached only when nothing was thrown. It records a failure without throwing, so the
      // remaining cases still run.
      ADD_FAILURE() << "decoded " << c.description;
    } catch (const Error& error) {
      // Searches for the fragment instead of comparing whole texts, and prints the full message
      // when it is not found.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

TEST(DecodeTank, KeepsEveryTextWithoutAComma) {
  // A round tank whose height and width differ is charted as the oval it is,
  // as it always was; without options nothing about it is refused.
  const TankValues tank = DecodeTank("40x48x72 (500 gal Round)");
  // The same 40x48x72 tank is refused once heads are added, as the table above shows; without them
  // it keeps the Round code despite its unequal sides.
  EXPECT_EQ(tank.shape, RoundTank);
  EXPECT_EQ(tank.options, TankOptions{});
}

TEST(EncodeTank, WritesTheOptionsBeforeTheClosingParenthesis) {
  // The arguments are texts in the order height, width, length, capacity. The spaces before the
  // shape's word are part of the expected result, three before Round and two before Upright and
  // Box. Each option follows after a comma and a space.
  EXPECT_EQ(EncodeTank("48", "48", "120", "1000", RoundTank, {"2:1 heads"}),
            "48x48x120(1000 gal   Round, 2:1 heads)");
  // Leaving out the options argument closes the parenthesis straight after the shape.
  EXPECT_EQ(EncodeTank("60", "48", "48", "450", UprightTank), "60x48x48(450 gal  Upright)");
  EXPECT_EQ(EncodeTank("30", "40", "72", "375", BoxTank, {"pitch 1/4 in/ft", "stick 6"}),
            "30x40x72(375 gal  Box, pitch 1/4 in/ft, stick 6)");
  // The encoded text has no space before its parenthesis and extra ones inside, and DecodeTank
  // must accept both. The pitch written as 1/4 comes back as 0.25.
  const TankValues tank = DecodeTank(EncodeTank("30", "40", "72", "375", BoxTank,
                                                {"pitch 1/4 in/ft", "stick 6"}));
  EXPECT_EQ(tank.shape, BoxTank);
  EXPECT_EQ(tank.options, (TankOptions{HeadKind::Flat, 0, 0.25, 6}));
}

}  // namespace
}  // namespace kelvane
