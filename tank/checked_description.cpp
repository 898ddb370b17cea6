// SPDX-License-Identifier: MIT
#include "tank/checked_description.h"

#include <string>
#include <vector>

#include "tank/description.h"
#include "tank/shape.h"
#include "text/chars.h"
#include "text/convert.h"
#include "text/error.h"
#include "text/shown_text.h"

namespace kelvane {

namespace {

// Decodes a description, then turns away tanks that decode but break a further rule.
// CheckedDescription lets DecodeTank parse first, so errors from there come before any raised
// here. It then looks at the text after the parenthesis, the shape words, the three dimensions and
// the nominal capacity, in that order. The first that fails throws through Refuse, which does not
// return, so a tank comes back only when all have passed.
std::string Number(double value) { return ToChars(value, std::chars_format::general, 15); }

// The description and the pieces of it a message quotes are shown with
// their non-printing characters escaped and, when long, shortened.
[[noreturn]] void Refuse(std::string_view description, const std::string& why) {
  throw Error("\"" + ShownText(description) + "\": " + why);
}

// What follows the first ')' (DecodeTank reads nothing beyond it), trimmed;
// empty when nothing but blanks does or there is no ')'.
std::string_view TextAfterParen(std::string_view description) {
  const std::size_t close = description.find(')');
  if (close == std::string_view::npos) return {};
  return Trim(description.substr(close + 1));
}

void CheckDimension(std::string_view description, const char* name, double inches) {
  // Both limits pass; a NaN fails both comparisons and so is refused.
  if (inches >= MinTankInches && inches <= MaxTankInches) return;
  Refuse(description, std::string("the ") + name + " " + Number(inches) +
                          " in is out of range: it must be from " + Number(MinTankInches) +
                          " to " + Number(MaxTankInches) + " in");
}

}  // namespace

DescribedTank CheckedDescription(std::string_view description) {
  DescribedTank tank{DecodeTank(description), 0};
  const std::string_view after = TextAfterParen(description);
  if (!after.empty()) {
    Refuse(description, "text after ')' is not read: '" + ShownText(after) +
                            "'; options go inside the parentheses, after a comma");
  }
  const TankValues& v = tank.values;
  // Words are compared only when the decoded shape has no letter, so a tank with a lettered shape
  // is not refused for its words.
  if (v.shape != NoShape && ShapeByCode(v.shape).letter == 0) {
    std::vector<std::string> words;
    for (const ShapeType& shape : Shapes()) {
      if (shape.letter == 0 && shape.word != nullptr && NamesShapeWord(v.paren, shape.word)) {
        words.emplace_back(shape.word);
      }
    }
    if (words.size() > 1) {
      Refuse(description, "'" + ShownText(v.paren) + "' names both " + words[0] + " and " + words[1] +
                              ": give one shape word");
    }
  }
  CheckDimension(description, "height", v.height);
  CheckDimension(description, "width", v.width);
  CheckDimension(description, "length", v.length);
  // Read last, so a dimension out of range is reported before a capacity word that is not an
  // integer, for which NominalCapacity throws ConvertError.
  tank.nominal = NominalCapacity(v.paren);
  if (tank.nominal < 1) {
    Refuse(description, "the nominal capacity " + std::to_string(tank.nominal) +
                            " gal is out of range: it must be a whole number of gallons, 1 or more");
  }
  return tank;
}

}  // namespace kelvane
