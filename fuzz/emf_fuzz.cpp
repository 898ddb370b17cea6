// An enhanced metafile from arbitrary bytes, played onto a canvas that draws
// nothing, at its own size and stretched over two other rectangles: it plays
// or throws Error, never crashes, hangs or takes memory without bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/emf_player.h"
#include "gfx/font_metrics.h"
#include "gfx/metafile.h"
#include "text/error.h"

namespace {

// Touches what it is given, so that the player's output is read, and measures
// text as a real canvas would.
class NullCanvas : public kelvane::Canvas {
 public:
  long long sum = 0;
  void Polyline(std::span<const kelvane::Point> points) override {
    for (const auto& p : points) sum += p.x + p.y;
  }
  void PolyPolygon(std::span<const std::vector<kelvane::Point>> polygons,
                   kelvane::FillMode) override {
    for (const auto& polygon : polygons) Polyline(polygon);
  }
  void Rectangle(const kelvane::Rect& r) override { sum += r.Width() + r.Height(); }
  void Ellipse(const kelvane::Rect& r) override { sum += r.Width() + r.Height(); }
  void FillRect(const kelvane::Rect& r) override { sum += r.Width() + r.Height(); }
  void DrawText(const kelvane::TextRun& run) override {
    sum += kelvane::MetricsOf(font).height;
    for (const int a : run.advances) sum += a;
    sum += run.origin.x + run.opaqueRect.Width() + run.clipRect.Height();
  }
  void DrawImage(const kelvane::Rect& dest, const kelvane::Image& image) override {
    sum += dest.Width() + image.Width() * image.Height();
  }
  void SetClip(std::span<const kelvane::Rect> region) override {
    for (const auto& r : region) sum += r.Width() + r.Height();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const kelvane::Metafile picture =
        kelvane::Metafile::FromEmf(std::vector<std::uint8_t>(data, data + size));
    const kelvane::Size own = picture.OwnSize();
    const kelvane::Rect dests[] = {
        {0, 0, own.cx, own.cy}, {10, 20, 210, 170}, {5000, 7000, -300, 40}};
    for (const kelvane::Rect& dest : dests) {
      NullCanvas canvas;
      try {
        kelvane::PlayEmf(picture, canvas, dest);
      } catch (const kelvane::Error&) {
        // A malformed record: what was drawn before stays, the rest is refused.
      }
    }
  } catch (const kelvane::Error&) {
    // Not a metafile at all.
  }
  return 0;
}
