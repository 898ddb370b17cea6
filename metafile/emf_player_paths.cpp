// SPDX-License-Identifier: MIT
// The EMF player: paths, and the clip in target pixels.
#include "metafile/emf_player_state.h"

#include <algorithm>

#include "gfx/byte_reader.h"

namespace kelvane::emf_play {

namespace {

// The whole plane a clip can reach, for the operations on "no limit".
ClipRegion Everything() {
  return ClipRegion::FromRect({-MaxCoordinate, -MaxCoordinate, MaxCoordinate, MaxCoordinate});
}

}  // namespace

// Drops any figures left from an earlier path. With figureOpen_ false, the next connected line
// starts a new figure at the current position.
void Player::BeginPath() {
  inPath_ = true;
  figureOpen_ = false;
  path_.clear();
}

// Only recording stops; the figures stay in path_ until DrawPath or SelectClipPath takes them.
void Player::EndPath() { inPath_ = false; }

void Player::AbortPath() {
  inPath_ = false;
  path_.clear();
}

void Player::CloseFigure() {
  if (inPath_ && !path_.empty()) path_.back().closed = true;
  // Later connected lines must start a new figure instead of growing the closed one.
  figureOpen_ = false;
}

void Player::DrawPath(const Record& r) { DrawPath(r.Type()); }
void Player::SelectClipPath(const Record& r) { SelectClipPath(r.U32(8)); }

void Player::IntersectClipRect(const Record& r) {
  // The clip is held in target pixels, so the rectangle is mapped now and later changes of the
  // transform do not move it.
  CombineClip(ClipRegion::FromRect(MapRect(r.RectAt(8))), RgnAnd);
}

void Player::ExcludeClipRect(const Record& r) {
  CombineClip(ClipRegion::FromRect(MapRect(r.RectAt(8))), RgnDiff);
}

void Player::OffsetClip(const Record& r) { OffsetClip(r.PointAt(8)); }

void Player::DrawPath(std::uint32_t type) {
  inPath_ = false;
  std::vector<Figure> figures;
  // The swap leaves path_ empty, so a path can be used once only.
  std::swap(figures, path_);
  std::erase_if(figures, [](const Figure& f) { return f.points.empty(); });
  if (figures.empty()) return;
  SelectPenAndBrush();
  if (type == EmrStrokePath) {
    for (Figure& f : figures) {
      // Polyline draws an open line, so the first point is repeated to close the figure.
      if (f.closed) f.points.push_back(f.points.front());
      target_.Polyline(f.points);
    }
    return;
  }
  // Has to follow SelectPenAndBrush, which would otherwise bring the outline back.
  if (type == EmrFillPath) target_.pen.Style = PenStyle::Clear;
  std::vector<std::vector<Point>> polygons;
  for (Figure& f : figures) polygons.push_back(std::move(f.points));
  // All figures go in one call, so the fill mode can make holes where they overlap.
  target_.PolyPolygon(polygons, TargetFillMode());
}

void Player::SelectClipPath(std::uint32_t mode) {
  inPath_ = false;
  std::vector<Figure> figures;
  std::swap(figures, path_);
  // Starts inside out, so the first point sets all four sides. The clip is the bounding box of the
  // path, not its shape.
  Rect bounds{MaxCoordinate, MaxCoordinate, -MaxCoordinate, -MaxCoordinate};
  bool any = false;
  for (const Figure& f : figures) {
    any = any || !f.points.empty();
    for (const Point& p : f.points) {
      bounds.left = std::min(bounds.left, p.x), bounds.right = std::max(bounds.right, p.x);
      bounds.top = std::min(bounds.top, p.y), bounds.bottom = std::max(bounds.bottom, p.y);
    }
  }
  // Without a point the bounds are still inside out, so the clip is left alone.
  if (any) CombineClip(ClipRegion::FromRect(bounds), mode);
}

void Player::CombineClip(const ClipRegion& region, std::uint32_t mode) {
  std::optional<ClipRegion>& clip = state_.clip;
  // With no clip set, the whole plane stands in, so excluding a rectangle yields everything around
  // it.
  const ClipRegion current = clip ? *clip : Everything();
  switch (mode) {
    case RgnCopy:
      clip = region;
      break;
    case RgnAnd:
      clip = current.Combine(region, ClipRegion::Op::And);
      break;
    case RgnOr:
      // Adding to no limit is still no limit, so the clip stays unset.
      if (clip) clip = current.Combine(region, ClipRegion::Op::Or);
      break;
    case RgnXor:
      clip = current.Combine(region, ClipRegion::Op::Xor);
      break;
    case RgnDiff:
      clip = current.Combine(region, ClipRegion::Op::Diff);
      break;
    default:
      InvalidMetafile();
  }
  ApplyClip();
}

// Region data: a 32-byte header (size, type, count, size of the rectangles,
// bounds), then the rectangles in reference-device pixels.
void Player::ExtSelectClipRgn(const Record& r) {
  const std::uint32_t dataSize = r.U32(8);
  const std::uint32_t mode = r.U32(12);
  // No data with the copy mode removes the clip; the other modes need a region to combine with.
  if (dataSize == 0) {
    if (mode != RgnCopy) InvalidMetafile();
    state_.clip.reset();
    ApplyClip();
    return;
  }
  RecordReader data(r.Bytes(16, dataSize));
  data.Need(RegionHeaderSize);
  const std::uint32_t count = data.At(8).U32();
  // Dividing the space left avoids the overflow that multiplying a huge count could cause. A
  // 64-byte block has room for (64 - 32) / 16 = 2 rectangles. The Need above keeps the subtraction
  // from wrapping.
  if (count > (data.Size() - RegionHeaderSize) / 16) InvalidMetafile();
  data = data.At(RegionHeaderSize);
  std::vector<Rect> rects;
  rects.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Each read advances the reader, so the four sides must be read in this order.
    const int left = data.I32(), top = data.I32(), right = data.I32();
    rects.push_back(MapDeviceRect({left, top, right, data.I32()}));
  }
  CombineClip(ClipRegion::FromRects(rects), mode);
}

void Player::OffsetClip(PointD offset) {
  if (!state_.clip) return;
  const Affine m = ToTarget();
  // An offset is a distance, so only the linear part of the transform applies, not its
  // translation.
  const PointD d = m.ApplyLinear(offset);
  state_.clip->Offset(ToPixel(d.x), ToPixel(d.y), MaxCoordinate);
  ApplyClip();
}

// The meta region becomes what the clip allows now, and the clip is reset.
void Player::SetMetaRegion() {
  if (state_.clip) {
    state_.metaRegion = state_.metaRegion
                            ? state_.metaRegion->Combine(*state_.clip, ClipRegion::Op::And)
                            : *state_.clip;
  }
  // The visible area stays the same, as ApplyClip intersects with metaRegion; later clips can only
  // narrow it.
  state_.clip.reset();
  ApplyClip();
}

void Player::ApplyClip() {
  const auto& clip = state_.clip;
  const auto& meta = state_.metaRegion;
  std::vector<Rect> rects;
  if (clip || meta) {
    const ClipRegion effective = clip && meta ? clip->Combine(*meta, ClipRegion::Op::And)
                                 : clip       ? *clip
                                              : *meta;
    rects = effective.Rects();
    // An empty list lifts the limit; nothing at all is one empty rectangle.
    if (rects.empty()) rects.push_back({0, 0, 0, 0});
  }
  // Writers often select the same clip twice (copy, then intersect): the
  // canvas hears of changes only.
  if (rects == appliedClip_ && clipSet_ == !rects.empty()) return;
  // clipSet_ tells whether the canvas holds a limit now; an empty list is sent only to lift one.
  if (!rects.empty() || clipSet_) target_.SetClip(rects);
  // Read before the move below, which may empty rects.
  clipSet_ = !rects.empty();
  appliedClip_ = std::move(rects);
}

}  // namespace kelvane::emf_play
