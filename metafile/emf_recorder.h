// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/canvas.h"
#include "metafile/metafile.h"
#include "gfx/reference_device.h"

namespace kelvane {

// A canvas that records what is drawn on it as an enhanced metafile against a
// reference device, in that device's pixels. Release() ends the recording.
class EmfRecorder : public Canvas {
 public:
  explicit EmfRecorder(const ReferenceDevice& device);
  ~EmfRecorder() override;

  const ReferenceDevice& Device() const { return device_; }

  // Room for a recording of `bytes` in all, taken at once: a page re-recorded
  // from a picture of about that size then grows without being copied.
  void Reserve(std::size_t bytes);

  // Ends the recording and yields the metafile; drawing afterwards throws.
  Metafile Release();

  void Polyline(std::span<const Point> points) override;
  void PolyPolygon(std::span<const std::vector<Point>> polygons, FillMode mode) override;
  void Rectangle(const Rect& r) override;
  void Ellipse(const Rect& r) override;
  void FillRect(const Rect& r) override;
  void DrawText(const TextRun& run) override;
  void DrawImage(const Rect& dest, const Image& image) override;
  void SetClip(std::span<const Rect> region) override;

 private:
  struct State;
  EmfRecorder(const EmfRecorder&) = delete;
  EmfRecorder& operator=(const EmfRecorder&) = delete;
  State& Live();  // the recording's state; throws once it has been released

  ReferenceDevice device_;
  State* state_;
};

}  // namespace kelvane
