// SPDX-License-Identifier: MIT
#include "tank/tank_options.h"

#include <charconv>
#include <cmath>

#include "text/chars.h"
#include "text/convert.h"
#include "text/error.h"

namespace kelvane {

namespace {

// Reads the comma-separated options after a tank's shape word into a TankOptions and writes such a
// struct back as option texts. ParseTankOptions and WrittenOption both walk the text through
// ForEachOption; OptionWords then splits each piece at blanks, and ReadOption picks the option by
// its first word. Reading and writing heads share the HeadWords table, so both directions use the
// same words. A bad option throws out of the walk, so a partly filled result is never returned.
const char* const AllowedOptions =
    "the options are hemi heads, 2:1 heads, f&d heads, cone heads A, dish heads A, "
    "pitch P in/ft and stick X";

// The comma-separated options after the first comma, each trimmed.
template <class Visit>
void ForEachOption(std::string_view parenText, Visit visit) {
  // Without a comma this is npos and visit never runs. A trailing comma still yields one last,
  // empty piece.
  std::size_t comma = parenText.find(',');
  while (comma != std::string_view::npos) {
    const std::size_t next = parenText.find(',', comma + 1);
    // substr takes a count, not an end: commas at 5 and 12 give 12 - 5 - 1 = 6 characters from
    // position 6.
    visit(Trim(parenText.substr(
        comma + 1, next == std::string_view::npos ? std::string_view::npos : next - comma - 1)));
    comma = next;
  }
}

}  // namespace

// The views point into the caller's characters and are valid only as long as those are. Tabs and
// control characters separate words too; bytes above 127 belong to words because of the unsigned
// comparison.
std::vector<std::string_view> OptionWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ') ++at;
    std::size_t end = at;
    while (end < text.size() && static_cast<unsigned char>(text[end]) > ' ') ++end;
    // Trailing blanks leave end equal to at, which must not add an empty word.
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

namespace {

[[noreturn]] void Refuse(std::string_view option, const std::string& why) {
  throw Error("Tank option '" + std::string(option) + "': " + why);
}

// The number of an option that takes one, with an optional unit word after it.
double NumberOf(std::string_view option, const std::vector<std::string_view>& words,
                std::size_t at, std::string_view unit, const char* what) {
  // For a pitch, at is 1: "pitch 1/4" and "pitch 1/4 in/ft" fit, while "pitch" alone or another
  // unit does not. The size test also guards the read of words[at] below.
  const bool fits = words.size() == at + 1 || (words.size() == at + 2 && words[at + 1] == unit);
  const std::optional<double> value = fits ? ParseOptionNumber(words[at]) : std::nullopt;
  if (!value) Refuse(option, std::string("needs ") + what);
  return *value;
}

struct HeadWord {
  const char* word;
  HeadKind kind;
  bool takesNumber;
};

// Flat ends have no row, so HeadsWord returns an empty view for them and OptionTexts writes no
// heads text.
constexpr HeadWord HeadWords[] = {
    {"hemi", HeadKind::Hemispherical, false}, {"2:1", HeadKind::Ellipsoidal, false},
    {"f&d", HeadKind::Torispherical, false},  {"cone", HeadKind::Conical, true},
    {"dish", HeadKind::Dished, true},
};

// Reads one option into the options; false when its first word is none of ours.
bool ReadOption(std::string_view option, TankOptions& options) {
  const std::vector<std::string_view> words = OptionWords(option);
  if (words.empty()) return false;
  for (const HeadWord& head : HeadWords) {
    if (words[0] != head.word) continue;
    if (words.size() < 2 || words[1] != "heads") return false;
    // Flat doubles as "not given yet", since no row of the table yields it. Repeating the same
    // kind is refused as well.
    if (options.heads != HeadKind::Flat) Refuse(option, "the heads are given twice");
    options.heads = head.kind;
    if (head.takesNumber) {
      const double given = NumberOf(option, words, 2, "in", "a number of inches above 0 after 'heads'");
      // NumberOf lets zero and negative numbers through, so the range is checked here.
      if (!(given > 0)) Refuse(option, "needs a number of inches above 0 after 'heads'");
      options.headGiven = given;
    } else if (words.size() != 2) {
      Refuse(option, "takes no number");
    }
    return true;
  }
  if (words[0] == "pitch") {
    // Tests whether a pitch is present, not its value, so a second one is caught even after "pitch
    // 0".
    if (options.pitch) Refuse(option, "the pitch is given twice");
    const double pitch = NumberOf(option, words, 1, "in/ft", "a number of inches per foot from 0 to 3");
    // Both ends are allowed. The messages spell out the 3, so they must change together with
    // MaxPitchInchesPerFoot.
    if (!(pitch >= 0 && pitch <= MaxPitchInchesPerFoot)) {
      Refuse(option, "the pitch must be from 0 to 3 in/ft");
    }
    options.pitch = pitch;
    return true;
  }
  if (words[0] == "stick") {
    if (options.stick) Refuse(option, "the stick is given twice");
    options.stick = NumberOf(option, words, 1, "in", "a number of inches along the length");
    return true;
  }
  return false;
}

// At 15 significant digits 1/4 is written 0.25, but 1/3 becomes 0.333333333333333, which does not
// read back as the identical double.
std::string Shortest(double value) { return ToChars(value, std::chars_format::general, 15); }

}  // namespace

std::optional<double> ParseOptionNumber(std::string_view text) {
  const auto number = [](std::string_view part) -> std::optional<double> {
    double value = 0;
    const char* end = part.data() + part.size();
    const auto [stop, error] = std::from_chars(part.data(), end, value);
    // The stop test refuses leftovers as in "12x"; from_chars also accepts "inf" and "nan", which
    // isfinite turns away.
    if (part.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
      return std::nullopt;
    }
    return value;
  };
  // Only the first slash splits: "1/2/4" leaves "2/4" as the lower part, which is then refused as
  // a number.
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return number(text);
  const auto over = number(text.substr(0, slash));
  const auto under = number(text.substr(slash + 1));
  // A minus sign may stand above the slash only: "-1/4" gives -0.25, "1/-4" nothing.
  if (!over || !under || !(*under > 0)) return std::nullopt;
  return *over / *under;
}

TankOptions ParseTankOptions(std::string_view parenText) {
  TankOptions options;
  // ReadOption throws for a known option with bad details; false means unrecognised, which
  // includes an empty piece.
  ForEachOption(parenText, [&options](std::string_view option) {
    if (!ReadOption(option, options)) {
      throw Error("Unknown tank option '" + std::string(option) + "': " + AllowedOptions);
    }
  });
  return options;
}

std::string_view WrittenOption(std::string_view parenText, std::string_view word) {
  std::string_view found;
  ForEachOption(parenText, [&](std::string_view option) {
    const std::vector<std::string_view> words = OptionWords(option);
    // The first match wins, and it cannot be empty because it holds at least the word.
    if (found.empty() && !words.empty() && words[0] == word) found = option;
  });
  return found;
}

std::string_view HeadsWord(HeadKind kind) {
  for (const HeadWord& head : HeadWords) {
    if (head.kind == kind) return head.word;
  }
  return {};
}

std::vector<std::string> OptionTexts(const TankOptions& options) {
  std::vector<std::string> texts;
  for (const HeadWord& head : HeadWords) {
    if (head.kind != options.heads) continue;
    std::string text = std::string(head.word) + " heads";
    // The unit is left out, which NumberOf allows when the text is read again.
    if (head.takesNumber) text += " " + Shortest(options.headGiven);
    texts.push_back(std::move(text));
  }
  if (options.pitch) texts.push_back("pitch " + Shortest(*options.pitch) + " in/ft");
  if (options.stick) texts.push_back("stick " + Shortest(*options.stick));
  return texts;
}

}  // namespace kelvane
