// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <vector>

#include "gfx/font.h"

namespace kelvane {

// Metrics of a font at its height in pixels, from the built-in tables of the
// Liberation fonts (metric-compatible with Arial, Times New Roman and Courier
// New; other names use the sans-serif table). Device independent: the same
// text has the same advances on every canvas.
struct FontMetrics {
  int ascent = 0;           // cell top to baseline
  int descent = 0;          // baseline to cell bottom
  int height = 0;           // cell height, ascent + descent
  int internalLeading = 0;  // cell height − character (em) height
  int emHeight = 0;         // character height
};

FontMetrics MetricsOf(const Font& font);

// The Liberation family whose tables serve the font: "Liberation Serif" for
// Times New Roman, "Liberation Mono" for Courier New, "Liberation Sans" for
// Arial and every other name. Canvases draw with it so the glyphs match the
// advances.
const char* LiberationFamily(const Font& font);

// Advance of each code point of the UTF-8 text, in pixels.
std::vector<int> CharAdvances(const Font& font, std::string_view utf8);

int TextWidth(const Font& font, std::string_view utf8);

}  // namespace kelvane
