// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/canvas.h"

namespace kelvane {

// How a player turns a position into a whole pixel. The two formats' players
// have always rounded differently, and each keeps its own way.
enum class TextRounding {
  // Halves go up (floor(v + 0.5)); a centred text moves back half its width
  // in whole pixels.
  HalfUpWholeHalfWidth,
  // Halves go away from zero; a centred text moves back exactly half its width.
  HalfAwayFromZero,
};

// A text record as a player reads it, with its positions in target pixels.
struct TextRecord {
  std::string text;  // UTF-8
  // The record's reference point, or the current position when the alignment
  // updates it.
  Point reference;
  // TA_UPDATECP, TA_LEFT / TA_RIGHT / TA_CENTER, TA_TOP / TA_BOTTOM /
  // TA_BASELINE, with the values both formats share.
  std::uint32_t align = 0;
  int escapement = 0;  // tenths of a degree anticlockwise
  // The record's advance of each code point in logical units; none: the
  // font's own advances.
  std::optional<std::vector<double>> spacing;
  double spacingScale = 1;  // target pixels per logical unit along the baseline
  // The font's height in target pixels before it was rounded to the whole
  // pixels of the font (same sign convention); 0: not known.
  double exactFontHeight = 0;
  std::optional<Rect> clipRect;
  std::optional<Rect> opaqueRect;
  bool opaqueBackground = false;  // the background mode is OPAQUE
  Color backgroundColor = White;
  TextRounding rounding = TextRounding::HalfUpWholeHalfWidth;
};

struct PlacedText {
  TextRun run;
  // How far the current position moves along x, in logical units: the text's
  // width with TA_UPDATECP and TA_LEFT, minus it with TA_RIGHT, otherwise 0.
  double positionAdvance = 0;
};

// The run that draws a text record with font: its cell's top-left corner
// found from the reference point and the alignment along the escapement, its
// advances, clip and opaque rectangles. Without an opaque rectangle, an
// OPAQUE background fills the cell behind unrotated text.
PlacedText PlaceText(const TextRecord& record, const Font& font);
// The same into `placed`, every field of it set anew; the run's text,
// advances and exact offsets keep their storage, so that a player placing record after record
// allocates nothing once they are large enough.
void PlaceTextInto(const TextRecord& record, const Font& font, PlacedText& placed);

}  // namespace kelvane
