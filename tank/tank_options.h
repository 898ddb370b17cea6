// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tank/heads.h"

namespace kelvane {

// What the options after the shape word say: "1000 gal Round, 2:1 heads" or
// "275 gal Vertical, pitch 1/4 in/ft, stick 6". Option words are lower case,
// so they never add a shape letter.
struct TankOptions {
  HeadKind heads = HeadKind::Flat;
  double headGiven = 0;          // inches: a cone's length or a dish's depth; 0 for the others
  std::optional<double> pitch;   // inches of rise per foot of length
  std::optional<double> stick;   // inches from the end the length is measured from

  bool operator==(const TankOptions&) const = default;
};

// The steepest pitch a tank may be given, in inches per foot.
inline constexpr double MaxPitchInchesPerFoot = 3;

// The options of a parenthesised text: the comma-separated pieces after the
// first, each trimmed. Numbers are written with a point or as a fraction
// ("1/4"), since a comma separates the options. Throws Error naming the option
// and what is allowed for an unknown word, a missing or bad number, or an option
// given twice. A text without a comma has no options.
TankOptions ParseTankOptions(std::string_view parenText);

// The word that names a kind of heads in its option ("2:1" of "2:1 heads");
// empty for flat ends.
std::string_view HeadsWord(HeadKind kind);

// The option texts that state these options, in the order heads, pitch,
// stick, numbers in their shortest form: {"cone heads 12", "pitch 0.25 in/ft"}.
std::vector<std::string> OptionTexts(const TankOptions& options);

// The option of a parenthesised text whose first word is `word`, trimmed, as
// it was written; empty when there is none.
std::string_view WrittenOption(std::string_view parenText, std::string_view word);

// The blank-separated words of a text.
std::vector<std::string_view> OptionWords(std::string_view text);

// A number in an option: a decimal with a point, or a fraction; nothing else.
std::optional<double> ParseOptionNumber(std::string_view text);

}  // namespace kelvane
