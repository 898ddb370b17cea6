// SPDX-License-Identifier: MIT
#pragma once

// What the metafile fuzz targets share: a canvas that draws nothing but reads
// all it is given, and the way they run a step that may refuse its input.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/font_metrics.h"
#include "text/error.h"

namespace kelvane::fuzz {

// Touches what it is given, so that the player's output is read, and measures
// text as a real canvas would.
class NullCanvas : public Canvas {
 public:
  long long sum = 0;
  void Polyline(std::span<const Point> points) override {
    for (const auto& p : points) sum += p.x + p.y;
  }
  void PolyPolygon(std::span<const std::vector<Point>> polygons, FillMode) override {
    for (const auto& polygon : polygons) Polyline(polygon);
  }
  void Rectangle(const Rect& r) override { sum += r.Width() + r.Height(); }
  void Ellipse(const Rect& r) override { sum += r.Width() + r.Height(); }
  void FillRect(const Rect& r) override { sum += r.Width() + r.Height(); }
  void DrawText(const TextRun& run) override {
    sum += MetricsOf(font).height;
    sum += static_cast<long long>(run.text.size());
    for (const int a : run.advances) sum += a;
    sum += run.origin.x + run.opaqueRect.Width() + run.clipRect.Height();
  }
  void DrawImage(const Rect& dest, const Image& image) override {
    sum += dest.Width() + static_cast<long long>(image.Width()) * image.Height();
    if (!image.IsEmpty()) sum += image.Row(image.Height() - 1)[image.Width() - 1];
  }
  void SetClip(std::span<const Rect> region) override {
    for (const auto& r : region) sum += r.Width() + r.Height();
  }
};

// The fuzzer's bytes as a metafile's contents.
inline std::vector<std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) {
  return {data, data + size};
}

// Runs a step that plays or throws Error: refused input is the expected
// outcome for most of what the fuzzer makes, anything else is a finding.
template <typename Step>
void RefusingErrors(Step&& step) {
  try {
    step();
  } catch (const Error&) {
  }
}

}  // namespace kelvane::fuzz
