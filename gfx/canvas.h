// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font.h"
#include "gfx/geometry.h"
#include "gfx/image.h"
#include "gfx/pen_brush.h"

namespace kelvane {


enum class FillMode { Alternate, Winding };

// One run of text as a canvas draws it. The origin is the top-left corner of
// the first character's cell, in device pixels.
struct TextRun {
  Point origin;
  std::string text;  // UTF-8
  // Advance of each character (code point) in device pixels; empty: the font's
  // own advances.
  std::vector<int> advances;
  bool clipped = false;  // clip the text to clipRect
  Rect clipRect;
  bool opaque = false;  // fill opaqueRect with opaqueColor before the text
  Rect opaqueRect;
  Color opaqueColor = White;
  int escapement = 0;  // direction of the baseline, tenths of a degree anticlockwise
  // The layout before it was rounded to whole pixels, where the drawer knows
  // it: each character's offset from the origin along the baseline, and the
  // character height. A surface with pixels finer than the canvas's (a screen
  // at a scale factor of 2) places and sizes the glyphs by these, so that
  // small text keeps the gaps between its glyphs; others ignore them. Empty
  // and 0: not known.
  std::vector<double> exactOffsets;
  double exactEmHeight = 0;
};

// A drawing surface in device pixels: a page being recorded, the screen, a
// printer sheet, an image. Font, pen and brush are the current drawing objects;
// every operation uses them as they stand when it is called.
class Canvas {
 public:
  virtual ~Canvas() = default;

  Font font;
  Pen pen;
  Brush brush;

  void MoveTo(Point p) { penPos_ = p; }
  // A line from the pen position to p with the pen; p becomes the pen position.
  void LineTo(Point p);
  Point PenPos() const { return penPos_; }

  void Line(Point from, Point to);
  // Open line through the points, with the pen.
  virtual void Polyline(std::span<const Point> points) = 0;
  // Closed outlines filled with the brush (unless it is clear) and outlined with
  // the pen (unless it is clear).
  virtual void PolyPolygon(std::span<const std::vector<Point>> polygons, FillMode mode) = 0;
  void Polygon(std::span<const Point> points);
  // Outlined with the pen and filled with the brush; the outline's outer edge
  // runs along the rectangle's edges (right and bottom exclusive). With a clear
  // pen the fill stops one pixel short of the right and bottom, as in Windows
  // (so does an ellipse's).
  virtual void Rectangle(const Rect& r) = 0;
  virtual void Ellipse(const Rect& r) = 0;
  // Filled with the brush colour, whatever the brush style; no outline.
  virtual void FillRect(const Rect& r) = 0;

  // Text with the top-left corner of its cell at p, in the font. With a solid
  // brush the text's cell is filled with the brush colour first.
  void TextOut(Point p, std::string_view text);
  // Text clipped to clip; with a solid brush all of clip is filled with the
  // brush colour first.
  void TextRect(const Rect& clip, Point p, std::string_view text);
  virtual void DrawText(const TextRun& run) = 0;

  // The image scaled into dest.
  virtual void DrawImage(const Rect& dest, const Image& image) = 0;

  // Limits drawing to the union of the rectangles; an empty list (the start)
  // removes the limit.
  virtual void SetClip(std::span<const Rect> region) = 0;

 private:
  Point penPos_;
};

}  // namespace kelvane
