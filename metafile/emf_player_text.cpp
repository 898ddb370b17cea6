// SPDX-License-Identifier: MIT
// The EMF player: text records.
#include "metafile/emf_player_state.h"

#include <string>
#include <utility>
#include <vector>

#include "gfx/byte_reader.h"
#include "text/utf8.h"
#include "metafile/text_placement.h"

namespace kelvane::emf_play {

// EXTTEXTOUTW and EXTTEXTOUTA: bounds at 8, graphics mode at 24, scales at
// 28, then the text: reference point 36, count 44, string offset 48, options
// 52, rectangle 56 (absent with ETO_NO_RECT), spacing offset 72.
void Player::ExtTextOut(const Record& r) {
  const bool wide = r.Type() == EmrExtTextOutW;
  const PointD reference = r.PointAt(36);
  const std::uint32_t count = r.U32(44);
  const std::uint32_t stringOffset = r.U32(48);
  const std::uint32_t options = r.U32(52);
  const bool hasRect = (options & EtoNoRect) == 0;
  const Rect rect = hasRect ? r.RectAt(56) : Rect{};
  const std::uint32_t dxOffset = r.U32(hasRect ? 72 : 56);
  const auto chars = r.Bytes(stringOffset, count, wide ? 2 : 1);
  const std::uint64_t dxPerChar = (options & EtoPdy) ? 2 : 1;
  const auto dx =
      dxOffset == 0 ? std::span<const std::uint8_t>() : r.Bytes(dxOffset, count, 4 * dxPerChar);

  // The text as UTF-8, and for each code point the logical advance of its
  // code units, straight into the record. The record and its advances are
  // the player's, kept from one text to the next with their storage.
  TextRecord& record = textRecord_;
  record.text.clear();
  record.spacing.reset();
  record.clipRect.reset();
  record.opaqueRect.reset();
  std::vector<double>& logicalAdvances = logicalAdvances_;
  logicalAdvances.clear();
  for (std::size_t i = 0; i < count; ++i) {
    char32_t c = wide ? ReadU16(chars, 2 * i) : chars[i];
    double advance = dx.empty() ? 0 : ReadI32(dx, 4 * dxPerChar * i);
    if (wide && c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
      const char32_t low = ReadU16(chars, 2 * (i + 1));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
        if (!dx.empty()) advance += ReadI32(dx, 4 * dxPerChar * i);
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = ReplacementCharacter;
    if (c < 0x80) {
      record.text.push_back(static_cast<char>(c));
    } else {
      AppendUtf8(record.text, c);
    }
    if (!dx.empty()) logicalAdvances.push_back(advance);
  }

  // One transform for the whole record: its point, rectangle, scale and font.
  const Affine m = ToTarget();
  const bool updateCp = (state_.textAlign & TaUpdateCp) != 0;
  record.reference = ToPoint(m.Apply(updateCp ? state_.position : reference));
  record.align = state_.textAlign;
  record.escapement = state_.font.escapement % 3600;
  if (!dx.empty()) record.spacing = std::move(logicalAdvances);
  record.spacingScale = m.XScale();
  record.exactFontHeight = TargetFontHeight(m);
  if (hasRect && (options & (EtoClipped | EtoOpaque))) {
    const Rect mapped = MapRect(m, rect);
    if (options & EtoClipped) record.clipRect = mapped;
    if ((options & EtoOpaque) && !mapped.IsEmpty()) record.opaqueRect = mapped;
  }
  record.opaqueBackground = state_.bkMode == BkOpaque;
  record.backgroundColor = state_.bkColor;
  record.rounding = TextRounding::HalfUpWholeHalfWidth;

  target_.font = TargetFont(m);
  PlacedText& placed = placedText_;
  PlaceTextInto(record, target_.font, placed);
  // The advances' storage goes back for the next text.
  if (record.spacing) logicalAdvances = std::move(*record.spacing);
  state_.position.x += placed.positionAdvance;
  TextRun& run = placed.run;
  // Glyph indices name shapes of one particular font file, not characters.
  if (options & EtoGlyphIndex) {
    run.text.clear();
    run.advances.clear();
  }
  if (run.text.empty() && !run.opaque) return;
  target_.DrawText(run);
}

}  // namespace kelvane::emf_play
