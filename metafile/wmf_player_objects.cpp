// SPDX-License-Identifier: MIT
// The WMF player: pens, brushes, fonts, palettes and regions, and the objects
// as the canvas takes them.
#include "metafile/wmf_player_state.h"

#include <algorithm>
#include <string>

#include "metafile/wmf_charset.h"

namespace kelvane::wmf_play {

// Fills a table with the objects that create records describe, and turns the selected ones into
// what the canvas draws with. Each create record goes through NewObject, which takes the lowest
// empty slot; select and delete records name that slot, and ObjectAt checks it. Selecting a pen,
// brush or font copies it into state_, so deleting the object later does not disturb drawing.
// DevicePen and DeviceFont scale those logical copies by the mapping in force when they are
// called.
void WmfPlayer::CreatePenIndirectRecord(const Params& p) {
  GdiObject& o = NewObject(GdiObject::Kind::Pen);
  o.pen.style = p.U16(0);
  o.pen.width = std::abs(p.I16(1));
  o.pen.color = p.ColorRef(3);
}

void WmfPlayer::CreateBrushIndirectRecord(const Params& p) {
  GdiObject& o = NewObject(GdiObject::Kind::Brush);
  const std::uint16_t style = p.U16(0);
  o.brush.color = p.ColorRef(1);
  // Hatches are drawn as their colour: the canvas has solid brushes only.
  o.brush.style = style == BsNull ? BrushStyle::Clear : BrushStyle::Solid;
  // For the remaining styles the colour just read is replaced by a mid grey.
  if (style != BsSolid && style != BsNull && style != BsHatched) o.brush.color = {128, 128, 128};
}

void WmfPlayer::CreatePatternBrushRecord() {
  GdiObject& o = NewObject(GdiObject::Kind::Brush);
  o.brush.color = {128, 128, 128};  // a pattern shown as its mid tone
}

void WmfPlayer::CreateFontIndirectRecord(const Params& p) {
  LogFont font;
  font.height = p.I16(0);
  font.escapement = p.I16(2);
  const int weight = p.I16(4);
  // One byte each from byte 10 on: italic, underline, strikeout and charset come first, and the
  // face name follows at byte 18.
  const std::span<const std::uint8_t> flags = p.Bytes(10, 8);
  if (weight >= FwSemiBold) font.style |= FontBold;
  if (flags[0]) font.style |= FontItalic;
  if (flags[1]) font.style |= FontUnderline;
  if (flags[2]) font.style |= FontStrikeOut;
  font.charset = flags[3];
  const std::span<const std::uint8_t> face = p.From(18);
  std::string name;
  // The name ends at a zero byte, after FontFaceBytes or at the end of the record, whichever comes
  // first, so an unterminated name is accepted. An empty one leaves the default face.
  for (std::size_t i = 0; i < face.size() && i < FontFaceBytes && face[i] != 0; ++i) {
    name.push_back(static_cast<char>(face[i]));
  }
  if (!name.empty()) font.face = AnsiToUtf8(name);
  NewObject(GdiObject::Kind::Font).font = std::move(font);
}

// The colours are not kept, but the palette must take a slot, or the indexes of later objects
// would shift.
void WmfPlayer::CreatePaletteRecord() {
  NewObject(GdiObject::Kind::Palette);
}

void WmfPlayer::CreateRegionRecord(const Params& p) {
  GdiObject& o = NewObject(GdiObject::Kind::Region);
  // Only the bounding box is kept, so a region of several pieces clips as one rectangle.
  o.region = {p.I16(7), p.I16(8), p.I16(9), p.I16(10)};
}

void WmfPlayer::SelectObjectRecord(const Params& p) {
  const GdiObject& o = ObjectAt(p.U16(0));
  switch (o.kind) {
    case GdiObject::Kind::Pen: state_.pen = o.pen; break;
    case GdiObject::Kind::Brush: state_.brush = o.brush; break;
    case GdiObject::Kind::Font: state_.font = o.font; break;
    case GdiObject::Kind::Region:
      // Clearing the flag makes IntersectClip replace the old clip instead of cutting it. The box
      // is mapped now, so later mapping changes do not move it.
      state_.clipped = false;
      IntersectClip(MapRect(o.region.left, o.region.top, o.region.right, o.region.bottom));
      break;
    case GdiObject::Kind::Palette: break;
  }
}

void WmfPlayer::DeleteObjectRecord(const Params& p) {
  ObjectAt(p.U16(0));
  // The slot is emptied, not erased: the other objects keep their indexes, and NewObject can use
  // it again.
  objects_[p.U16(0)].reset();
}

Pen WmfPlayer::DevicePen() const {
  Pen pen;
  pen.color = state_.pen.color;
  // The horizontal scale alone sets the width: 3 units at scale 2.5 are 7.5, rounded to 8 pixels.
  pen.Width = ToDevice(std::min(state_.pen.width * ScaleX(), 65536.0));
  switch (state_.pen.style & PsStyleMask) {
    case PsDash: pen.Style = PenStyle::Dash; break;
    case PsDot: pen.Style = PenStyle::Dot; break;
    case PsDashDot: pen.Style = PenStyle::DashDot; break;
    case PsDashDotDot: pen.Style = PenStyle::DashDotDot; break;
    case PsNull: pen.Style = PenStyle::Clear; break;
    default: pen.Style = PenStyle::Solid; break;
  }
  return pen;
}

Font WmfPlayer::DeviceFont() const {
  Font font;
  font.SetPixelsPerInch(pixelsPerInch_);
  font.Name = state_.font.face;
  font.Style = state_.font.style;
  font.Charset = state_.font.charset;
  font.color = state_.textColor;
  if (state_.font.height == 0) {
    font.SetSize(12);
  } else {
    int height = ToDevice(std::min(std::abs(state_.font.height) * ScaleY(), 65536.0));
    // A height that rounds to zero becomes one pixel. The sign is put back below, as negative
    // means character height: -12 at scale 1.5 gives -18.
    if (height == 0) height = 1;
    font.SetHeight(state_.font.height < 0 ? -height : height);
  }
  return font;
}

void WmfPlayer::SelectObjects() {
  target_.pen = DevicePen();
  target_.brush.color = state_.brush.color;
  target_.brush.Style = state_.brush.style;
}

// With slots 0 and 2 in use the new object gets slot 1. The reference holds only until the next
// call, since growing the vector may move its elements.
GdiObject& WmfPlayer::NewObject(GdiObject::Kind kind) {
  auto free = std::find_if(objects_.begin(), objects_.end(),
                           [](const std::optional<GdiObject>& o) { return !o.has_value(); });
  if (free == objects_.end()) {
    // Keeps each index within the 16 bits that records have for it.
    if (objects_.size() >= 0xFFFF) InvalidMetafile();
    objects_.emplace_back();
    free = objects_.end() - 1;
  }
  free->emplace();
  (*free)->kind = kind;
  return **free;
}

GdiObject& WmfPlayer::ObjectAt(std::uint16_t index) {
  if (index >= objects_.size() || !objects_[index]) InvalidMetafile();
  return *objects_[index];
}

}  // namespace kelvane::wmf_play
