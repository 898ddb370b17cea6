// SPDX-License-Identifier: MIT
// The WMF player: the clip, as disjoint rectangles in device pixels.
#include "metafile/wmf_player_state.h"

#include "gfx/rect_math.h"

namespace kelvane::wmf_play {

// Keeps the clip in state_ and hands it to the canvas. The clipped flag tells whether there is a
// clip at all: with it set, an empty list means that nothing is drawn, and with it unset the list
// does not count. The records map their logical rectangles to device pixels, IntersectClip or
// ExcludeClip works out the new list, and ApplyClip passes it on.
void WmfPlayer::SelectClipRegionRecord(const Params& p) {
  // Index 0 stands for no region: the clip is removed.
  const std::uint16_t index = p.U16(0);
  if (index == 0) {
    state_.clipped = false;
    state_.clip.clear();
    ApplyClip();
    return;
  }
  const GdiObject& o = ObjectAt(index);
  if (o.kind != GdiObject::Kind::Region) InvalidMetafile();
  state_.clipped = false;
  IntersectClip(MapRect(o.region.left, o.region.top, o.region.right, o.region.bottom));
}

void WmfPlayer::IntersectClipRectRecord(const Params& p) {
  IntersectClip(MapRect(p.I16(3), p.I16(2), p.I16(1), p.I16(0)));
}

void WmfPlayer::ExcludeClipRectRecord(const Params& p) {
  ExcludeClip(MapRect(p.I16(3), p.I16(2), p.I16(1), p.I16(0)));
}

void WmfPlayer::ApplyClip() {
  if (!state_.clipped) {
    target_.SetClip({});
  } else if (state_.clip.empty()) {
    // An empty span is what removes the clip above, so a clip that lets nothing through goes out
    // as one empty rectangle.
    const Rect nothing{};
    target_.SetClip(std::span<const Rect>(&nothing, 1));
  } else {
    target_.SetClip(state_.clip);
  }
  clipTouched_ = true;
}

void WmfPlayer::IntersectClip(const Rect& r) {
  if (!state_.clipped) {
    state_.clipped = true;
    state_.clip = {r};
  } else {
    std::vector<Rect> kept;
    for (const Rect& c : state_.clip) {
      const Rect i = Intersection(c, r);
      if (!i.IsEmpty()) kept.push_back(i);
    }
    state_.clip = std::move(kept);
  }
  // The first branch stores r unchecked; this keeps an empty rectangle out of the list.
  if (r.IsEmpty()) state_.clip.clear();
  ApplyClip();
}

void WmfPlayer::ExcludeClip(const Rect& r) {
  if (r.IsEmpty()) return;
  std::vector<Rect> from = state_.clip;
  // With no clip there is nothing to cut from, so a square larger than the picture stands in.
  if (!state_.clipped) from = {{-Everywhere, -Everywhere, Everywhere, Everywhere}};
  std::vector<Rect> kept;
  for (const Rect& c : from) Subtract(c, r, kept);
  if (kept.size() > MaxClipRects) return;
  state_.clipped = true;
  state_.clip = std::move(kept);
  ApplyClip();
}

}  // namespace kelvane::wmf_play
