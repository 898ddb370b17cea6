// SPDX-License-Identifier: MIT
// PlayEmf: reads the records of an enhanced metafile and routes each to the
// member that plays it.
#include "metafile/emf_player.h"

#include <algorithm>
#include <span>

#include "metafile/emf_player_state.h"

namespace kelvane::emf_play {

// Walks the records of an enhanced metafile in file order and draws them on a canvas. The
// constructor takes the device size and frame mapping from the header and notes the canvas's font,
// pen, brush and position. Play() then cuts the bytes into records and passes those between the
// header and the end record to Dispatch(), which picks a handler by type. Handlers share state_,
// the device context, so a record's effect depends on those before it. The destructor also runs
// when a malformed record throws out of Play().
Player::Player(const Metafile& picture, Canvas& target, const Rect& dest)
    : picture_(picture), target_(target) {
  const EmfHeader& h = picture.Emf();
  // At least 1 each way, because FixIsotropic() divides by these sizes and by their ratio.
  devicePixels_ = {std::max(h.devicePixels.cx, 1), std::max(h.devicePixels.cy, 1)};
  deviceMillimeters_ = {std::max(h.deviceMillimeters.cx, 1), std::max(h.deviceMillimeters.cy, 1)};
  deviceToTarget_ = FrameMapping(h, dest);
  state_.font = StockFont(false);
  // Handle 0 stands for the metafile itself in EMF, so created objects start at index 1.
  objects_.resize(1);
  savedFont_ = target.font;
  savedPen_ = target.pen;
  savedBrush_ = target.brush;
  savedPosition_ = target.PenPos();
}

// Puts the canvas's drawing objects back, and its clip if the picture set one.
Player::~Player() {
  target_.font = savedFont_;
  target_.pen = savedPen_;
  target_.brush = savedBrush_;
  target_.MoveTo(savedPosition_);
  if (clipSet_) target_.SetClip({});
}

void Player::Play() {
  const std::span<const std::uint8_t> bytes(picture_.Bytes());
  std::size_t at = 0;
  bool first = true;
  // Each pass consumes at least 8 bytes, so the loop ends.
  while (at < bytes.size()) {
    RecordReader next(bytes, at);
    const std::uint32_t type = next.U32();
    const std::uint32_t size = next.U32();
    // The size counts the type and size fields too, so less than 8 is malformed; 0 would keep the
    // loop on the same record.
    if (size < 8) InvalidMetafile();
    // The record's bytes begin at its type field, which is why handlers find their first parameter
    // at offset 8.
    const Record record(type, next.At(at).Bytes(size));
    at += size;
    if (first) {
      first = false;
      // Only the type matters here: the constructor already took the header's values through
      // Emf().
      if (type != EmrHeader) InvalidMetafile();
      continue;
    }
    // Bytes after the end record are ignored, and data that runs out without one also ends the
    // loop normally.
    if (type == EmrEof) return;
    Dispatch(record);
  }
}

void Player::Dispatch(const Record& r) {
  switch (r.Type()) {
    case EmrSetMapMode: return SetMapMode(r);
    // Extents change only in the isotropic and anisotropic modes, so the map mode record has to
    // come first.
    case EmrSetWindowExtEx: return SetWindowExt(r);
    case EmrSetViewportExtEx: return SetViewportExt(r);
    case EmrSetWindowOrgEx: return SetWindowOrg(r);
    case EmrSetViewportOrgEx: return SetViewportOrg(r);
    case EmrScaleWindowExtEx: return ScaleWindowExt(r);
    case EmrScaleViewportExtEx: return ScaleViewportExt(r);
    case EmrSetWorldTransform: return SetWorldTransform(r);
    case EmrModifyWorldTransform: return ModifyWorld(r);
    case EmrSaveDc: return SaveDc();
    // The level is relative: with three states saved, -2 restores the second and leaves one on the
    // stack.
    case EmrRestoreDc: return RestoreDc(r);
    case EmrSetTextColor:
    case EmrSetBkColor:
    case EmrSetBkMode:
    case EmrSetTextAlign:
    case EmrSetPolyFillMode:
    case EmrSetArcDirection: return SetDcAttribute(r);

    case EmrCreatePen: return CreatePen(r);
    case EmrExtCreatePen: return ExtCreatePen(r);
    case EmrCreateBrushIndirect: return CreateBrush(r);
    case EmrCreateMonoBrush:
    case EmrCreateDibPatternBrushPt: return CreatePatternBrush(r);
    case EmrCreatePalette: return CreatePalette(r);
    case EmrExtCreateFontIndirectW: return CreateFont(r);
    case EmrSelectObject: return SelectObject(r);
    case EmrDeleteObject: return DeleteObject(r);

    case EmrMoveToEx: return MoveTo(r);
    case EmrLineTo: return LineTo(r);
    case EmrPolyline:
    case EmrPolyline16: return Polyline(r);
    case EmrPolylineTo:
    case EmrPolylineTo16: return PolylineTo(r);
    case EmrPolygon:
    case EmrPolygon16: return Polygon(r);
    case EmrPolyPolyline:
    case EmrPolyPolyline16: return PolyPolyline(r);
    case EmrPolyPolygon:
    case EmrPolyPolygon16: return PolyPolygon(r);
    case EmrPolyBezier:
    case EmrPolyBezier16: return PolyBezier(r);
    case EmrPolyBezierTo:
    case EmrPolyBezierTo16: return PolyBezierTo(r);
    case EmrRectangle: return DrawRectangle(r);
    case EmrRoundRect: return DrawRoundRect(r);
    case EmrEllipse: return DrawEllipse(r);
    case EmrArc:
    case EmrChord:
    case EmrPie: return DrawArc(r);
    case EmrSetPixelV: return SetPixel(r);

    case EmrBeginPath: return BeginPath();
    case EmrEndPath: return EndPath();
    case EmrAbortPath: return AbortPath();
    case EmrCloseFigure: return CloseFigure();
    case EmrFillPath:
    case EmrStrokePath:
    case EmrStrokeAndFillPath: return DrawPath(r);
    case EmrSelectClipPath: return SelectClipPath(r);
    case EmrExtSelectClipRgn: return ExtSelectClipRgn(r);
    case EmrIntersectClipRect: return IntersectClipRect(r);
    case EmrExcludeClipRect: return ExcludeClipRect(r);
    case EmrOffsetClipRgn: return OffsetClip(r);
    case EmrSetMetaRgn: return SetMetaRegion();

    case EmrExtTextOutW:
    case EmrExtTextOutA: return ExtTextOut(r);

    case EmrBitBlt:
    // BITBLT carries no source size, so the handler takes the destination's.
    case EmrStretchBlt: return BitBlt(r);
    case EmrStretchDiBits: return StretchDiBits(r);
    case EmrSetDiBitsToDevice: return SetDiBitsToDevice(r);

    default: return;  // EMR_GDICOMMENT (EMF+ included) and records we do not draw
  }
}

}  // namespace kelvane::emf_play

namespace kelvane {

void PlayEmf(const Metafile& picture, Canvas& target, const Rect& dest) {
  // Must come before the player is built, since its constructor reads the enhanced header.
  if (!picture.Enhanced()) InvalidMetafile();
  emf_play::Player player(picture, target, dest);
  player.Play();
}

}  // namespace kelvane
