// SPDX-License-Identifier: MIT
#include "tank/shape.h"

#include <memory>
#include <numbers>
#include <string>

#include "tank/heads.h"
#include "tank/volume.h"
#include "text/chars.h"
#include "text/error.h"

namespace kelvane {

namespace {

// The oval cross-section chosen by height against width (flat oval below,
// vertical oval above, round when equal) whatever the shape word says, as
// descriptions have always been charted; heads add their volume.
double OvalGallons(const TankValues& tank, double depth) {
  const double gallons = GallonsAtDepth(depth, TankRadius(tank.height, tank.width), tank.height,
                                        tank.width, tank.length);
  // The heads come on top of the straight part, so a tank with flat heads is finished here.
  const HeadKind heads = tank.options.heads;
  if (heads == HeadKind::Flat) return gallons;
  const double headLength = HeadLength(heads, tank.height, tank.options.headGiven);
  return gallons + LevelHeadsGallons(heads, headLength, tank.height, depth);
}

// Gives the same gallons as OvalGallons, but works out the radius and the heads once for a caller
// that asks at many depths. The dimensions are copied into locals so that the returned function
// holds no reference to `tank` and may outlive it.
std::function<double(double)> OvalVolume(const TankValues& tank) {
  const HeadKind heads = tank.options.heads;
  const double radius = TankRadius(tank.height, tank.width);
  const double height = tank.height;
  const double width = tank.width;
  const double length = tank.length;
  if (heads == HeadKind::Flat) {
    return [=](double depth) { return GallonsAtDepth(depth, radius, height, width, length); };
  }
  // std::function needs a copyable callable: copies of the lambda share this one const LevelHeads,
  // and the last copy frees it.
  const auto both = std::make_shared<const LevelHeads>(
      heads, HeadLength(heads, height, tank.options.headGiven), height);
  return [=](double depth) {
    return GallonsAtDepth(depth, radius, height, width, length) + both->Gallons(depth);
  };
}

// A vertical cylinder on a flat bottom: width and length are its diameter.
double UprightGallons(const TankValues& tank, double depth) {
  // Only the width is read, which is enough because DiameterTwice rejects a tank whose length
  // differs. A width of 48 at depth 10 gives π · 24² · 10, about 18096 cubic inches before the
  // conversion.
  const double radius = tank.width / 2;
  return std::numbers::pi * radius * radius * depth / CubicInchesPerGallon;
}



// Linear in depth with no clamp: the caller keeps the depth between 0 and the height.
double BoxGallons(const TankValues& tank, double depth) {
  return tank.width * tank.length * depth / CubicInchesPerGallon;
}

// What a shape holds full: its level volume at the tank's height.
template <double (*Gallons)(const TankValues&, double)>
double FullOf(const TankValues& tank) {
  return Gallons(tank, tank.height);
}

// The many-depth evaluator of a shape with nothing to work out beforehand.
template <double (*Gallons)(const TankValues&, double)>
std::function<double(double)> EachDepth(const TankValues& tank) {
  // Captures the tank by value, so the function stays valid after the caller's tank is gone.
  return [tank](double depth) { return Gallons(tank, depth); };
}

// Fills the check slot of shapes with no rule of their own, so that no row holds a null there.
void AnyDimensions(const TankValues&) {}

void DiameterTwice(const TankValues& tank) {
  if (tank.width != tank.length) {
    const auto number = [](double value) { return ToChars(value, std::chars_format::general, 15); };
    throw Error("An Upright tank's width and length are its diameter and must be equal: " +
                number(tank.width) + " and " + number(tank.length));
  }
}

constexpr std::array<DimensionField, 3> HeightWidthLength = {
    {{"Height"}, {"Width"}, {"Length"}}};

// In code order. The three ovals share one geometry: the cross-section follows
// height against width, and the word chooses only the picture and the dialog's
// choice.
constexpr ShapeType ShapeTable[] = {
    {NoShape, nullptr, 0, nullptr, nullptr, nullptr, nullptr, HeightWidthLength, true, false,
     SectionKind::Oval, OvalGallons, OvalVolume, FullOf<OvalGallons>, AnyDimensions},
    {VerticalOval, "Vertical", 'V', " Vertical", "Oval Vertical", "tank_vertical",
     "kelvane275V.jpg", HeightWidthLength, true, false, SectionKind::Oval, OvalGallons, OvalVolume, FullOf<OvalGallons>,
     AnyDimensions},
    {FlatOval, "Flat", 'F', " Flat", "Oval Flat", "tank_flat", "kelvane275H.jpg",
     HeightWidthLength, true, false, SectionKind::Oval, OvalGallons, OvalVolume, FullOf<OvalGallons>, AnyDimensions},
    {RoundTank, "Round", 'R', "  Round", "Round", "tank_round", "kelvaneCyl.jpg",
     {{{"Diameter"}, {nullptr, 0}, {"Length"}}}, true, true, SectionKind::Oval, OvalGallons,
     OvalVolume, FullOf<OvalGallons>, AnyDimensions},
    {UprightTank, "Upright", 0, " Upright", "Upright", "tank_upright", nullptr,
     {{{"Height"}, {"Diameter"}, {nullptr, 1}}}, false, false, SectionKind::Oval, UprightGallons,
     EachDepth<UprightGallons>, FullOf<UprightGallons>, DiameterTwice},
    {BoxTank, "Box", 0, " Box", "Box", "tank_box", nullptr, HeightWidthLength, true, false,
     SectionKind::Rectangle, BoxGallons, EachDepth<BoxGallons>, FullOf<BoxGallons>, AnyDimensions},
};

}  // namespace

// Finds `word` only where it stands alone, case-sensitively. In "Boxes, Box" the match at 0 fails
// on the "e" after it, and the one at 7 succeeds, with a space before it and the end of the text
// behind. `word` must not be empty, since the search advances by its length.
bool NamesShapeWord(std::string_view text, std::string_view word) {
  std::size_t at = 0;
  while ((at = text.find(word, at)) != std::string_view::npos) {
    // Without the cast, bytes above 127 would be negative where char is signed and would pass for
    // separators.
    const auto separates = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == ','; };
    const bool starts = at == 0 || separates(text[at - 1]);
    const std::size_t end = at + word.size();
    if (starts && (end == text.size() || separates(text[end]))) return true;
    at = end;
  }
  return false;
}

std::span<const ShapeType> Shapes() { return ShapeTable; }

// Indexes the table directly, so each row must sit at the position equal to its code. A code
// outside the table gets the NoShape row.
const ShapeType& ShapeByCode(TankShape shape) {
  if (shape < 0 || static_cast<std::size_t>(shape) >= std::size(ShapeTable)) return ShapeTable[0];
  return ShapeTable[shape];
}

// Letters are tried before words, and match anywhere in the text: "Flat Box" is a FlatOval by its
// "F". With several letters present, table order decides, not their order in the text.
TankShape ShapeOf(std::string_view parenText) {
  for (const ShapeType& shape : ShapeTable) {
    if (shape.letter != 0 && parenText.find(shape.letter) != std::string_view::npos) {
      return shape.code;
    }
  }
  for (const ShapeType& shape : ShapeTable) {
    // The NoShape row also has letter 0, but its word is null and must not reach the string_view
    // parameter.
    if (shape.letter == 0 && shape.word != nullptr && NamesShapeWord(parenText, shape.word)) {
      return shape.code;
    }
  }
  return NoShape;
}

// Heads other than flat override the shape's own picture. With flat heads, NoShape or an unknown
// code yields null.
const char* PictureOf(const TankValues& tank) {
  if (tank.options.heads != HeadKind::Flat) return "tank_round_heads";
  return ShapeByCode(tank.shape).picture;
}

}  // namespace kelvane
