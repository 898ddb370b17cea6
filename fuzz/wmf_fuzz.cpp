// A placeable WMF from arbitrary bytes, played onto a canvas that draws
// nothing and onto the WMF writer, whose output is read and played again: each
// step plays or throws Error, never crashes, hangs or takes memory without
// bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/metafile.h"
#include "gfx/wmf.h"
#include "gfx/wmf_writer.h"
#include "text/error.h"

namespace {

// Touches what it is given, so that the player's output is read.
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
    sum += static_cast<long long>(run.text.size()) + run.origin.x;
    for (const int advance : run.advances) sum += advance;
  }
  void DrawImage(const kelvane::Rect& dest, const kelvane::Image& image) override {
    sum += dest.Width() + image.Width() + image.Height();
    if (!image.IsEmpty()) sum += image.Row(image.Height() - 1)[image.Width() - 1];
  }
  void SetClip(std::span<const kelvane::Rect> region) override {
    sum += static_cast<long long>(region.size());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const kelvane::Metafile picture =
        kelvane::Metafile::FromPlaceableWmf(std::vector<std::uint8_t>(data, data + size));
    NullCanvas canvas;
    kelvane::PlayWmf(picture, canvas, {0, 0, 800, 600});
    kelvane::PlayWmf(picture, canvas, {500, 400, -300, 100});  // flipped
    (void)kelvane::WritePlaceableWmf(picture);

    // Re-recorded at 400 × 300 units and read back.
    kelvane::wmf::WmfWriter writer({400, 300});
    kelvane::PlayWmf(picture, writer, {0, 0, 400, 300});
    const std::vector<std::uint8_t> body = writer.Finish();
    std::vector<std::uint8_t> bytes{0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0,
                                    0x90, 0x01, 0x2C, 0x01, 96, 0, 0, 0, 0, 0};
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 2) checksum ^= bytes[i] | (bytes[i + 1] << 8);
    bytes.push_back(static_cast<std::uint8_t>(checksum));
    bytes.push_back(static_cast<std::uint8_t>(checksum >> 8));
    bytes.insert(bytes.end(), body.begin(), body.end());
    kelvane::PlayWmf(kelvane::Metafile::FromPlaceableWmf(std::move(bytes)), canvas, {0, 0, 400, 300});
  } catch (const kelvane::Error&) {
    // Refused input is the expected outcome for most of it.
  }
  return 0;
}
