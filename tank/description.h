// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace kelvane {

// Shape code of a tank: chooses the picture and the dialog's preselected shape,
// never the geometry.
using TankShape = int;
inline constexpr TankShape NoShape = 0;
inline constexpr TankShape VerticalOval = 1;
inline constexpr TankShape FlatOval = 2;
inline constexpr TankShape RoundTank = 3;

// The values carried by a description such as "42.5x26.5x65 (275 gal Vertical)".
struct TankValues {
  double height = 0;  // inches
  double width = 0;
  double length = 0;
  std::string paren;  // the text inside the parentheses
  TankShape shape = NoShape;
};

// Splits a description. The numbers are read in the order height, width,
// length; the first that does not convert throws ConvertError with its text.
// A point is accepted as the decimal separator whatever the user's locale, since
// the built-in descriptions are written with one.
TankValues DecodeTank(std::string_view description);

// 1 when the text holds a capital "V", else 2 for "F", else 3 for "R", else 0.
TankShape ShapeOf(std::string_view parenText);

// The word that states the nominal capacity: the parenthesised text trimmed of
// blanks and control characters, up to its first blank.
std::string_view NominalCapacityText(std::string_view parenText);

// That word as a whole number of gallons; throws ConvertError
// "'<word>' is not a valid integer value".
int NominalCapacity(std::string_view parenText);

// The field of a tank that the tank dialog refuses first, by the word its
// message names ("Height", "Width", "Length", "Nominal size, must be an
// integer"): a dimension that is not greater than 0 in single precision (an
// infinity or NaN neither), then a nominal capacity below 1. Null when all pass.
const char* RefusedTankField(double height, double width, double length, int nominal);

// The message for that field: "Invalide number for Height".
std::string RefusedFieldMessage(const char* word);

// Composes a description from the dialog's texts exactly as typed:
// height "x" width "x" length "(" nominal " gal " and the shape's closing piece.
std::string EncodeTank(std::string_view height, std::string_view width, std::string_view length,
                       std::string_view nominal, TankShape shape);

}  // namespace kelvane
