// SPDX-License-Identifier: MIT
// The EMF player: lines, polygons, curves and shapes, drawn or added to the
// open path.
#include "metafile/emf_player_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/byte_reader.h"

namespace kelvane::emf_play {

namespace {

// The count at 24 and the points at 28 of the single-list records.
std::vector<PointD> PointList(const Record& r, bool small) {
  return r.Points(28, r.U32(24), small);
}

// POLYPOLYLINE and POLYPOLYGON: polygon count at 24, total points at 28, the
// counts from 32, then the points.
std::vector<std::vector<PointD>> PolyPointLists(const Record& r, bool small) {
  const std::uint32_t polygons = r.U32(24);
  const std::uint32_t total = r.U32(28);
  const auto counts = r.Bytes(32, polygons, 4);
  // The offset is computed in 64 bits, since four times a large polygon count would wrap in 32.
  const std::vector<PointD> points = r.Points(32 + std::uint64_t{polygons} * 4, total, small);
  std::vector<std::vector<PointD>> out;
  std::uint64_t at = 0;
  for (std::size_t i = 0; i < polygons; ++i) {
    const std::uint32_t count = ReadU32(counts, 4 * i);
    // Compares with the points left instead of adding, and so keeps at no greater than total. With
    // 10 points in all and 7 used, a count of 4 is rejected because only 3 remain.
    if (count > total - at) InvalidMetafile();
    out.emplace_back(points.begin() + at, points.begin() + at + count);
    at += count;
  }
  return out;
}

}  // namespace

void Player::MoveTo(const Record& r) {
  state_.position = r.PointAt(8);
  // A move ends the figure being extended; the next connected line starts another at the new
  // position.
  figureOpen_ = false;
}

void Player::LineTo(const Record& r) {
  // Must come before the position changes, since ExtendFigure takes the old position as the start
  // of the line.
  ExtendFigure({Map(r.PointAt(8))});
  state_.position = r.PointAt(8);
}

void Player::Polyline(const Record& r) {
  // Neither reads nor moves the current position, unlike PolylineTo.
  OpenLines(MapAll(PointList(r, r.Type() == EmrPolyline16)));
}

void Player::PolylineTo(const Record& r) { PolylineTo(PointList(r, r.Type() == EmrPolylineTo16)); }

void Player::Polygon(const Record& r) {
  ClosedShapes({MapAll(PointList(r, r.Type() == EmrPolygon16))});
}

void Player::PolyPolyline(const Record& r) {
  for (auto& line : PolyPointLists(r, r.Type() == EmrPolyPolyline16)) OpenLines(MapAll(line));
}

void Player::PolyPolygon(const Record& r) {
  std::vector<std::vector<Point>> polygons;
  for (auto& polygon : PolyPointLists(r, r.Type() == EmrPolyPolygon16)) {
    polygons.push_back(MapAll(polygon));
  }
  // The polygons are handed over together, so the fill mode decides where they overlap.
  ClosedShapes(std::move(polygons));
}

void Player::PolyBezier(const Record& r) { PolyBezier(PointList(r, r.Type() == EmrPolyBezier16)); }

void Player::PolyBezierTo(const Record& r) {
  PolyBezierTo(PointList(r, r.Type() == EmrPolyBezierTo16));
}

void Player::DrawRectangle(const Record& r) { DrawRectangle(r.RectAt(8)); }
void Player::DrawRoundRect(const Record& r) { DrawRoundRect(r.RectAt(8), r.PointAt(24)); }
void Player::DrawEllipse(const Record& r) { DrawEllipse(r.RectAt(8)); }

void Player::SetPixel(const Record& r) {
  const Point p = Map(r.PointAt(8));
  // Only the canvas brush changes; state_.brush is untouched and comes back with the next
  // SelectPenAndBrush.
  target_.brush = {r.ColorAt(16), BrushStyle::Solid};
  // One target pixel whatever the scale, drawn at once even while a path is being recorded.
  target_.FillRect({p.x, p.y, p.x + 1, p.y + 1});
}

void Player::OpenLines(std::vector<Point> points) {
  if (points.empty()) return;
  if (inPath_) {
    path_.push_back({std::move(points), false});
    return;
  }
  SelectPenAndBrush();
  target_.Polyline(points);
}

void Player::ClosedShapes(std::vector<std::vector<Point>> polygons) {
  // Empty polygons are dropped first, so neither the path nor the canvas receives one.
  std::erase_if(polygons, [](const auto& p) { return p.empty(); });
  if (polygons.empty()) return;
  if (inPath_) {
    // The closed mark also keeps ExtendFigure from adding later lines to these figures.
    for (auto& p : polygons) path_.push_back({std::move(p), true});
    return;
  }
  SelectPenAndBrush();
  target_.PolyPolygon(polygons, TargetFillMode());
}

// Continues the path's last open figure from the current position, or starts one.
void Player::ExtendFigure(std::vector<Point> points) {
  if (points.empty()) return;
  if (!inPath_) {
    // Outside a path the line is drawn at once, with the current position put in front as its
    // start.
    std::vector<Point> line{Map(state_.position)};
    line.insert(line.end(), points.begin(), points.end());
    SelectPenAndBrush();
    target_.Polyline(line);
    return;
  }
  // A new figure begins with the current position, because callers pass only the points that
  // follow it.
  if (!figureOpen_ || path_.empty() || path_.back().closed) {
    path_.push_back({{Map(state_.position)}, false});
    figureOpen_ = true;
  }
  auto& figure = path_.back().points;
  figure.insert(figure.end(), points.begin(), points.end());
}

// Points of the cubic Béziers from start through each following triple.
std::vector<Point> Player::FlattenBeziers(PointD start, std::span<const PointD> controls) const {
  const Affine m = ToTarget();
  std::vector<Point> out;
  // The control points are mapped first: an affine map of a Bézier is the Bézier of the mapped
  // points, and the step count can then follow the size in pixels.
  PointD p0 = m.Apply(start);
  // One or two points left over after the last full triple are ignored.
  for (std::size_t i = 0; i + 3 <= controls.size(); i += 3) {
    const PointD p1 = m.Apply(controls[i]);
    const PointD p2 = m.Apply(controls[i + 1]);
    const PointD p3 = m.Apply(controls[i + 2]);
    // The length of the control polygon is never less than that of the curve, so it serves as a
    // cheap estimate. A length of 100 gives sqrt(100) * 2 = 20 steps, if MaxCurveSteps allows that
    // many.
    const double length = std::hypot(p1.x - p0.x, p1.y - p0.y) +
                          std::hypot(p2.x - p1.x, p2.y - p1.y) +
                          std::hypot(p3.x - p2.x, p3.y - p2.y);
    // Clamped before the conversion: a huge length does not fit an int.
    const int steps =
        std::isfinite(length)
            ? int(std::clamp(std::sqrt(length) * 2, 2.0, double{MaxCurveSteps}))
            : 2;
    // Starts at 1 because the start point is left out; PolyBezier and ExtendFigure put it in
    // themselves.
    for (int k = 1; k <= steps; ++k) {
      const double t = double(k) / steps;
      const double u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      out.push_back(ToPoint({a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                             a * p0.y + b * p1.y + c * p2.y + d * p3.y}));
    }
    // Each curve starts where the one before it ended.
    p0 = p3;
  }
  return out;
}

// Points along the ellipse inscribed in box from angle from to angle to
// (radians, anticlockwise as seen with y down), in target pixels.
std::vector<Point> Player::EllipsePoints(const Rect& box, double from, double to) const {
  const Affine m = ToTarget();
  // Converted to double before adding, so large coordinates cannot overflow an int.
  const double cx = (double(box.left) + box.right) / 2;
  const double cy = (double(box.top) + box.bottom) / 2;
  const double rx = (double(box.right) - box.left) / 2;
  const double ry = (double(box.bottom) - box.top) / 2;
  const double sweep = to - from;
  // Sixteen steps for each quarter turn: a full ellipse takes 64 steps and so 65 points, unless
  // the cap is lower. Short arcs still get 4.
  const int steps =
      std::clamp(int(std::abs(sweep) / (std::numbers::pi / 2) * 16), 4, 4 * MaxCurveSteps);
  std::vector<Point> out;
  out.reserve(steps + 1);
  for (int k = 0; k <= steps; ++k) {
    const double a = from + sweep * k / steps;
    // The sine is subtracted because y grows downwards. Each point is mapped on its own, so a
    // rotated or sheared ellipse comes out right.
    out.push_back(ToPoint(m.Apply({cx + rx * std::cos(a), cy - ry * std::sin(a)})));
  }
  return out;
}

void Player::PolylineTo(const std::vector<PointD>& points) {
  if (points.empty()) return;
  ExtendFigure(MapAll(points));
  state_.position = points.back();
}

void Player::PolyBezier(const std::vector<PointD>& points) {
  if (points.empty()) return;
  std::vector<Point> line{Map(points[0])};
  // The first point is the start, so the triples are counted from the second one.
  const auto curve = FlattenBeziers(points[0], std::span(points).subspan(1));
  line.insert(line.end(), curve.begin(), curve.end());
  OpenLines(std::move(line));
}

void Player::PolyBezierTo(const std::vector<PointD>& points) {
  // Rounds down to whole triples, matching what FlattenBeziers draws. With 7 points, 6 are used
  // and the position becomes points[5], the end of the drawn curve.
  const std::size_t used = points.size() / 3 * 3;
  if (used == 0) return;
  ExtendFigure(FlattenBeziers(state_.position, std::span(points).first(used)));
  state_.position = points[used - 1];
}

void Player::DrawRectangle(const Rect& box) {
  // The canvas call takes only an upright box, so a rotated or sheared rectangle goes out as a
  // four-point polygon. A path needs points in any case.
  if (!ToTarget().KeepsAxes() || inPath_) {
    ClosedShapes({MapAll(std::vector<PointD>{{double(box.left), double(box.top)},
                                             {double(box.right), double(box.top)},
                                             {double(box.right), double(box.bottom)},
                                             {double(box.left), double(box.bottom)}})});
    return;
  }
  SelectPenAndBrush();
  target_.Rectangle(MapRect(box));
}

void Player::DrawEllipse(const Rect& box) {
  if (!ToTarget().KeepsAxes() || inPath_) {
    // In a path or under rotation the ellipse becomes a polygon of points along a full turn.
    ClosedShapes({EllipsePoints(box, 0, 2 * std::numbers::pi)});
    return;
  }
  SelectPenAndBrush();
  target_.Ellipse(MapRect(box));
}

// Straight edges joined by quarter ellipses of the corner's width and height.
void Player::DrawRoundRect(const Rect& box, PointD corner) {
  // The corner is held to the size of the box, so opposite arcs can meet but not cross: a corner
  // 30 wide in a box 20 wide gives a radius of 10.
  const double rx = std::min(std::abs(corner.x), std::abs(double(box.right) - box.left)) / 2;
  const double ry = std::min(std::abs(corner.y), std::abs(double(box.bottom) - box.top)) / 2;
  // Sorting the sides lets a box given with swapped corners work too.
  const double l = std::min(box.left, box.right), r = std::max(box.left, box.right);
  const double t = std::min(box.top, box.bottom), b = std::max(box.top, box.bottom);
  const Affine m = ToTarget();
  std::vector<Point> outline;
  const double pi = std::numbers::pi;
  // Corner centres, anticlockwise from the top right.
  const PointD centres[4] = {
      {r - rx, t + ry}, {l + rx, t + ry}, {l + rx, b - ry}, {r - rx, b - ry}};
  constexpr int Steps = 8;
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k <= Steps; ++k) {
      // Corner c covers the quarter turn that starts at c times 90 degrees. Its last point and the
      // first point of the next corner are joined by the straight edge, so no edge is added
      // separately.
      const double a = pi / 2 * c + pi / 2 * k / Steps;
      outline.push_back(
          ToPoint(m.Apply({centres[c].x + rx * std::cos(a), centres[c].y - ry * std::sin(a)})));
    }
  }
  ClosedShapes({std::move(outline)});
}

// ARC, CHORD and PIE: the box, then the points whose rays from the centre
// start and end the arc.
void Player::DrawArc(const Record& r) {
  const Rect box = r.RectAt(8);
  const PointD start = r.PointAt(24);
  const PointD end = r.PointAt(32);
  const double cx = (double(box.left) + box.right) / 2;
  const double cy = (double(box.top) + box.bottom) / 2;
  // The y difference is taken from the centre upwards, so angles grow anticlockwise as
  // EllipsePoints expects.
  const double a0 = std::atan2(cy - start.y, start.x - cx);
  double a1 = std::atan2(cy - end.y, end.x - cx);
  const bool clockwise = state_.arcDirection == ArcClockwise;
  // The end angle is moved by whole turns until the sweep has the sign of the direction. From 0 to
  // pi/2 clockwise, the end becomes -3pi/2, the long way round. Equal angles give a full turn.
  if (clockwise) {
    while (a1 >= a0) a1 -= 2 * std::numbers::pi;
  } else {
    while (a1 <= a0) a1 += 2 * std::numbers::pi;
  }
  std::vector<Point> points = EllipsePoints(box, a0, a1);
  if (r.Type() == EmrArc) {
    OpenLines(std::move(points));
    return;
  }
  // The centre joins the outline, so closing it draws both radii of the pie; a chord is closed
  // straight from end to start.
  if (r.Type() == EmrPie) points.push_back(Map({cx, cy}));
  ClosedShapes({std::move(points)});
}

}  // namespace kelvane::emf_play
