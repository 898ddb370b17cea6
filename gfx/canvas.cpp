// SPDX-License-Identifier: MIT
#include "gfx/canvas.h"

#include "gfx/font_metrics.h"

namespace kelvane {

void Canvas::LineTo(Point p) {
  Line(penPos_, p);
  penPos_ = p;
}

// Goes through the virtual Polyline as a two-point line, so a surface has no separate line
// operation to implement; the pen position is left alone.
void Canvas::Line(Point from, Point to) {
  const Point points[2] = {from, to};
  Polyline(points);
}

// PolyPolygon takes vectors, so the points are copied into one that lives only until the call
// returns.
void Canvas::Polygon(std::span<const Point> points) {
  const std::vector<Point> polygon(points.begin(), points.end());
  PolyPolygon(std::span<const std::vector<Point>>(&polygon, 1), FillMode::Alternate);
}

void Canvas::TextOut(Point p, std::string_view text) {
  TextRun run;
  run.origin = p;
  run.text = std::string(text);
  run.advances = CharAdvances(font, text);
  if (brush.Style == BrushStyle::Solid) {
    int width = 0;
    // Advances of 10, 12 and 8 from p.x = 100 fill 100 to 130.
    for (const int advance : run.advances) width += advance;
    run.opaque = true;
    run.opaqueRect = {p.x, p.y, p.x + width, p.y + MetricsOf(font).height};
    run.opaqueColor = brush.color;
  }
  DrawText(run);
}

void Canvas::TextRect(const Rect& clip, Point p, std::string_view text) {
  TextRun run;
  run.origin = p;
  run.text = std::string(text);
  run.advances = CharAdvances(font, text);
  run.clipped = true;
  run.clipRect = clip;
  if (brush.Style == BrushStyle::Solid) {
    run.opaque = true;
    // The fill ignores p and the text's width, unlike TextOut's, so no advances are summed.
    run.opaqueRect = clip;
    run.opaqueColor = brush.color;
  }
  DrawText(run);
}
}  // namespace kelvane
