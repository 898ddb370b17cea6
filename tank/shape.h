// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string_view>

#include "tank/pitched.h"  // SectionKind
#include "tank/tank_values.h"

namespace kelvane {

// One of the tank dialog's three dimension fields as a shape uses it: the
// label it shows, or none when the field is hidden and takes the text of
// the field `copyOf` (0-based) when the dialog is confirmed.
struct DimensionField {
  const char* label;  // null: hidden
  int copyOf = -1;
};

// A shape and everything that depends on it. The geometry works in inches and
// US gallons; a depth runs from 0 to the tank's height.
struct ShapeType {
  TankShape code;
  const char* word;         // the shape word a description names it by; null for none
  char letter;              // the capital that finds it in any text, or 0: found by its word
  const char* closing;      // what EncodeTank writes after " gal ": " Vertical", "  Round"
  const char* caption;      // the tank dialog's choice: "Oval Vertical"
  const char* picture;      // the designed drawing's name, "tank_vertical"; null for none
  const char* pictureFile;  // the user's own picture beside the program, or null
  std::array<DimensionField, 3> fields;  // height, width, length in the dialog
  bool lies;                // lies along its length, so it may be pitched
  bool takesHeads;          // may carry heads on its ends
  SectionKind section;      // the cross-section a pitched tank of this shape has
  // Gallons held when the liquid stands `depth` inches deep, the tank level.
  double (*levelGallons)(const TankValues& tank, double depth);
  // The same for many depths of one tank, with what does not depend on the
  // depth worked out once: a chart's rows.
  std::function<double(double depth)> (*levelVolume)(const TankValues& tank);
  // Gallons when full, the tank level.
  double (*fullGallons)(const TankValues& tank);
  // Throws Error when the dimensions do not fit the shape.
  void (*check)(const TankValues& tank);
};

// Every shape, in code order: the entry at index c has code c.
std::span<const ShapeType> Shapes();

// The entry of a code; an unknown code gives the entry of NoShape.
const ShapeType& ShapeByCode(TankShape shape);

// The shape of a parenthesised text: a capital "V" gives VerticalOval, else
// "F" FlatOval, else "R" RoundTank; a text with none of them is found by a
// shape word standing alone ("Upright", "Box"); else NoShape.
TankShape ShapeOf(std::string_view parenText);

// Whether a shape word stands alone in a text: between its ends, blanks and
// commas.
bool NamesShapeWord(std::string_view text, std::string_view word);

// The designed drawing of a tank: its shape's, or the round tank with heads.
const char* PictureOf(const TankValues& tank);

}  // namespace kelvane
