// SPDX-License-Identifier: MIT
#include "metafile/emf_player_region.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kelvane {

namespace {

using Span = std::pair<int, int>;

// Diff is the one operation where order matters: it keeps what is in A and not in B.
bool Apply(ClipRegion::Op op, bool inA, bool inB) {
  switch (op) {
    case ClipRegion::Op::And:
      return inA && inB;
    case ClipRegion::Op::Or:
      return inA || inB;
    case ClipRegion::Op::Xor:
      return inA != inB;
    case ClipRegion::Op::Diff:
      return inA && !inB;
  }
  return false;
}

// Combines two sorted lists of disjoint spans by sweeping their edges.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b,
                               ClipRegion::Op op) {
  std::vector<int> edges;
  edges.reserve(2 * (a.size() + b.size()));
  for (const Span& s : a) edges.insert(edges.end(), {s.first, s.second});
  for (const Span& s : b) edges.insert(edges.end(), {s.first, s.second});
  std::ranges::sort(edges);
  // Equal edges would make intervals of zero width.
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  std::vector<Span> out;
  std::size_t ia = 0;
  std::size_t ib = 0;
  // Between neighbouring edges membership cannot change, so one test settles each interval. For
  // [0,10) Xor [5,15) the edges 0, 5, 10, 15 give [0,5) and [10,15).
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const int x0 = edges[i];
    const int x1 = edges[i + 1];
    while (ia < a.size() && a[ia].second <= x0) ++ia;
    while (ib < b.size() && b[ib].second <= x0) ++ib;
    const bool inA = ia < a.size() && a[ia].first <= x0;
    const bool inB = ib < b.size() && b[ib].first <= x0;
    if (!Apply(op, inA, inB)) continue;
    // Joins touching intervals, so Or on the same input gives one span [0,15). AppendBand and the
    // equality operator compare span lists and rely on this.
    if (!out.empty() && out.back().second == x0) {
      out.back().second = x1;
    } else {
      out.emplace_back(x0, x1);
    }
  }
  return out;
}

int Shift(int value, int delta, int limit) {
  // The sum is formed in 64 bits, so it cannot overflow before it is clamped.
  const std::int64_t moved = static_cast<std::int64_t>(value) + delta;
  return static_cast<int>(std::clamp<std::int64_t>(moved, -limit, limit));
}

}  // namespace

ClipRegion ClipRegion::FromRect(const Rect& r) {
  ClipRegion region;
  // An empty rectangle adds no band; a band without spans would break Bounds, which reads the
  // first and last span of each.
  if (!r.IsEmpty()) region.bands_.push_back({r.top, r.bottom, {{r.left, r.right}}});
  return region;
}

ClipRegion ClipRegion::FromRects(std::span<const Rect> rects) {
  // Halving keeps the union at n log n span merges, whatever the order.
  if (rects.empty()) return {};
  if (rects.size() == 1) return FromRect(rects[0]);
  const std::size_t half = rects.size() / 2;
  return FromRects(rects.first(half)).Combine(FromRects(rects.subspan(half)), Op::Or);
}

Rect ClipRegion::Bounds() const {
  if (bands_.empty()) return {};
  // Bands run top to bottom, so the first and last give the vertical limits. The sides need a
  // scan, since each band has its own extent.
  Rect r{INT_MAX, bands_.front().top, INT_MIN, bands_.back().bottom};
  for (const Band& band : bands_) {
    r.left = std::min(r.left, band.spans.front().first);
    r.right = std::max(r.right, band.spans.back().second);
  }
  return r;
}

std::vector<Rect> ClipRegion::Rects() const {
  std::vector<Rect> rects;
  for (const Band& band : bands_) {
    for (const Span& s : band.spans) rects.push_back({s.first, band.top, s.second, band.bottom});
  }
  return rects;
}

void ClipRegion::AppendBand(int top, int bottom, std::vector<Span> spans) {
  // Gaps between bands arrive here with no spans and are dropped, which keeps every stored band
  // non-empty.
  if (spans.empty() || bottom <= top) return;
  // Bands that touch and have equal spans become one: 0 to 5 and 5 to 10 turn into 0 to 10. This
  // keeps the list short and lets equal areas compare equal.
  if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
    bands_.back().bottom = bottom;
    return;
  }
  bands_.push_back({top, bottom, std::move(spans)});
}

// The same sweep as in CombineSpans, but over rows: the sorted band edges cut the plane into
// strips, and within a strip each operand has one fixed span list or none.
ClipRegion ClipRegion::Combine(const ClipRegion& other, Op op) const {
  std::vector<int> edges;
  edges.reserve(2 * (bands_.size() + other.bands_.size()));
  for (const Band& band : bands_) edges.insert(edges.end(), {band.top, band.bottom});
  for (const Band& band : other.bands_) edges.insert(edges.end(), {band.top, band.bottom});
  std::ranges::sort(edges);
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  // A named empty list lets both branches of the conditionals below yield a reference, so no spans
  // are copied.
  static const std::vector<Span> None;
  ClipRegion out;
  std::size_t ia = 0;
  std::size_t ib = 0;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const int y0 = edges[i];
    while (ia < bands_.size() && bands_[ia].bottom <= y0) ++ia;
    while (ib < other.bands_.size() && other.bands_[ib].bottom <= y0) ++ib;
    const bool inA = ia < bands_.size() && bands_[ia].top <= y0;
    const bool inB = ib < other.bands_.size() && other.bands_[ib].top <= y0;
    out.AppendBand(
        y0, edges[i + 1],
        CombineSpans(inA ? bands_[ia].spans : None, inB ? other.bands_[ib].spans : None, op));
  }
  // Runs on every result, so the partial unions in FromRects are bounded as well.
  out.LimitSize();
  return out;
}

void ClipRegion::LimitSize() {
  std::size_t spans = 0;
  for (const Band& band : bands_) spans += band.spans.size();
  // The bounding box may cover more than the exact region, so a simplified clip can let extra
  // pixels through.
  if (spans > static_cast<std::size_t>(MaxSpans)) *this = FromRect(Bounds());
}

void ClipRegion::Offset(int dx, int dy, int limit) {
  std::vector<Band> moved;
  // The old bands are taken out so that AppendBand can rebuild the list and merge as it goes.
  std::swap(moved, bands_);
  for (Band& band : moved) {
    std::vector<Span> spans;
    for (const Span& s : band.spans) {
      const Span shifted{Shift(s.first, dx, limit), Shift(s.second, dx, limit)};
      // With a limit of 100, the span [90,98) moved by 20 is clamped to [100,100) and vanishes.
      if (shifted.second <= shifted.first) continue;
      if (!spans.empty() && spans.back().second >= shifted.first) {
        spans.back().second = std::max(spans.back().second, shifted.second);
      } else {
        spans.push_back(shifted);
      }
    }
    const int top = Shift(band.top, dy, limit);
    const int bottom = Shift(band.bottom, dy, limit);
    // Clamping can squash bands onto the limit; a squashed band holds nothing.
    if (!bands_.empty() && top < bands_.back().bottom) continue;
    AppendBand(top, bottom, std::move(spans));
  }
}

}  // namespace kelvane
