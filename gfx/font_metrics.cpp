// SPDX-License-Identifier: MIT
#include "gfx/font_metrics.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>

#include "text/utf8.h"

namespace kelvane {

namespace {

struct ExtraAdvance {
  char32_t codePoint;
  std::uint16_t advance;
};

// One face of the Liberation fonts in font units: the em, the ascent and
// descent that Windows uses for the cell (usWinAscent, usWinDescent), and the
// advance widths.
struct FaceTable {
  int unitsPerEm;
  int winAscent;
  int winDescent;
  int fallbackAdvance;  // of '?', for code points the table does not hold
  std::span<const std::uint16_t> dense;
  std::span<const ExtraAdvance> extras;  // ascending code points
};

#include "gfx/font_metrics_tables.inc"

// Beyond this the metrics would overflow an int; no page uses such a font.
constexpr std::int64_t MaxEmHeight = 1 << 24;

// a × b ÷ c rounded half away from zero, for a, b ≥ 0 and c > 0.
int Round(std::int64_t a, std::int64_t b, std::int64_t c) {
  return static_cast<int>((2 * a * b + c) / (2 * c));
}

bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    const auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; };
    return lower(x) == lower(y);
  });
}

// 0 Sans (Arial and every unknown name), 1 Serif, 2 Mono.
int FamilyIndex(const Font& font) {
  if (SameName(font.Name, "Times New Roman") || SameName(font.Name, "Liberation Serif")) return 1;
  if (SameName(font.Name, "Courier New") || SameName(font.Name, "Liberation Mono")) return 2;
  return 0;
}

const FaceTable& FaceOf(const Font& font) {
  const int family = FamilyIndex(font);
  const int style = ((font.Style & FontBold) ? 1 : 0) + ((font.Style & FontItalic) ? 2 : 0);
  return *Faces[family][style];
}

// The character height in pixels: a negative font height is the em height, a
// positive one the cell height (win ascent + descent), zero the default of 10
// points at the font's resolution.
std::int64_t EmHeightOf(const Font& font, const FaceTable& face) {
  std::int64_t height = font.Height();
  if (height == 0) height = -Round(10, std::max(font.PixelsPerInch(), 1), 72);
  if (height < 0) return std::min(-height, MaxEmHeight);
  height = std::min(height, MaxEmHeight);
  return Round(height, face.unitsPerEm, face.winAscent + face.winDescent);
}

int AdvanceUnits(const FaceTable& face, char32_t c) {
  if (c >= DenseFirst && c <= DenseLast) return face.dense[c - DenseFirst];
  const auto it = std::ranges::lower_bound(face.extras, c, {}, &ExtraAdvance::codePoint);
  if (it != face.extras.end() && it->codePoint == c) return it->advance;
  return face.fallbackAdvance;
}

}  // namespace

FontMetrics MetricsOf(const Font& font) {
  const FaceTable& face = FaceOf(font);
  const std::int64_t em = EmHeightOf(font, face);
  FontMetrics m;
  m.emHeight = static_cast<int>(em);
  if (font.Height() > 0) {
    // A cell height is kept exactly, as Windows does.
    const std::int64_t cell = std::min<std::int64_t>(font.Height(), MaxEmHeight);
    m.ascent = Round(cell, face.winAscent, face.winAscent + face.winDescent);
    m.descent = static_cast<int>(cell) - m.ascent;
  } else {
    m.ascent = Round(em, face.winAscent, face.unitsPerEm);
    m.descent = Round(em, face.winDescent, face.unitsPerEm);
  }
  m.height = m.ascent + m.descent;
  m.internalLeading = m.height - m.emHeight;
  return m;
}

std::vector<int> CharAdvances(const Font& font, std::string_view utf8) {
  const FaceTable& face = FaceOf(font);
  const std::int64_t em = EmHeightOf(font, face);
  std::vector<int> advances;
  const std::u32string codePoints = DecodeUtf8(utf8);
  advances.reserve(codePoints.size());
  for (const char32_t c : codePoints) {
    advances.push_back(Round(AdvanceUnits(face, c), em, face.unitsPerEm));
  }
  return advances;
}

int TextWidth(const Font& font, std::string_view utf8) {
  std::int64_t width = 0;
  for (const int advance : CharAdvances(font, utf8)) width += advance;
  return static_cast<int>(std::min<std::int64_t>(width, INT_MAX));
}

const char* LiberationFamily(const Font& font) {
  static const char* const Families[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono"};
  return Families[FamilyIndex(font)];
}

}  // namespace kelvane
