// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/canvas.h"

namespace kelvane::wmf {

// A canvas that records what is drawn on it as Windows metafile records. Its
// pixels are the metafile's logical units: the anisotropic mapping mode with the
// window at 0, 0 and the given extent. Coordinates beyond 16 bits are clamped.
class WmfWriter : public Canvas {
 public:
  explicit WmfWriter(Size windowExtent);

  // The standard 18-byte header, the records and the end-of-file record
  // (without a placeable header). Drawing afterwards throws.
  std::vector<std::uint8_t> Finish();

  void Polyline(std::span<const Point> points) override;
  void PolyPolygon(std::span<const std::vector<Point>> polygons, FillMode mode) override;
  void Rectangle(const Rect& r) override;
  void Ellipse(const Rect& r) override;
  void FillRect(const Rect& r) override;
  void DrawText(const TextRun& run) override;
  void DrawImage(const Rect& dest, const Image& image) override;
  void SetClip(std::span<const Rect> region) override;

 private:
  // One object of the metafile's object table as last created, and whether it
  // is selected in the playback context.
  template <typename T>
  struct Selected {
    bool exists = false;
    bool selected = false;
    T value{};
    std::uint16_t slot = 0;
  };
  // A text-relevant font: the canvas font with the escapement of the run.
  struct FontKey {
    Font font;
    int escapement = 0;
    friend bool operator==(const FontKey&, const FontKey&) = default;
  };

  void Record(std::uint16_t function, const std::vector<std::uint16_t>& params);
  void RecordBytes(std::uint16_t function, const std::vector<std::uint16_t>& params,
                   const std::vector<std::uint8_t>& tail);
  std::uint16_t NewSlot();
  void FreeSlot(std::uint16_t slot);
  void UsePen(const Pen& pen);
  void UseBrush(const Brush& brush);
  void UseFont(const Font& font, int escapement);
  void UseTextColor(Color color);
  void UseFillMode(FillMode mode);
  void CheckOpen() const;

  std::vector<std::uint8_t> records_;
  std::uint32_t maxRecordWords_ = 0;
  std::vector<bool> slots_;
  Selected<Pen> pen_;
  Selected<Brush> brush_;
  Selected<FontKey> font_;
  bool textColorKnown_ = false;
  Color textColor_;
  bool fillModeKnown_ = false;
  FillMode fillMode_ = FillMode::Alternate;
  bool finished_ = false;
};

}  // namespace kelvane::wmf
