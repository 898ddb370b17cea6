// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "gfx/geometry.h"

namespace kelvane {

// A set of pixels kept as horizontal bands, each a sorted list of disjoint
// x-spans, so the clipping operations of a metafile combine in time linear in
// their sizes. A region that grows beyond MaxSpans spans is replaced by its
// bounding box: real pictures clip to a few rectangles, and this bounds the
// work a malformed one can cause.
class ClipRegion {
 public:
  enum class Op { And, Or, Xor, Diff };
  static constexpr int MaxSpans = 4096;

  ClipRegion() = default;
  static ClipRegion FromRect(const Rect& r);
  // The union of the rectangles; empty ones are ignored.
  static ClipRegion FromRects(std::span<const Rect> rects);

  bool IsEmpty() const { return bands_.empty(); }
  Rect Bounds() const;
  // Disjoint rectangles covering the region, top to bottom.
  std::vector<Rect> Rects() const;

  ClipRegion Combine(const ClipRegion& other, Op op) const;
  // Moves the region; coordinates are held within ±limit.
  void Offset(int dx, int dy, int limit);

  friend bool operator==(const ClipRegion&, const ClipRegion&) = default;

 private:
  using Span = std::pair<int, int>;  // [first, second)
  struct Band {
    int top = 0;
    int bottom = 0;
    std::vector<Span> spans;
    friend bool operator==(const Band&, const Band&) = default;
  };

  void AppendBand(int top, int bottom, std::vector<Span> spans);
  void LimitSize();

  std::vector<Band> bands_;
};

}  // namespace kelvane
