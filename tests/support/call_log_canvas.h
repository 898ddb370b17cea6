// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/canvas.h"

namespace kelvane {

// One call a canvas received, with its arguments and the drawing objects as
// they stood.
struct LoggedCall {
  std::string
      kind;  // Polyline, PolyPolygon, Rectangle, Ellipse, FillRect, DrawText, DrawImage, SetClip
  std::vector<std::vector<Point>> points;  // Polyline: one list; PolyPolygon: one per polygon
  FillMode mode = FillMode::Alternate;
  Rect rect;  // Rectangle, Ellipse, FillRect; DrawImage's dest
  TextRun text;
  Image image;
  std::vector<Rect> clip;
  Font font;
  Pen pen;
  Brush brush;

  // Everything above in one line, for comparing whole logs and for messages.
  std::string ToString() const {
    std::ostringstream out;
    out << kind;
    const auto rectText = [&out](const Rect& r) {
      out << " [" << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ']';
    };
    for (const auto& list : points) {
      out << " {";
      for (const Point& p : list) out << ' ' << p.x << ',' << p.y;
      out << " }";
    }
    if (kind == "PolyPolygon") out << (mode == FillMode::Winding ? " winding" : " alternate");
    if (kind == "Rectangle" || kind == "Ellipse" || kind == "FillRect" || kind == "DrawImage") {
      rectText(rect);
    }
    if (kind == "DrawText") {
      out << " at " << text.origin.x << ',' << text.origin.y << " \"" << text.text << "\" dx";
      for (const int a : text.advances) out << ' ' << a;
      if (text.clipped) out << " clip", rectText(text.clipRect);
      if (text.opaque) {
        out << " opaque";
        rectText(text.opaqueRect);
        out << ' ' << ColorText(text.opaqueColor);
      }
      if (text.escapement != 0) out << " esc " << text.escapement;
      out << " font " << font.Name << ' ' << font.Height() << " style " << font.Style << ' '
          << ColorText(font.color);
    }
    if (kind == "DrawImage") {
      std::uint32_t hash = 2166136261u;  // FNV-1a over the pixels
      for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) hash = (hash ^ image.Row(y)[x]) * 16777619u;
      }
      out << " image " << image.Width() << 'x' << image.Height() << " #" << hash;
    }
    if (kind == "SetClip") {
      for (const Rect& r : clip) rectText(r);
    }
    if (kind == "Polyline" || kind == "PolyPolygon" || kind == "Rectangle" || kind == "Ellipse") {
      out << " pen " << ColorText(pen.color) << " w" << pen.Width << " s"
          << static_cast<int>(pen.Style);
    }
    if (kind == "PolyPolygon" || kind == "Rectangle" || kind == "Ellipse" || kind == "FillRect") {
      out << " brush " << ColorText(brush.color)
          << (brush.Style == BrushStyle::Clear ? " clear" : " solid");
    }
    return out.str();
  }

  static std::string ColorText(Color c) {
    static const char* Digits = "0123456789abcdef";
    std::string s = "#";
    for (const int v : {c.r, c.g, c.b}) s += {Digits[v >> 4], Digits[v & 15]};
    return s;
  }
};

// A canvas that draws nothing and logs every call, for tests.
class CallLogCanvas : public Canvas {
 public:
  std::vector<LoggedCall> calls;

  void Polyline(std::span<const Point> points) override {
    Log("Polyline").points.emplace_back(points.begin(), points.end());
  }
  void PolyPolygon(std::span<const std::vector<Point>> polygons, FillMode mode) override {
    LoggedCall& call = Log("PolyPolygon");
    call.points.assign(polygons.begin(), polygons.end());
    call.mode = mode;
  }
  void Rectangle(const Rect& r) override { Log("Rectangle").rect = r; }
  void Ellipse(const Rect& r) override { Log("Ellipse").rect = r; }
  void FillRect(const Rect& r) override { Log("FillRect").rect = r; }
  void DrawText(const TextRun& run) override { Log("DrawText").text = run; }
  void DrawImage(const Rect& dest, const Image& image) override {
    LoggedCall& call = Log("DrawImage");
    call.rect = dest;
    call.image = image;
  }
  void SetClip(std::span<const Rect> region) override {
    Log("SetClip").clip.assign(region.begin(), region.end());
  }

  // The calls of one kind, in order.
  std::vector<LoggedCall> OfKind(const std::string& kind) const {
    std::vector<LoggedCall> out;
    for (const LoggedCall& call : calls) {
      if (call.kind == kind) out.push_back(call);
    }
    return out;
  }

  // The calls other than clipping.
  std::vector<LoggedCall> Drawn() const {
    std::vector<LoggedCall> out;
    for (const LoggedCall& call : calls) {
      if (call.kind != "SetClip") out.push_back(call);
    }
    return out;
  }

  // The one call of a kind; a test failure when there is none or more.
  const LoggedCall& Only(const std::string& kind) const {
    const LoggedCall* found = nullptr;
    for (const LoggedCall& call : calls) {
      if (call.kind == kind) {
        EXPECT_EQ(found, nullptr) << "more than one " << kind;
        found = &call;
      }
    }
    if (!found) {
      ADD_FAILURE() << "no " << kind;
      static const LoggedCall none;
      return none;
    }
    return *found;
  }

  // The whole log, a line per call.
  std::string Text() const {
    std::string text;
    for (const LoggedCall& call : calls) text += call.ToString() + '\n';
    return text;
  }

 private:
  LoggedCall& Log(const char* kind) {
    LoggedCall& call = calls.emplace_back();
    call.kind = kind;
    call.font = font;
    call.pen = pen;
    call.brush = brush;
    return call;
  }
};

}  // namespace kelvane
