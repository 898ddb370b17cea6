// SPDX-License-Identifier: MIT
// The WMF player: text records.
#include "metafile/wmf_player_state.h"

#include <algorithm>
#include <string_view>

#include "metafile/text_placement.h"
#include "metafile/wmf_charset.h"

namespace kelvane::wmf_play {

// Plays the two text records. Each reads its string and position and calls Text, which gathers
// them with the text attributes of state_ into a TextRecord, lets PlaceText lay it out and draws
// the run. The canvas font must be set before PlaceText, which is given that font. An extended
// record may add a rectangle and one advance per character.
void WmfPlayer::Text(int x, int y, std::span<const std::uint8_t> ansi, std::uint16_t options,
                     const Rect& logicalRect, const std::vector<int>* dx) {
  const bool updateCp = (state_.textAlign & TaUpdateCp) != 0;
  TextRecord record;
  record.text =
      AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(ansi.data()), ansi.size()));
  // With TaUpdateCp set, the current position replaces the point in the record.
  record.reference = updateCp ? Map(state_.position.x, state_.position.y) : Map(x, y);
  record.align = state_.textAlign;
  record.escapement = state_.font.escapement;
  if (dx) record.spacing = std::vector<double>(dx->begin(), dx->end());
  record.spacingScale = ScaleX();
  const Rect rect =
      MapRect(logicalRect.left, logicalRect.top, logicalRect.right, logicalRect.bottom);
  if (options & EtoClipped) record.clipRect = rect;
  if (options & EtoOpaque) record.opaqueRect = rect;
  record.opaqueBackground = state_.bkMode == Opaque;
  record.backgroundColor = state_.bkColor;
  record.rounding = TextRounding::HalfAwayFromZero;

  target_.font = DeviceFont();
  const PlacedText placed = PlaceText(record, target_.font);
  target_.DrawText(placed.run);
  if (updateCp) {
    // Only x moves. ToDevice serves to round and bound the advance, so the sum stays within int
    // before it is clamped.
    state_.position.x = std::clamp(state_.position.x + ToDevice(placed.positionAdvance),
                                   -(1 << 20), 1 << 20);
  }
}

void WmfPlayer::ExtTextOutRecord(const Params& p) {
  const int y = p.I16(0);
  const int x = p.I16(1);
  const std::int16_t length = p.I16(2);
  const std::uint16_t options = p.U16(3);
  if (length < 0) InvalidMetafile();
  std::size_t offset = 8;
  Rect rect;
  // The rectangle is present only with one of these options; the text then starts at byte 16
  // instead of 8.
  if (options & (EtoOpaque | EtoClipped)) {
    rect = {p.I16(4), p.I16(5), p.I16(6), p.I16(7)};
    offset += 8;
  }
  const std::span<const std::uint8_t> text = p.Bytes(offset, static_cast<std::size_t>(length));
  // The text is padded to a whole word: 5 characters from byte 8 take 6 bytes, so the advances
  // start at byte 14, word 7.
  offset += (static_cast<std::size_t>(length) + 1) / 2 * 2;
  // The advances are optional: present when the record holds one word per
  // character after the text.
  std::vector<int> dx;
  // The offset is compared first, since the unsigned subtraction would wrap if the padding byte
  // were absent.
  const bool hasDx = offset <= p.ByteCount() &&
                     (p.ByteCount() - offset) / 2 >= static_cast<std::size_t>(length) && length > 0;
  if (hasDx) {
    for (int i = 0; i < length; ++i) dx.push_back(p.I16(offset / 2 + i));
  }
  Text(x, y, text, options, rect, hasDx ? &dx : nullptr);
}

void WmfPlayer::TextOutRecord(const Params& p) {
  const std::int16_t length = p.I16(0);
  if (length < 0) InvalidMetafile();
  const std::span<const std::uint8_t> text = p.Bytes(2, static_cast<std::size_t>(length));
  // The position follows the padded text: with 5 characters, y is word 1 + 3 = 4 and x is word 5.
  const std::size_t after = 1 + (static_cast<std::size_t>(length) + 1) / 2;
  const int y = p.I16(after);
  const int x = p.I16(after + 1);
  Text(x, y, text, 0, {}, nullptr);
}

}  // namespace kelvane::wmf_play
