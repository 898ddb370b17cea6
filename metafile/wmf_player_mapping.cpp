// SPDX-License-Identifier: MIT
// The WMF player: the device context, its mapping and saved states.
#include "metafile/wmf_player_state.h"

#include <algorithm>
#include <cmath>

namespace kelvane::wmf_play {

// The records that set one attribute of the device context.
void WmfPlayer::SetDcAttribute(std::uint16_t function, const Params& p) {
  switch (function) {
    case SetTextColor:
      state_.textColor = p.ColorRef(0);
      break;
    case SetBkColor:
      state_.bkColor = p.ColorRef(0);
      break;
    case SetBkMode:
      state_.bkMode = p.U16(0);
      break;
    case SetTextAlign:
      state_.textAlign = p.U16(0);
      break;
    case SetPolyFillMode:
      // A value other than Winding, even an unknown one, selects the alternate rule.
      state_.fillMode = p.U16(0) == Winding ? FillMode::Winding : FillMode::Alternate;
      break;
    default:
      break;
  }
}

// The words are stored last to first, so y is word 0 and x is word 1, as in the other two-word
// records here.
void WmfPlayer::SetWindowOrgRecord(const Params& p) {
  state_.windowOrg = {p.I16(1), p.I16(0)};
}

// A zero on either axis leaves the old extent in place, because Scales divides by the window
// extent.
void WmfPlayer::SetWindowExtRecord(const Params& p) {
  if (p.I16(0) != 0 && p.I16(1) != 0) state_.windowExt = {p.I16(1), p.I16(0)};
}

void WmfPlayer::SetViewportOrgRecord(const Params& p) {
  state_.viewportOrg = {p.I16(1), p.I16(0)};
}

void WmfPlayer::SetViewportExtRecord(const Params& p) {
  if (p.I16(0) != 0 && p.I16(1) != 0) state_.viewportExt = {p.I16(1), p.I16(0)};
}

void WmfPlayer::OffsetWindowOrgRecord(const Params& p) {
  // The clamp to 2^20 either way keeps a long run of offsets from overflowing int: 1048570 moved
  // by 100 stays at 1048576.
  state_.windowOrg = {std::clamp(state_.windowOrg.x + p.I16(1), -(1 << 20), 1 << 20),
                      std::clamp(state_.windowOrg.y + p.I16(0), -(1 << 20), 1 << 20)};
}

void WmfPlayer::OffsetViewportOrgRecord(const Params& p) {
  state_.viewportOrg = {std::clamp(state_.viewportOrg.x + p.I16(1), -(1 << 20), 1 << 20),
                        std::clamp(state_.viewportOrg.y + p.I16(0), -(1 << 20), 1 << 20)};
}

void WmfPlayer::ScaleExtentRecord(std::uint16_t function, const Params& p) {
  // xNum, xDenom, yNum, yDenom are stored last to first.
  const int yDenom = p.I16(0), yNum = p.I16(1), xDenom = p.I16(2), xNum = p.I16(3);
  if (xDenom == 0 || yDenom == 0) return;
  Size& ext = function == ScaleWindowExt ? state_.windowExt : state_.viewportExt;
  // The product is taken in 64 bits, since 2^20 times a 16-bit numerator does not fit int. The
  // division drops the fraction: 100 scaled by 1/3 is 33.
  const long long cx = static_cast<long long>(ext.cx) * xNum / xDenom;
  const long long cy = static_cast<long long>(ext.cy) * yNum / yDenom;
  // If either axis comes to zero, as 5 scaled by 1/10 does, both keep their old extent, so the
  // window extent stays usable as a divisor.
  if (cx != 0 && cy != 0) {
    ext = {static_cast<int>(std::clamp<long long>(cx, -(1 << 20), 1 << 20)),
           static_cast<int>(std::clamp<long long>(cy, -(1 << 20), 1 << 20))};
  }
}

void WmfPlayer::SetMapModeRecord(const Params& p) {
  state_.mapMode = p.U16(0);
}

void WmfPlayer::SaveDcRecord() {
  if (saved_.size() >= MaxSavedStates) InvalidMetafile();
  saved_.push_back(state_);
}

// Brings back one saved state and drops it together with those saved after it. With three states
// saved, -1 and 3 both pick the last one (keep is 2), and 1 picks the first (keep is 0). Zero or a
// number beyond the saved states changes nothing.
void WmfPlayer::RestoreDcRecord(const Params& p) {
  const int n = p.I16(0);
  // Negative: that many levels back; positive: the nth saved state.
  std::size_t keep;
  if (n < 0 && static_cast<std::size_t>(-n) <= saved_.size()) {
    keep = saved_.size() + n;
  } else if (n > 0 && static_cast<std::size_t>(n) <= saved_.size()) {
    keep = static_cast<std::size_t>(n) - 1;
  } else {
    return;
  }
  // Compared before the move below, which takes the clip out of the saved state. The canvas holds
  // its own copy of the clip and needs a new one only when it differs; pen and brush are set again
  // before each shape.
  const bool clipChanged = saved_[keep].clipped != state_.clipped ||
                           saved_[keep].clip != state_.clip;
  state_ = std::move(saved_[keep]);
  saved_.resize(keep);
  if (clipChanged) ApplyClip();
}

void WmfPlayer::MoveToRecord(const Params& p) {
  state_.position = {p.I16(1), p.I16(0)};
}

// Dest pixels per logical unit along each axis. In the isotropic mode the
// viewport shrinks along one axis so that both scale alike; in MM_TEXT a
// logical unit is a bounding-box unit.
void WmfPlayer::Scales(double& sx, double& sy) const {
  double vx = state_.viewportExt.cx;
  double vy = state_.viewportExt.cy;
  double wx = state_.windowExt.cx;
  double wy = state_.windowExt.cy;
  if (state_.mapMode == MmText) {
    vx = vy = wx = wy = 1;
  } else if (state_.mapMode == MmIsotropic) {
    // The smaller ratio serves both axes and each viewport extent keeps its sign, so a flipped
    // axis stays flipped. Window 100 by 100 with viewport 200 by -300 gives s = 2, then vx = 200
    // and vy = -200.
    const double s = std::min(std::abs(vx / wx), std::abs(vy / wy));
    vx = std::copysign(s * wx, vx);
    vy = std::copysign(s * wy, vy);
  }
  sx = vx / wx * dest_.Width() / bbox_.Width();
  sy = vy / wy * dest_.Height() / bbox_.Height();
}

// The viewport origin is in bounding-box units and takes only the dest/bbox ratio, while the
// distance from the window origin takes the full scale. With dest_.left 10, ratio 3, viewport
// origin 5, bbox_.left 0, window origin 20 and sx 6, x = 30 gives 10 + 15 + 60 = 85.
double WmfPlayer::MapX(double x) const {
  double sx, sy;
  Scales(sx, sy);
  const double toDest = static_cast<double>(dest_.Width()) / bbox_.Width();
  return dest_.left + (state_.viewportOrg.x - bbox_.left) * toDest + (x - state_.windowOrg.x) * sx;
}

double WmfPlayer::MapY(double y) const {
  double sx, sy;
  Scales(sx, sy);
  const double toDest = static_cast<double>(dest_.Height()) / bbox_.Height();
  return dest_.top + (state_.viewportOrg.y - bbox_.top) * toDest + (y - state_.windowOrg.y) * sy;
}

Point WmfPlayer::Map(int x, int y) const { return {ToDevice(MapX(x)), ToDevice(MapY(y))}; }

// Both corners are mapped and then put in order, since a negative scale swaps left with right or
// top with bottom.
Rect WmfPlayer::MapRect(int left, int top, int right, int bottom) const {
  const Point a = Map(left, top);
  const Point b = Map(right, bottom);
  return Normalized(a.x, a.y, b.x, b.y);
}

// Without the sign, so that lengths such as pen widths stay positive on a flipped axis.
double WmfPlayer::ScaleX() const {
  double sx, sy;
  Scales(sx, sy);
  return std::abs(sx);
}

double WmfPlayer::ScaleY() const {
  double sx, sy;
  Scales(sx, sy);
  return std::abs(sy);
}

}  // namespace kelvane::wmf_play
