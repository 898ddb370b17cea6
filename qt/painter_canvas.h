// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <optional>
#include <tuple>

#include <QRawFont>
#include <QRegion>
#include <QString>

#include "gfx/canvas.h"

class QPainter;

namespace kelvane {

// A canvas over a QPainter that the caller owns and keeps active while the
// canvas lives. Coordinates are the painter's (its device pixels when it has no
// transform), with the geometry of the Windows drawing calls the pages are
// recorded with: pixel (x, y) is the square from (x, y) to (x + 1, y + 1),
// fills exclude the right and bottom edges, a one-pixel line leaves out its last
// pixel, and lines and shapes are not antialiased (crisp dots, as a printer
// draws them); text is.
//
// The painter's state is saved on construction and restored on destruction; a
// clip the painter had on construction still limits everything drawn.
class PainterCanvas : public Canvas {
 public:
  explicit PainterCanvas(QPainter& painter);
  ~PainterCanvas() override;

  PainterCanvas(const PainterCanvas&) = delete;
  PainterCanvas& operator=(const PainterCanvas&) = delete;

  void Polyline(std::span<const Point> points) override;
  void PolyPolygon(std::span<const std::vector<Point>> polygons, FillMode mode) override;
  void Rectangle(const Rect& r) override;
  void Ellipse(const Rect& r) override;
  void FillRect(const Rect& r) override;
  void DrawText(const TextRun& run) override;
  void DrawImage(const Rect& dest, const Image& image) override;
  void SetClip(std::span<const Rect> region) override;

 private:
  // Family, bold, italic, pixel size.
  using RawFontKey = std::tuple<QString, bool, bool, double>;

  const QRawFont& RawFontFor(const QString& family, bool bold, bool italic, double pixelSize);
  // Device pixels per canvas pixel along x (2 on a screen at a scale factor
  // of 2), whether that is more than one, and a length in canvas pixels
  // rounded to whole device pixels.
  double DeviceScale() const;
  bool FinerDevice() const;
  double DevicePixels(double canvasPixels) const;

  QPainter& painter_;
  std::optional<QRegion> baseClip_;
  std::map<RawFontKey, QRawFont> rawFonts_;
};

}  // namespace kelvane
