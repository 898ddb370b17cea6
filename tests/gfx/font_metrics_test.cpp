// SPDX-License-Identifier: MIT
#include "gfx/font_metrics.h"

#include <gtest/gtest.h>

#include <climits>

#include <string>
#include <vector>

namespace kelvane {
namespace {

Font FontOf(const char* name, unsigned style, int height) {
  Font font;
  font.Name = name;
  font.Style = style;
  font.SetPixelsPerInch(600);
  font.SetHeight(height);
  return font;
}

// Expected advances worked out from the TTF files with FreeType (advance in
// font units × 83 ÷ 2048, rounded half away from zero): 10 points at 600 dpi.
struct AdvanceCase {
  const char* name;
  const char* face;
  unsigned style;
  const char* text;
  std::vector<int> advances;
};

const AdvanceCase AdvanceCases[] = {
    {"Arial W, digit, blank", "Arial", 0, "W1 ", {78, 46, 23}},
    {"Arial bold has its own ? and i", "Arial", FontBold, "?i", {51, 23}},
    {"Times digit 41.5 rounds up", "Times New Roman", 0, "1 i", {42, 21, 23}},
    {"Courier New is monospaced", "Courier New", 0, "Wi.", {50, 50, 50}},
    {"euro sign beyond Latin-1", "Arial", 0, "\xE2\x82\xAC", {46}},
    {"unknown code point takes ?", "Arial", 0, "\xF0\x9F\x98\x80", {46}},
    {"control character takes ?", "Times New Roman", 0, "\t", {37}},
};

TEST(FontMetrics, AdvancesMatchTheFontFiles) {
  for (const auto& c : AdvanceCases) {
    SCOPED_TRACE(c.name);
    const Font font = FontOf(c.face, c.style, -83);
    EXPECT_EQ(CharAdvances(font, c.text), c.advances);
    int sum = 0;
    for (const int a : c.advances) sum += a;
    EXPECT_EQ(TextWidth(font, c.text), sum);
  }
}

TEST(FontMetrics, CellMetricsAsWindowsComputesThem) {
  // Arial's win ascent and descent are 1854 and 434 of 2048 units (0.905 and
  // 0.212 em): at an em of 83 pixels 75.1 and 17.6.
  const FontMetrics m = MetricsOf(FontOf("Arial", 0, -83));
  EXPECT_EQ(m.emHeight, 83);
  EXPECT_EQ(m.ascent, 75);
  EXPECT_EQ(m.descent, 18);
  EXPECT_EQ(m.height, 93);
  EXPECT_EQ(m.internalLeading, 10);

  // A positive height is the cell height, kept exactly.
  const FontMetrics cell = MetricsOf(FontOf("Arial", 0, 93));
  EXPECT_EQ(cell.height, 93);
  EXPECT_EQ(cell.ascent, 75);
  EXPECT_EQ(cell.descent, 18);
  EXPECT_EQ(cell.emHeight, 83);
  EXPECT_EQ(CharAdvances(FontOf("Arial", 0, 93), "W"), std::vector<int>{78});

  // Courier New's cell is taller for its em (1705 + 615 units).
  const FontMetrics mono = MetricsOf(FontOf("Courier New", 0, -83));
  EXPECT_EQ(mono.ascent, 69);
  EXPECT_EQ(mono.descent, 25);
}

TEST(FontMetrics, StyleAndNameChooseTheFace) {
  const std::string word = "Gallons";
  EXPECT_GT(TextWidth(FontOf("Arial", FontBold, -83), word),
            TextWidth(FontOf("Arial", 0, -83), word));
  EXPECT_GT(TextWidth(FontOf("Times New Roman", FontBold | FontItalic, -83), word),
            TextWidth(FontOf("Times New Roman", FontItalic, -83), word));
  // Underline and strike-out do not change the face.
  EXPECT_EQ(TextWidth(FontOf("Arial", FontUnderline | FontStrikeOut, -83), word),
            TextWidth(FontOf("Arial", 0, -83), word));

  struct NameCase {
    const char* name;
    const char* sameAs;
  };
  const NameCase names[] = {
      {"Liberation Sans", "Arial"},           {"Tahoma", "Arial"},
      {"", "Arial"},                          {"Liberation Serif", "Times New Roman"},
      {"times new roman", "Times New Roman"}, {"Liberation Mono", "Courier New"},
  };
  const std::string sample = "Wil1 ?.";
  for (const auto& c : names) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CharAdvances(FontOf(c.name, 0, -83), sample),
              CharAdvances(FontOf(c.sameAs, 0, -83), sample));
  }
  EXPECT_NE(CharAdvances(FontOf("Times New Roman", 0, -83), sample),
            CharAdvances(FontOf("Arial", 0, -83), sample));
}

TEST(FontMetrics, ExtremeHeightsStayFinite) {
  for (const int height : {0, 1, -1, 1 << 30, -(1 << 30), INT_MIN, INT_MAX}) {
    SCOPED_TRACE(height);
    const FontMetrics m = MetricsOf(FontOf("Arial", 0, height));
    EXPECT_GE(m.ascent, 0);
    EXPECT_GE(m.descent, 0);
    EXPECT_EQ(m.height, m.ascent + m.descent);
    EXPECT_GE(TextWidth(FontOf("Arial", 0, height), std::string(1000, 'W')), 0);
  }
  // Height 0 is the default of 10 points.
  EXPECT_EQ(MetricsOf(FontOf("Arial", 0, 0)).emHeight, 83);
}

}  // namespace
}  // namespace kelvane
