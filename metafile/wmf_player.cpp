// SPDX-License-Identifier: MIT
// PlayWmf: reads the records of a placeable Windows metafile and routes each
// to the member that plays it.
#include "metafile/wmf.h"

#include <span>

#include "metafile/wmf_player_state.h"

namespace kelvane::wmf_play {

namespace {

// Leaves the canvas with the drawing objects, pen position and (unclipped)
// state it had before the picture, however playing ends.
class CanvasStateGuard {
 public:
  // Font, pen and brush are held as copies, so they keep their values while records change the
  // canvas; the player is held by reference because its clip state is asked for only at the end.
  CanvasStateGuard(Canvas& canvas, const WmfPlayer& player)
      : canvas_(canvas), player_(player), font_(canvas.font), pen_(canvas.pen),
        brush_(canvas.brush), position_(canvas.PenPos()) {}
  ~CanvasStateGuard() {
    canvas_.font = font_;
    canvas_.pen = pen_;
    canvas_.brush = brush_;
    canvas_.MoveTo(position_);
    // No earlier clip is saved: an empty list is set, and only if the player reports a change.
    if (player_.ClipTouched()) canvas_.SetClip({});
  }

 private:
  Canvas& canvas_;
  const WmfPlayer& player_;
  Font font_;
  Pen pen_;
  Brush brush_;
  Point position_;
};

}  // namespace

WmfPlayer::WmfPlayer(const Metafile& picture, Canvas& target, const Rect& dest)
    : bytes_(picture.Bytes()), target_(target), dest_(dest) {
  const PlaceableHeader& placeable = picture.Placeable();
  bbox_ = placeable.bbox;
  // An empty side is widened to one unit, so neither extent below starts at zero: left and right
  // both 10 become 10 and 11.
  if (bbox_.right == bbox_.left) bbox_.right = bbox_.left + 1;
  if (bbox_.bottom == bbox_.top) bbox_.bottom = bbox_.top + 1;
  // Window and viewport start as the same rectangle, the bounding box, until records move or scale
  // either one.
  state_.windowOrg = state_.viewportOrg = {bbox_.left, bbox_.top};
  state_.windowExt = state_.viewportExt = {bbox_.Width(), bbox_.Height()};
  pixelsPerInch_ = target.font.PixelsPerInch();
}

void WmfPlayer::Play() {
  // The standard header after the placeable one: type, header size in
  // words, version, file size in words, object count, largest record,
  // parameter count.
  RecordReader header(RecordReader(bytes_).At(PlaceableHeaderBytes).Bytes(StandardHeaderBytes));
  header.Skip(2);
  if (header.U16() != StandardHeaderWords) InvalidMetafile();
  header.Skip(2);
  const std::uint64_t totalWords = header.U32();
  const std::uint16_t objectCount = header.U16();
  // Every record lies inside the file size the header gives.
  RecordReader file(RecordReader(bytes_).At(PlaceableHeaderBytes).Bytes(totalWords * 2));
  // Doubling the word count above cannot overflow, as it is done in 64 bits. A total smaller than
  // the header itself is refused here, before the header is skipped.
  if (totalWords < StandardHeaderWords) InvalidMetafile();
  // The header fixes the number of object slots up front; being a 16-bit field, it asks for at
  // most 65535.
  objects_.resize(objectCount);

  file.Skip(StandardHeaderBytes);
  while (file.Remaining() > 0) {
    // Reading goes through a copy of the cursor, which replaces the original only after the record
    // has been played.
    RecordReader record = file;
    const std::uint64_t words = record.U32();
    const std::uint16_t function = record.U16();
    // The length counts its own two words and the function word. A record of 5 words has 5 * 2 - 6
    // = 4 parameter bytes; below 3 the unsigned subtraction would wrap.
    if (words < 3) InvalidMetafile();
    const std::span<const std::uint8_t> params = record.Bytes(words * 2 - 6);
    // Whatever follows the end record is ignored. Running out of bytes exactly at a record
    // boundary also ends the picture without an error.
    if (function == Eof) return;
    Dispatch(function, static_cast<std::size_t>(words), Params(params));
    file = record;
  }
}

void WmfPlayer::Dispatch(std::uint16_t function, std::size_t recordWords, const Params& p) {
  switch (function) {
    case SetWindowOrg: return SetWindowOrgRecord(p);
    case SetWindowExt: return SetWindowExtRecord(p);
    case SetViewportOrg: return SetViewportOrgRecord(p);
    case SetViewportExt: return SetViewportExtRecord(p);
    case OffsetWindowOrg: return OffsetWindowOrgRecord(p);
    case OffsetViewportOrg: return OffsetViewportOrgRecord(p);
    // Records that share a member pass their function number along where it must tell them apart.
    case ScaleWindowExt:
    case ScaleViewportExt: return ScaleExtentRecord(function, p);
    case SetMapMode: return SetMapModeRecord(p);
    case SaveDc: return SaveDcRecord();
    case RestoreDc: return RestoreDcRecord(p);
    case CreatePenIndirect: return CreatePenIndirectRecord(p);
    case CreateBrushIndirect: return CreateBrushIndirectRecord(p);
    case CreatePatternBrush:
    case DibCreatePatternBrush: return CreatePatternBrushRecord();
    case CreateFontIndirect: return CreateFontIndirectRecord(p);
    case CreatePalette: return CreatePaletteRecord();
    case CreateRegion: return CreateRegionRecord(p);
    case SelectObject: return SelectObjectRecord(p);
    case SelectClipRegion: return SelectClipRegionRecord(p);
    case DeleteObject: return DeleteObjectRecord(p);
    case SetTextColor:
    case SetBkColor:
    case SetBkMode:
    case SetTextAlign:
    case SetPolyFillMode: return SetDcAttribute(function, p);
    case MoveTo: return MoveToRecord(p);
    case LineTo: return LineToRecord(p);
    case Polyline: return PolylineRecord(p);
    case Polygon: return PolygonRecord(p);
    case PolyPolygon: return PolyPolygonRecord(p);
    case Rectangle: return RectangleRecord(p);
    case Ellipse: return EllipseRecord(p);
    case RoundRect: return RoundRectRecord(p);
    case TextOut: return TextOutRecord(p);
    case ExtTextOut: return ExtTextOutRecord(p);
    case IntersectClipRect: return IntersectClipRectRecord(p);
    case ExcludeClipRect: return ExcludeClipRectRecord(p);
    case PatBlt: return PatBltRecord(p);
    case StretchDib: return StretchDibRecord(p);
    case DibStretchBlt:
    case DibBitBlt: return DibBlitRecord(function, recordWords, p);
    default:
      // Escapes, palettes, raster modes and records this player does not draw.
      return;
  }
}

}  // namespace kelvane::wmf_play

namespace kelvane {

void PlayWmf(const Metafile& picture, Canvas& target, const Rect& dest) {
  if (picture.Enhanced()) InvalidMetafile();
  wmf_play::WmfPlayer player(picture, target, dest);
  // Declared after the player, the guard is destroyed before it and can still ask about the clip.
  // It must exist before playing starts, so that it saves the caller's state and restores it even
  // when a malformed record throws.
  const wmf_play::CanvasStateGuard guard(target, player);
  player.Play();
}

}  // namespace kelvane
