// SPDX-License-Identifier: MIT
#include "tank/description.h"

#include <cfloat>
#include <cmath>

#include "tank/checked_description.h"
#include "text/chars.h"
#include "text/convert.h"
#include "text/error.h"

namespace kelvane {

namespace {

// Positions count from 1 and 0 means not found, as the description's rules are
// stated; these helpers keep that arithmetic in one place.
std::size_t FindAfter(std::string_view text, char ch, std::size_t position) {
  // A 1-based position is also the 0-based index of the next character, so the search resumes just
  // past the last match. In "48x24x96(" the first x is at 3, and searching from 3 finds the second
  // at 6.
  const std::size_t found = text.find(ch, position);
  return found == std::string_view::npos ? 0 : found + 1;
}

// Characters first..last (1-based, inclusive); an empty range gives "", a
// start before 1 is taken as 1, and the copy stops at the end of the text.
std::string_view Characters(std::string_view text, long long first, long long last) {
  // Signed on purpose: a mark that was not found has position 0, which makes last -1 and the range
  // empty instead of wrapping round to a huge count.
  const long long count = last - first + 1;
  if (count <= 0) return {};
  if (first < 1) first = 1;
  const auto start = static_cast<std::size_t>(first - 1);
  if (start >= text.size()) return {};
  return text.substr(start, static_cast<std::size_t>(count));
}

}  // namespace

// Locates the marks first and then cuts between them. "48x24x96(500 gal Box)" has x at 3 and 6 and
// parentheses at 9 and 21, so characters 1 to 2, 4 to 5 and 7 to 8 are the dimensions and 10 to 20
// the parenthesised text.
TankValues DecodeTank(std::string_view description) {
  const auto x1 = static_cast<long long>(FindAfter(description, 'x', 0));
  const auto x2 = static_cast<long long>(FindAfter(description, 'x', static_cast<std::size_t>(x1)));
  const auto p = static_cast<long long>(FindAfter(description, '(', static_cast<std::size_t>(x2)));
  const auto o = static_cast<long long>(FindAfter(description, '(', 0));
  const auto c = static_cast<long long>(FindAfter(description, ')', 0));

  TankValues values;
  values.height = StrToFloat(Characters(description, 1, x1 - 1), Separators::UserAndPoint);
  values.width = StrToFloat(Characters(description, x1 + 1, x2 - 1), Separators::UserAndPoint);
  values.length = StrToFloat(Characters(description, x2 + 1, p - 1), Separators::UserAndPoint);
  values.paren = std::string(Characters(description, o + 1, c - 1));
  values.shape = ShapeOf(values.paren);
  values.options = ParseTankOptions(values.paren);
  // Compares the options with the shape and the dimensions, so every field must be set by now.
  CheckTank(values);
  return values;
}

namespace {

// The option of the text that starts with a word, as written; the option's
// own form when the text has none (a tank made in code).
std::string OptionAsWritten(std::string_view parenText, std::string_view word,
                            const std::string& ownForm) {
  const std::string_view written = WrittenOption(parenText, word);
  return written.empty() ? ownForm : std::string(written);
}

// A text without a blank comes back whole, as find then gives npos and substr runs to the end.
std::string FirstWord(const std::string& text) { return text.substr(0, text.find(' ')); }

}  // namespace

// Reports the first misfit only, in the order heads, pitch, stick, then the shape's own check. The
// fit also calls this on its trial tanks, whose options may differ from the text, so messages fall
// back on an option's own form.
void CheckTank(const TankValues& tank) {
  const ShapeType& shape = ShapeByCode(tank.shape);
  const TankOptions& options = tank.options;
  const std::vector<std::string> texts = OptionTexts(options);
  if (options.heads != HeadKind::Flat) {
    // Counts on OptionTexts putting the heads first whenever they are not flat.
    const std::string option = OptionAsWritten(tank.paren, FirstWord(texts.front()), texts.front());
    if (!shape.takesHeads) {
      throw Error("Tank option '" + option + "': heads are only for a Round tank");
    }
    // The comparison is exact, so 48 by 48.01 is refused. Past this point the height stands for
    // the diameter.
    if (tank.height != tank.width) {
      throw Error("Tank option '" + option +
                  "': heads need a Round tank whose height and width are equal, its diameter");
    }
    // The negated comparison refuses a NaN, which a plain > would let through.
    if (options.heads == HeadKind::Conical && !(options.headGiven <= MaxTankInches)) {
      throw Error("Tank option '" + option + "': a cone must be from above 0 to " +
                  ToChars(MaxTankInches, std::chars_format::general, 15) + " inches long");
    }
    if (options.heads == HeadKind::Dished && !(options.headGiven <= tank.height / 2)) {
      throw Error("Tank option '" + option + "': a dish must be from above 0 to " +
                  ToChars(tank.height / 2, std::chars_format::general, 15) +
                  " inches deep (half the diameter)");
    }
  }
  // Tests whether a pitch was given, not its value: a pitch of 0 still needs a lying tank and a
  // stick.
  if (options.pitch) {
    const std::string option = OptionAsWritten(
        tank.paren, "pitch",
        "pitch " + ToChars(*options.pitch, std::chars_format::general, 15) + " in/ft");
    if (!shape.lies) {
      throw Error("Tank option '" + option + "': an " + std::string(shape.word) +
                  " tank stands on its end and takes no pitch");
    }
    if (!options.stick) {
      throw Error("Tank option '" + option +
                  "' needs a stick: add 'stick X', X inches along the length from the end it is "
                  "measured from");
    }
  }
  // Checked with or without a pitch. On a length of 96, both 0 and 96 pass and 96.5 is refused.
  if (options.stick && !(*options.stick >= 0 && *options.stick <= tank.length)) {
    const std::string option = OptionAsWritten(
        tank.paren, "stick", "stick " + ToChars(*options.stick, std::chars_format::general, 15));
    throw Error("Tank option '" + option + "': the stick must stand from 0 to " +
                ToChars(tank.length, std::chars_format::general, 15) +
                " inches along the length");
  }
  shape.check(tank);
}

// The result is a view into parenText and lives no longer than it does. " 500 gal Box" gives
// "500", and a tab ends the word just as a blank does.
std::string_view NominalCapacityText(std::string_view parenText) {
  const std::string_view trimmed = Trim(parenText);
  std::size_t end = 0;
  while (end < trimmed.size() && static_cast<unsigned char>(trimmed[end]) > ' ') ++end;
  return trimmed.substr(0, end);
}

int NominalCapacity(std::string_view parenText) {
  return StrToInt(NominalCapacityText(parenText));
}

namespace {

bool PositiveSingle(double value) {
  // Must come before the cast, since converting a double beyond float's range is undefined; it
  // also stops NaN and the infinities.
  if (!(std::fabs(value) <= FLT_MAX)) return false;
  // A tiny positive double such as 1e-50 becomes 0 in single precision and is refused.
  return static_cast<float>(value) > 0;
}

}  // namespace

const char* RefusedTankField(double height, double width, double length, int nominal) {
  if (!PositiveSingle(height)) return "Height";
  if (!PositiveSingle(width)) return "Width";
  if (!PositiveSingle(length)) return "Length";
  if (nominal <= 0) return "Nominal size, must be an integer";
  return nullptr;
}

// The word must not be null, so test the result of RefusedTankField before passing it on.
std::string RefusedFieldMessage(const char* word) {
  return std::string("Invalide number for ") + word;
}

std::string EncodeTank(std::string_view height, std::string_view width, std::string_view length,
                       std::string_view nominal, TankShape shape,
                       const std::vector<std::string>& options) {
  std::string description;
  description.append(height).append("x").append(width).append("x").append(length);
  description.append("(").append(nominal).append(" gal ");
  const ShapeType& entry = ShapeByCode(shape);
  // Returns before the options and the ')' are added, leaving text such as "48x24x96(500 gal ".
  // DecodeTank then finds no ')' and takes the parenthesised text as empty.
  if (entry.closing == nullptr) return description;
  description += entry.closing;
  for (const std::string& option : options) description.append(", ").append(option);
  return description + ")";
}

}  // namespace kelvane
