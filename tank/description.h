// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tank/shape.h"
#include "tank/tank_options.h"

namespace kelvane {

// Splits a description. The numbers are read in the order height, width,
// length; the first that does not convert throws ConvertError with its text.
// A point is accepted as the decimal separator whatever the user's locale, since
// the built-in descriptions are written with one. Then the options are read and
// checked against the shape and the dimensions (CheckTank): an option that is
// unknown or does not fit throws Error naming it.
TankValues DecodeTank(std::string_view description);

// Throws Error when the tank's options or dimensions do not fit its shape:
// heads on a tank that is not round, a head depth or cone length out of range, a pitch
// without a stick or on a tank that stands on end, a stick outside the length,
// an upright tank whose width and length differ.
void CheckTank(const TankValues& tank);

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
// height "x" width "x" length "(" nominal " gal " and the shape's closing piece,
// then each option text after ", ", and ")". No shape writes no closing piece.
std::string EncodeTank(std::string_view height, std::string_view width, std::string_view length,
                       std::string_view nominal, TankShape shape,
                       const std::vector<std::string>& options = {});

}  // namespace kelvane
