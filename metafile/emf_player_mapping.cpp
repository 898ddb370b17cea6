// SPDX-License-Identifier: MIT
// The EMF player: the device context, its mapping modes, extents, world
// transform and saved states.
#include "metafile/emf_player_state.h"

#include <algorithm>
#include <cmath>


namespace kelvane::emf_play {

void Player::SetMapMode(const Record& r) { SetMapMode(r.U32(8)); }
void Player::SetWindowExt(const Record& r) { SetExtent(state_.windowExt, r); }
void Player::SetViewportExt(const Record& r) { SetExtent(state_.viewportExt, r); }
void Player::SetWindowOrg(const Record& r) { state_.windowOrg = r.PointAt(8); }
void Player::SetViewportOrg(const Record& r) { state_.viewportOrg = r.PointAt(8); }
void Player::ScaleWindowExt(const Record& r) { ScaleExtent(state_.windowExt, r); }
void Player::ScaleViewportExt(const Record& r) { ScaleExtent(state_.viewportExt, r); }
void Player::SetWorldTransform(const Record& r) { SetWorld(r.XformAt(8)); }
void Player::RestoreDc(const Record& r) { RestoreDc(r.I32(8)); }

// The records that set one attribute of the device context.
void Player::SetDcAttribute(const Record& r) {
  switch (r.Type()) {
    case EmrSetTextColor:
      state_.textColor = r.ColorAt(8);
      break;
    case EmrSetBkColor:
      state_.bkColor = r.ColorAt(8);
      break;
    case EmrSetBkMode:
      state_.bkMode = r.U32(8);
      break;
    case EmrSetTextAlign:
      state_.textAlign = r.U32(8);
      break;
    case EmrSetPolyFillMode:
      state_.fillMode = r.U32(8);
      break;
    case EmrSetArcDirection:
      state_.arcDirection = r.U32(8);
      break;
    default:
      break;
  }
}

// Reference-device pixels to target pixels: the frame, converted to device
// pixels, is stretched over dest.
Affine Player::FrameMapping(const EmfHeader& h, const Rect& dest) {
  double left = 0, top = 0, right = 0, bottom = 0;
  if (h.deviceMillimeters.cx > 0 && h.deviceMillimeters.cy > 0 && h.devicePixels.cx > 0 &&
      h.devicePixels.cy > 0) {
    // Multiplied first: exact in a double, so our own frames give whole pixels.
    const double mmX = h.deviceMillimeters.cx * 100.0, mmY = h.deviceMillimeters.cy * 100.0;
    left = double(h.frame.left) * h.devicePixels.cx / mmX;
    right = double(h.frame.right) * h.devicePixels.cx / mmX;
    top = double(h.frame.top) * h.devicePixels.cy / mmY;
    bottom = double(h.frame.bottom) * h.devicePixels.cy / mmY;
  }
  if (right == left || bottom == top) {
    // No usable frame: the bounds (inclusive device pixels) stand in.
    left = h.bounds.left;
    top = h.bounds.top;
    right = h.bounds.right + 1.0;
    bottom = h.bounds.bottom + 1.0;
  }
  Affine m;
  if (right != left) m.m11 = (double(dest.right) - dest.left) / (right - left);
  if (bottom != top) m.m22 = (double(dest.bottom) - dest.top) / (bottom - top);
  m.dx = dest.left - left * m.m11;
  m.dy = dest.top - top * m.m22;
  return m;
}

Affine Player::PageToDevice() const {
  const DcState& s = state_;
  Affine m;
  m.m11 = s.viewportExt.x / s.windowExt.x;
  m.m22 = s.viewportExt.y / s.windowExt.y;
  m.dx = s.viewportOrg.x - s.windowOrg.x * m.m11;
  m.dy = s.viewportOrg.y - s.windowOrg.y * m.m22;
  return m;
}

// Logical units to target pixels.
Affine Player::ToTarget() const {
  return Then(state_.world, Then(PageToDevice(), deviceToTarget_));
}

Point Player::Map(PointD p) const { return ToPoint(ToTarget().Apply(p)); }

std::vector<Point> Player::MapAll(std::span<const PointD> points) const {
  const Affine m = ToTarget();
  std::vector<Point> out;
  out.reserve(points.size());
  for (const PointD& p : points) out.push_back(ToPoint(m.Apply(p)));
  return out;
}

// The target rectangle covering a logical one (its bounding box when the
// transform rotates).
Rect Player::MapRect(const Rect& r) const { return MapRect(ToTarget(), r); }

Rect Player::MapRect(const Affine& m, const Rect& r) {
  const PointD corners[4] = {
      m.Apply({double(r.left), double(r.top)}), m.Apply({double(r.right), double(r.top)}),
      m.Apply({double(r.left), double(r.bottom)}), m.Apply({double(r.right), double(r.bottom)})};
  double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const PointD& c : corners) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  return {ToPixel(x0), ToPixel(y0), ToPixel(x1), ToPixel(y1)};
}

Rect Player::MapDeviceRect(const Rect& r) const {
  const PointD a = deviceToTarget_.Apply({double(r.left), double(r.top)});
  const PointD b = deviceToTarget_.Apply({double(r.right), double(r.bottom)});
  return {ToPixel(std::min(a.x, b.x)), ToPixel(std::min(a.y, b.y)), ToPixel(std::max(a.x, b.x)),
          ToPixel(std::max(a.y, b.y))};
}

void Player::SetMapMode(std::uint32_t mode) {
  DcState& s = state_;
  const double mmX = deviceMillimeters_.cx, mmY = deviceMillimeters_.cy;
  // Units per millimetre of each fixed mode; y grows upwards in all of them.
  double perMm = 0;
  switch (mode) {
    case MmText:
      s.mapMode = mode;
      s.windowExt = s.viewportExt = {1, 1};
      return;
    case MmLoMetric:
    case MmIsotropic:
      perMm = 10;
      break;
    case MmHiMetric:
      perMm = 100;
      break;
    case MmLoEnglish:
      perMm = 100 / 25.4;
      break;
    case MmHiEnglish:
      perMm = 1000 / 25.4;
      break;
    case MmTwips:
      perMm = 1440 / 25.4;
      break;
    case MmAnisotropic:
      // Keeps the extents of the mode before it.
      s.mapMode = mode;
      return;
    default:
      return;
  }
  s.mapMode = mode;
  s.windowExt = {mmX * perMm, mmY * perMm};
  s.viewportExt = {double(devicePixels_.cx), -double(devicePixels_.cy)};
}

void Player::SetExtent(PointD& extent, const Record& r) {
  if (state_.mapMode != MmIsotropic && state_.mapMode != MmAnisotropic) return;
  const PointD e = r.PointAt(8);
  if (e.x == 0 || e.y == 0) return;  // refused, as a device context refuses it
  extent = e;
  if (state_.mapMode == MmIsotropic) FixIsotropic();
}

void Player::ScaleExtent(PointD& extent, const Record& r) {
  if (state_.mapMode != MmIsotropic && state_.mapMode != MmAnisotropic) return;
  const double xNum = r.I32(8), xDenom = r.I32(12), yNum = r.I32(16), yDenom = r.I32(20);
  if (xDenom == 0 || yDenom == 0) return;
  const PointD e{std::trunc(extent.x * xNum / xDenom), std::trunc(extent.y * yNum / yDenom)};
  if (e.x == 0 || e.y == 0 || std::abs(e.x) > INT32_MAX || std::abs(e.y) > INT32_MAX) return;
  extent = e;
  if (state_.mapMode == MmIsotropic) FixIsotropic();
}

// One logical unit is as long in x as in y: the viewport extent of the axis
// with the larger scale shrinks to match the other, keeping its sign.
void Player::FixIsotropic() {
  DcState& s = state_;
  const double pxPerMmX = double(devicePixels_.cx) / deviceMillimeters_.cx;
  const double pxPerMmY = double(devicePixels_.cy) / deviceMillimeters_.cy;
  const double mmX = std::abs(s.viewportExt.x / s.windowExt.x) / pxPerMmX;
  const double mmY = std::abs(s.viewportExt.y / s.windowExt.y) / pxPerMmY;
  if (mmX < mmY) {
    s.viewportExt.y = std::copysign(std::abs(s.windowExt.y) * mmX * pxPerMmY, s.viewportExt.y);
  } else if (mmY < mmX) {
    s.viewportExt.x = std::copysign(std::abs(s.windowExt.x) * mmY * pxPerMmX, s.viewportExt.x);
  }
  if (s.viewportExt.x == 0 || s.viewportExt.y == 0) s.viewportExt = {1, 1};
}

// A transform with a NaN or infinite entry, or one whose composition
// overflows, is refused: the world transform stays as it was.
void Player::SetWorld(const Affine& m) {
  if (!m.IsFinite() || !Then(m, Then(PageToDevice(), deviceToTarget_)).IsFinite()) return;
  state_.world = m;
}

void Player::ModifyWorld(const Record& r) {
  const Affine x = r.XformAt(8);
  switch (r.U32(32)) {
    case MwtIdentity:
      state_.world = {};
      break;
    case MwtLeftMultiply:
      SetWorld(Then(x, state_.world));
      break;
    case MwtRightMultiply:
      SetWorld(Then(state_.world, x));
      break;
    case MwtSet:
      SetWorld(x);
      break;
    default:
      break;
  }
}

void Player::SaveDc() {
  // Deeper saves are dropped, as a device context refuses them.
  if (saved_.size() < MaxSaveDepth) saved_.push_back(state_);
}

// relative < 0 restores the state saved that many levels up.
void Player::RestoreDc(std::int32_t relative) {
  if (relative >= 0 || std::size_t(-std::int64_t{relative}) > saved_.size()) return;
  const std::size_t keep = saved_.size() - std::size_t(-std::int64_t{relative});
  state_ = std::move(saved_[keep]);
  saved_.resize(keep);
  ApplyClip();
}

}  // namespace kelvane::emf_play
