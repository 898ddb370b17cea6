// SPDX-License-Identifier: MIT
// The WMF player: lines, polygons and shapes.
#include "metafile/wmf_player_state.h"

#include <algorithm>
#include <cmath>

namespace kelvane::wmf_play {

// Draws lines, polygons, rectangles, ellipses and rounded rectangles. Each record is read, its
// points are mapped to device pixels, and SelectObjects sets the canvas pen and brush from state_
// before drawing, because the pen width depends on the current mapping. The current position is
// kept in logical units, so a mapping change between two lines affects both ends of the next one.
void WmfPlayer::LineToRecord(const Params& p) {
  const Point to{p.I16(1), p.I16(0)};
  SelectObjects();
  target_.Line(Map(state_.position.x, state_.position.y), Map(to.x, to.y));
  state_.position = to;
}

void WmfPlayer::PolylineRecord(const Params& p) {
  const std::vector<Point> points = Points(p);
  SelectObjects();
  if (points.size() >= 2) target_.Polyline(points);
}

void WmfPlayer::PolygonRecord(const Params& p) {
  const std::vector<Point> points = Points(p);
  SelectObjects();
  // Canvas::Polygon fills alternately; the fill mode goes with PolyPolygon.
  if (points.size() >= 2) target_.PolyPolygon(std::span(&points, 1), state_.fillMode);
}

void WmfPlayer::RectangleRecord(const Params& p) {
  // The words run bottom, right, top, left, hence the falling indexes.
  const Rect r = MapRect(p.I16(3), p.I16(2), p.I16(1), p.I16(0));
  SelectObjects();
  target_.Rectangle(r);
}

void WmfPlayer::EllipseRecord(const Params& p) {
  const Rect r = MapRect(p.I16(3), p.I16(2), p.I16(1), p.I16(0));
  SelectObjects();
  target_.Ellipse(r);
}

void WmfPlayer::PolyPolygonRecord(const Params& p) {
  const std::size_t count = p.U16(0);
  if (count > p.Words() - 1) InvalidMetafile();
  std::size_t total = 0;
  for (std::size_t i = 0; i < count; ++i) total += p.U16(1 + i);
  std::size_t word = 1 + count;
  // Checked before anything is reserved, so a false count cannot ask for huge memory. With 20
  // words and 2 polygons, the points start at word 3 and at most 17 / 2 = 8 fit.
  if (total > (p.Words() - word) / 2) InvalidMetafile();
  std::vector<std::vector<Point>> polygons(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t n = p.U16(1 + i);
    polygons[i].reserve(n);
    for (std::size_t k = 0; k < n; ++k, word += 2) {
      polygons[i].push_back(Map(p.I16(word), p.I16(word + 1)));
    }
  }
  SelectObjects();
  target_.PolyPolygon(polygons, state_.fillMode);
}

std::vector<Point> WmfPlayer::Points(const Params& p) const {
  const std::int16_t count = p.I16(0);
  // A point takes two words after the count: 11 words hold at most 5 points.
  if (count < 0 || static_cast<std::size_t>(count) > (p.Words() - 1) / 2) InvalidMetafile();
  std::vector<Point> points;
  points.reserve(count);
  for (int i = 0; i < count; ++i) points.push_back(Map(p.I16(1 + 2 * i), p.I16(2 + 2 * i)));
  return points;
}

void WmfPlayer::RoundRectRecord(const Params& p) {
  const Rect r = MapRect(p.I16(5), p.I16(4), p.I16(3), p.I16(2));
  // The record gives the full width of the corner ellipse, halved here and held to half the
  // rectangle: 20 units at scale 1.5 make a radius of 15, cut to 12 in a rectangle 24 pixels wide.
  const double rx = std::min(std::abs(p.I16(1)) * ScaleX() / 2, r.Width() / 2.0);
  const double ry = std::min(std::abs(p.I16(0)) * ScaleY() / 2, r.Height() / 2.0);
  SelectObjects();
  if (rx < 1 || ry < 1) {
    target_.Rectangle(r);
    return;
  }
  // Each corner a quarter of an ellipse, in eight steps.
  constexpr int Steps = 8;
  constexpr double Pi = 3.14159265358979323846;
  // Corner centres in the order top right, top left, bottom left, bottom right, so that corner n
  // covers the n-th quarter turn from angle zero.
  const double cx[4] = {r.right - rx, r.left + rx, r.left + rx, r.right - rx};
  const double cy[4] = {r.top + ry, r.top + ry, r.bottom - ry, r.bottom - ry};
  std::vector<Point> outline;
  for (int corner = 0; corner < 4; ++corner) {
    // Both ends are included, nine points a corner; the straight sides arise where one corner's
    // last point joins the next one's first.
    for (int step = 0; step <= Steps; ++step) {
      const double angle = (corner + static_cast<double>(step) / Steps) * Pi / 2;
      outline.push_back({ToDevice(cx[corner] + rx * std::cos(angle)),
                         ToDevice(cy[corner] - ry * std::sin(angle))});
    }
  }
  target_.Polygon(outline);
}

}  // namespace kelvane::wmf_play
