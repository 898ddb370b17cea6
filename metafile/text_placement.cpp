// SPDX-License-Identifier: MIT
#include "metafile/text_placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/font_metrics.h"

namespace kelvane {

namespace {

// Positions stay within ±MaxCoordinate, so that widths and differences
// computed by any canvas still fit an int.
constexpr double MaxCoordinate = 1 << 28;

constexpr std::uint32_t TaUpdateCp = 0x0001;
constexpr std::uint32_t TaRight = 0x0002;
constexpr std::uint32_t TaCenter = 0x0006;
constexpr std::uint32_t TaHorizontalMask = 0x0006;
constexpr std::uint32_t TaBottom = 0x0008;
constexpr std::uint32_t TaBaseline = 0x0018;
constexpr std::uint32_t TaVerticalMask = 0x0018;

int Round(double v, TextRounding rounding) {
  if (std::isnan(v)) return 0;
  const double clamped = std::clamp(v, -MaxCoordinate, MaxCoordinate);
  if (rounding == TextRounding::HalfAwayFromZero) return static_cast<int>(std::lround(clamped));
  return static_cast<int>(std::floor(clamped + 0.5));
}

void Place(const TextRecord& record, const Font& font, PlacedText& placed);

}  // namespace

PlacedText PlaceText(const TextRecord& record, const Font& font) {
  PlacedText placed;
  PlaceTextInto(record, font, placed);
  return placed;
}

void PlaceTextInto(const TextRecord& record, const Font& font, PlacedText& placed) {
  // Everything anew but the two buffers.
  std::string text = std::move(placed.run.text);
  std::vector<int> advances = std::move(placed.run.advances);
  std::vector<double> exactOffsets = std::move(placed.run.exactOffsets);
  placed = PlacedText();
  TextRun& run = placed.run;
  run.text = std::move(text);
  run.text.assign(record.text);
  run.advances = std::move(advances);
  run.advances.clear();
  run.exactOffsets = std::move(exactOffsets);
  run.exactOffsets.clear();
  Place(record, font, placed);
}

namespace {

// Fills in `placed`, whose run already holds the record's text and no
// advances.
void Place(const TextRecord& record, const Font& font, PlacedText& placed) {
  const TextRounding rounding = record.rounding;
  TextRun& run = placed.run;

  // Advances rounded on the running total, so the error does not add up; the
  // unrounded offsets beside them.
  if (record.spacing) {
    run.advances.reserve(record.spacing->size());
    run.exactOffsets.reserve(record.spacing->size());
    double logical = 0;
    int previous = 0;
    for (const double advance : *record.spacing) {
      const double offset = logical * record.spacingScale;
      run.exactOffsets.push_back(
          std::isfinite(offset) ? std::clamp(offset, -MaxCoordinate, MaxCoordinate) : 0);
      logical += advance;
      const int position = Round(logical * record.spacingScale, rounding);
      run.advances.push_back(position - previous);
      previous = position;
    }
  } else {
    run.advances = CharAdvances(font, run.text);
  }
  std::int64_t width = 0;
  for (const int advance : run.advances) width += advance;
  width = std::clamp<std::int64_t>(width, -(1 << 28), 1 << 28);

  const FontMetrics metrics = MetricsOf(font);
  // The character height in the proportion of the unrounded font height to
  // the rounded one (exact for a character height, close for a cell height).
  if (record.exactFontHeight != 0 && font.Height() != 0 && std::isfinite(record.exactFontHeight)) {
    run.exactEmHeight = metrics.emHeight * std::abs(record.exactFontHeight / font.Height());
  }
  double along = 0;  // from the reference point back to the cell's left edge, along the baseline
  switch (record.align & TaHorizontalMask) {
    case TaRight:
      along = double(width);
      break;
    case TaCenter:
      along = rounding == TextRounding::HalfUpWholeHalfWidth ? double(width / 2) : width / 2.0;
      break;
    default:
      break;
  }
  double down = 0;  // from the reference point up to the cell's top, across the baseline
  switch (record.align & TaVerticalMask) {
    case TaBottom:
      down = metrics.height;
      break;
    case TaBaseline:
      down = metrics.ascent;
      break;
    default:
      break;
  }
  // Unrotated text, the common case, needs no trigonometry: cos 0 is 1, sin 0 is 0.
  double cosA = 1, sinA = 0;
  if (record.escapement != 0) {
    const double angle = record.escapement * std::numbers::pi / 1800;
    cosA = std::cos(angle), sinA = std::sin(angle);
  }
  const Point anchor = record.reference;
  run.origin = {Round(anchor.x - along * cosA - down * sinA, rounding),
                Round(anchor.y + along * sinA - down * cosA, rounding)};
  run.escapement = record.escapement;

  if (record.clipRect) {
    run.clipped = true;
    run.clipRect = *record.clipRect;
  }
  if (record.opaqueRect) {
    run.opaque = true;
    run.opaqueRect = *record.opaqueRect;
    run.opaqueColor = record.backgroundColor;
  } else if (record.opaqueBackground && record.escapement == 0 && !run.text.empty()) {
    run.opaque = true;
    run.opaqueRect = {run.origin.x, run.origin.y,
                      Round(double(run.origin.x) + double(width), rounding),
                      Round(double(run.origin.y) + metrics.height, rounding)};
    run.opaqueColor = record.backgroundColor;
  }

  if (record.align & TaUpdateCp) {
    double logicalWidth = 0;
    if (record.spacing) {
      for (const double advance : *record.spacing) logicalWidth += advance;
    } else if (record.spacingScale > 0) {
      logicalWidth = double(width) / record.spacingScale;
    }
    const std::uint32_t horizontal = record.align & TaHorizontalMask;
    if (horizontal == 0) placed.positionAdvance = logicalWidth;
    if (horizontal == TaRight) placed.positionAdvance = -logicalWidth;
  }
}

}  // namespace

}  // namespace kelvane
