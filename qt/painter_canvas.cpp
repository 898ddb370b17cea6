// SPDX-License-Identifier: MIT
#include "qt/painter_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include "gfx/font_metrics.h"
#include "text/utf8.h"

namespace kelvane {

namespace {

// Windows samples a pixel at its integer coordinate, Qt at the pixel's centre;
// and where an edge passes exactly through a sample, Windows keeps the pixel on
// the edge's right or lower side and Qt the one on its left or upper side.
// Moving filled outlines (polygons, wide lines) by just under half a pixel gives
// both the same pixels.
constexpr double Half = 0.5 - 1.0 / 64;

// Rectangles are filled and clipped in whole pixels within this range, which
// holds every device; further out nothing shows.
constexpr int CoordLimit = 1 << 24;

// A character height above this is no font a page uses: such text is left out
// rather than rasterised at whatever size a file asks for.
constexpr int MaxTextPixels = 1 << 15;

// The patterns of the Windows styled pens one pixel wide, in pixels (on, off,
// ...). A wider styled pen draws solid lines, as it does there.
const QList<qreal> DashPattern = {18, 6};
const QList<qreal> DotPattern = {3, 3};
const QList<qreal> DashDotPattern = {9, 6, 3, 6};
const QList<qreal> DashDotDotPattern = {9, 3, 3, 3, 3, 3};

// Saves the painter's state for one drawing call and restores it on the way
// out, also when the call throws.
class SavedState {
 public:
  explicit SavedState(QPainter& painter) : painter_(painter) { painter_.save(); }
  ~SavedState() { painter_.restore(); }
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

 private:
  QPainter& painter_;
};

QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }

int Clamped(int v) { return std::clamp(v, -CoordLimit, CoordLimit); }

// The pixels left..right−1 × top..bottom−1; empty when r is.
QRect ToQRect(const Rect& r) {
  return QRect(QPoint(Clamped(r.left), Clamped(r.top)),
               QPoint(Clamped(r.right) - 1, Clamped(r.bottom) - 1));
}

// Corners in order, as the Windows shape calls take them either way round.
Rect Normalized(const Rect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

// The rectangle as an area, exact for any coordinates.
QRectF AreaOf(const Rect& r) {
  return QRectF(r.left, r.top, static_cast<double>(r.right) - r.left,
                static_cast<double>(r.bottom) - r.top);
}

// The widest pen Qt takes; wider than any page.
constexpr int MaxPenWidth = 32767;

int WidthOf(const Pen& pen) { return std::clamp(pen.Width, 1, MaxPenWidth); }

// A pen one pixel wide is cosmetic (Qt's line rasteriser, which like Windows
// leaves out a line's last pixel with a flat cap); a wider one or an outline
// drawn as an area is a geometric pen of that width.
QPen ToQPen(const Pen& pen, bool cosmetic) {
  const int width = WidthOf(pen);
  QPen q(ToQColor(pen.color));
  q.setCapStyle(Qt::FlatCap);
  q.setJoinStyle(Qt::MiterJoin);
  q.setMiterLimit(10);
  if (cosmetic) {
    q.setCosmetic(true);
    q.setWidth(1);
  } else {
    q.setWidthF(width);
  }
  if (width == 1) {
    switch (pen.Style) {
      case PenStyle::Dash: q.setDashPattern(DashPattern); break;
      case PenStyle::Dot: q.setDashPattern(DotPattern); break;
      case PenStyle::DashDot: q.setDashPattern(DashDotPattern); break;
      case PenStyle::DashDotDot: q.setDashPattern(DashDotDotPattern); break;
      case PenStyle::Solid:
      case PenStyle::Clear: break;
    }
  }
  return q;
}

QPointF ToQPoint(Point p, double shift) { return QPointF(p.x + shift, p.y + shift); }

// One glyph per code point: a code point the font lacks gets its missing-glyph
// shape, so the glyphs and the advances stay paired.
QList<quint32> GlyphsFor(const QRawFont& raw, const std::u32string& codePoints) {
  const QString text =
      QString::fromUcs4(codePoints.data(), static_cast<qsizetype>(codePoints.size()));
  QList<quint32> glyphs(text.size());
  int count = static_cast<int>(glyphs.size());
  if (raw.glyphIndexesForChars(text.constData(), static_cast<int>(text.size()), glyphs.data(),
                               &count) &&
      count == static_cast<int>(codePoints.size())) {
    glyphs.resize(count);
    return glyphs;
  }
  glyphs.clear();
  for (const char32_t c : codePoints) {
    const QString one = QString::fromUcs4(&c, 1);
    quint32 pair[2] = {0, 0};
    int n = 2;
    if (!raw.glyphIndexesForChars(one.constData(), static_cast<int>(one.size()), pair, &n)) {
      pair[0] = 0;
    }
    glyphs.push_back(pair[0]);
  }
  return glyphs;
}

}  // namespace

PainterCanvas::PainterCanvas(QPainter& painter) : painter_(painter) {
  painter_.save();
  if (painter_.hasClipping()) baseClip_ = painter_.clipRegion();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

PainterCanvas::~PainterCanvas() { painter_.restore(); }

void PainterCanvas::Polyline(std::span<const Point> points) {
  if (pen.Style == PenStyle::Clear || points.size() < 2) return;
  const bool cosmetic = WidthOf(pen) == 1;
  QPolygonF line;
  line.reserve(static_cast<qsizetype>(points.size()));
  for (const Point p : points) line << ToQPoint(p, cosmetic ? 0 : Half);
  painter_.setPen(ToQPen(pen, cosmetic));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawPolyline(line);
}

void PainterCanvas::PolyPolygon(std::span<const std::vector<Point>> polygons, FillMode mode) {
  const bool fill = brush.Style == BrushStyle::Solid;
  const bool outline = pen.Style != PenStyle::Clear;
  if (!fill && !outline) return;
  const bool cosmetic = WidthOf(pen) == 1;
  QPainterPath area;  // shifted onto the Windows fill rule
  QPainterPath edges;  // where the outline runs
  area.setFillRule(mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
  for (const std::vector<Point>& polygon : polygons) {
    if (polygon.size() < 2) continue;
    area.moveTo(ToQPoint(polygon.front(), Half));
    edges.moveTo(ToQPoint(polygon.front(), cosmetic ? 0 : Half));
    for (std::size_t i = 1; i < polygon.size(); ++i) {
      area.lineTo(ToQPoint(polygon[i], Half));
      edges.lineTo(ToQPoint(polygon[i], cosmetic ? 0 : Half));
    }
    area.closeSubpath();
    edges.closeSubpath();
  }
  if (fill) painter_.fillPath(area, ToQColor(brush.color));
  if (outline) painter_.strokePath(edges, ToQPen(pen, cosmetic));
}

void PainterCanvas::Rectangle(const Rect& r) {
  const Rect n = Normalized(r);
  if (n.IsEmpty()) return;
  if (pen.Style == PenStyle::Clear) {
    // Without an outline Windows fills one pixel less to the right and below;
    // the EMF recorder writes FillRect that way.
    if (brush.Style == BrushStyle::Solid) {
      painter_.fillRect(ToQRect({n.left, n.top, n.right - 1, n.bottom - 1}),
                        ToQColor(brush.color));
    }
    return;
  }
  if (brush.Style == BrushStyle::Solid) painter_.fillRect(ToQRect(n), ToQColor(brush.color));
  // The outline is a band of the pen's width inside the rectangle: its path
  // runs half a width in from the edges.
  const double width = WidthOf(pen);
  const QRectF area = AreaOf(n);
  if (2 * width >= area.width() || 2 * width >= area.height()) {
    painter_.fillRect(ToQRect(n), ToQColor(pen.color));
    return;
  }
  painter_.setPen(ToQPen(pen, false));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(area.adjusted(width / 2, width / 2, -width / 2, -width / 2));
}

void PainterCanvas::Ellipse(const Rect& r) {
  const Rect n = Normalized(r);
  if (n.IsEmpty()) return;
  const QRectF area = AreaOf(n);
  if (brush.Style == BrushStyle::Solid) {
    // One pixel smaller without an outline, as a rectangle is.
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ToQColor(brush.color));
    painter_.drawEllipse(pen.Style == PenStyle::Clear ? area.adjusted(0, 0, -1, -1) : area);
  }
  if (pen.Style == PenStyle::Clear) return;
  const double width = WidthOf(pen);
  painter_.setBrush(Qt::NoBrush);
  if (width == 1) {
    // A cosmetic outline lies right of and below its path.
    painter_.setPen(ToQPen(pen, true));
    painter_.drawEllipse(area.adjusted(0, 0, -1, -1));
  } else if (2 * width >= area.width() || 2 * width >= area.height()) {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ToQColor(pen.color));
    painter_.drawEllipse(area);
  } else {
    painter_.setPen(ToQPen(pen, false));
    painter_.drawEllipse(area.adjusted(width / 2, width / 2, -width / 2, -width / 2));
  }
}

void PainterCanvas::FillRect(const Rect& r) {
  if (r.IsEmpty()) return;
  painter_.fillRect(ToQRect(r), ToQColor(brush.color));
}

const QRawFont& PainterCanvas::RawFontFor(const QString& family, bool bold, bool italic,
                                          double pixelSize) {
  const RawFontKey key{family, bold, italic, pixelSize};
  if (const auto it = rawFonts_.find(key); it != rawFonts_.end()) return it->second;
  // A page uses a handful of fonts; a file that keeps changing them does not
  // grow the cache without bound.
  if (rawFonts_.size() >= 64) rawFonts_.clear();
  QFont qfont(family);
  qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  qfont.setBold(bold);
  qfont.setItalic(italic);
  QRawFont raw = QRawFont::fromFont(qfont);
  if (raw.isValid() && raw.pixelSize() != pixelSize) raw.setPixelSize(pixelSize);
  return rawFonts_.emplace(key, std::move(raw)).first->second;
}

void PainterCanvas::DrawText(const TextRun& run) {
  const SavedState saved(painter_);
  if (run.opaque && !run.opaqueRect.IsEmpty()) {
    painter_.fillRect(ToQRect(run.opaqueRect), ToQColor(run.opaqueColor));
  }
  if (run.clipped) {
    if (run.clipRect.IsEmpty()) return;
    painter_.setClipRect(ToQRect(run.clipRect), Qt::IntersectClip);
  }

  const FontMetrics metrics = MetricsOf(font);
  if (metrics.emHeight <= 0 || metrics.emHeight > MaxTextPixels) return;
  const std::u32string codePoints = DecodeUtf8(run.text);
  if (codePoints.empty()) return;
  // Where the device has finer pixels than the canvas, the text is laid out
  // as it was before rounding to the canvas's pixels, in the device's own
  // pixels: glyphs sized and placed in whole canvas pixels would be up to
  // half a canvas pixel too large and out of place, enough to run the small
  // glyphs of a page shown whole into each other (the two strokes of an
  // inch mark merge with the digit before it).
  const bool exact = FinerDevice() && run.exactOffsets.size() >= codePoints.size();
  const double em = exact && run.exactEmHeight > 0 && run.exactEmHeight <= MaxTextPixels
                        ? DevicePixels(run.exactEmHeight)
                        : metrics.emHeight;
  // The family whose metric tables gave the advances, so glyphs and advances match.
  const QRawFont& raw = RawFontFor(QString::fromLatin1(LiberationFamily(font)),
                                   (font.Style & FontBold) != 0, (font.Style & FontItalic) != 0,
                                   em);
  if (!raw.isValid()) return;

  // Each character stands at the sum of the advances before it, on the
  // baseline one ascent below the cell's top; escapement turns the run about
  // its origin.
  const std::vector<int> fontAdvances =
      run.advances.size() < codePoints.size() ? CharAdvances(font, run.text) : std::vector<int>{};
  QList<QPointF> positions;
  positions.reserve(static_cast<qsizetype>(codePoints.size()));
  std::int64_t x = 0;
  for (std::size_t i = 0; i < codePoints.size(); ++i) {
    positions.push_back(
        QPointF(exact ? DevicePixels(run.exactOffsets[i]) : static_cast<double>(x), metrics.ascent));
    x += i < run.advances.size() ? run.advances[i] : fontAdvances[i];
  }
  painter_.translate(run.origin.x, run.origin.y);
  if (run.escapement != 0) painter_.rotate(-run.escapement / 10.0);

  QGlyphRun glyphs;
  glyphs.setRawFont(raw);
  glyphs.setGlyphIndexes(GlyphsFor(raw, codePoints));
  glyphs.setPositions(positions);
  painter_.setPen(ToQColor(font.color));
  painter_.drawGlyphRun(QPointF(0, 0), glyphs);

  // Underline and strike-out run under the whole of the advances, in whole
  // pixels so that they are as crisp as the other lines.
  if (font.Style & (FontUnderline | FontStrikeOut)) {
    const double thickness = std::max(1.0, std::round(raw.lineThickness()));
    const auto bar = [&](double centreBelowBaseline) {
      const double top = metrics.ascent + std::round(centreBelowBaseline - thickness / 2);
      painter_.fillRect(QRectF(0, top, static_cast<double>(x), thickness),
                        ToQColor(font.color));
    };
    if (font.Style & FontUnderline) bar(raw.underlinePosition());
    if (font.Style & FontStrikeOut) bar(-raw.xHeight() / 2);
  }
}

double PainterCanvas::DeviceScale() const {
  const QTransform& t = painter_.deviceTransform();
  return std::hypot(t.m11(), t.m12());
}

bool PainterCanvas::FinerDevice() const { return DeviceScale() > 1 + 1.0 / 64; }

double PainterCanvas::DevicePixels(double canvasPixels) const {
  const double scale = DeviceScale();
  return std::round(canvasPixels * scale) / scale;
}

void PainterCanvas::DrawImage(const Rect& dest, const Image& image) {
  if (image.IsEmpty() || dest.left == dest.right || dest.top == dest.bottom) return;
  const QImage wrapped(reinterpret_cast<const uchar*>(image.Row(0)), image.Width(),
                       image.Height(), static_cast<qsizetype>(image.Width()) * 4,
                       QImage::Format_RGB32);
  // A destination given right to left or bottom to top mirrors the picture.
  const bool mirrorX = dest.right < dest.left;
  const bool mirrorY = dest.bottom < dest.top;
  const QRectF area = AreaOf(Normalized(dest));
  if (mirrorX || mirrorY) {
    painter_.drawImage(area, wrapped.mirrored(mirrorX, mirrorY));
  } else {
    painter_.drawImage(area, wrapped);
  }
}

void PainterCanvas::SetClip(std::span<const Rect> region) {
  if (region.empty()) {
    if (baseClip_) {
      painter_.setClipRegion(*baseClip_, Qt::ReplaceClip);
    } else {
      painter_.setClipping(false);
    }
    return;
  }
  QRegion clip;
  for (const Rect& r : region) {
    if (!r.IsEmpty()) clip += ToQRect(r);
  }
  if (baseClip_) clip &= *baseClip_;
  painter_.setClipRegion(clip, Qt::ReplaceClip);
}

}  // namespace kelvane
