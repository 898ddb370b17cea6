#include "metafile/emf_player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "gfx/byte_reader.h"
#include "gfx/canvas.h"
#include "image/dib.h"
#include "metafile/emf_player_region.h"
#include "metafile/emf_records.h"
#include "gfx/font_metrics.h"
#include "metafile/metafile.h"
#include "metafile/record_reader.h"
#include "metafile/text_placement.h"
#include "gfx/utf8.h"
#include "text/error.h"

namespace kelvane {

namespace {

using namespace emf;

// Target coordinates are held within ±MaxCoordinate, so that widths and
// differences computed by any canvas still fit an int.
constexpr int MaxCoordinate = 1 << 28;
constexpr std::size_t MaxSaveDepth = 256;
// Objects live at 1 … nHandles − 1; nHandles is 16 bits, so is the table.
constexpr std::size_t MaxObjects = 65536;
// Points of one flattened curve piece (a Bézier segment, a quarter ellipse).
constexpr int MaxCurveSteps = 64;

[[noreturn]] void Invalid() { InvalidMetafile(); }

struct PointD {
  double x = 0;
  double y = 0;
};

// x' = x·m11 + y·m21 + dx, y' = x·m12 + y·m22 + dy: the metafile's XFORM.
struct Affine {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  PointD Apply(PointD p) const { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }
  PointD ApplyLinear(PointD v) const { return {v.x * m11 + v.y * m21, v.x * m12 + v.y * m22}; }
  bool IsFinite() const {
    return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) && std::isfinite(m22) &&
           std::isfinite(dx) && std::isfinite(dy);
  }
  // Lengths of the transformed unit vectors: the scale along each axis.
  double XScale() const { return std::hypot(m11, m12); }
  double YScale() const { return std::hypot(m21, m22); }
  bool KeepsAxes() const { return m12 == 0 && m21 == 0; }
};

// First a, then b.
Affine Then(const Affine& a, const Affine& b) {
  return {a.m11 * b.m11 + a.m12 * b.m21,      a.m11 * b.m12 + a.m12 * b.m22,
          a.m21 * b.m11 + a.m22 * b.m21,      a.m21 * b.m12 + a.m22 * b.m22,
          a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

int ToPixel(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(
      std::clamp(std::floor(v + 0.5), double{-MaxCoordinate}, double{MaxCoordinate}));
}

Point ToPoint(PointD p) { return {ToPixel(p.x), ToPixel(p.y)}; }

// One record, read at offsets from its start; every read is checked against
// its size.
class Record {
 public:
  Record(std::uint32_t type, std::span<const std::uint8_t> bytes) : type_(type), reader_(bytes) {}

  std::uint32_t Type() const { return type_; }
  std::size_t Size() const { return reader_.Size(); }
  void Need(std::size_t size) const { reader_.Need(size); }
  std::uint32_t U32(std::size_t at) const { return reader_.At(at).U32(); }
  std::int32_t I32(std::size_t at) const { return reader_.At(at).I32(); }
  std::int16_t I16(std::size_t at) const { return reader_.At(at).I16(); }
  std::uint16_t U16(std::size_t at) const { return reader_.At(at).U16(); }
  std::uint8_t U8(std::size_t at) const { return reader_.At(at).U8(); }
  float F32(std::size_t at) const { return reader_.At(at).F32(); }
  Color ColorAt(std::size_t at) const { return FromColorRef(U32(at)); }
  PointD PointAt(std::size_t at) const {
    RecordReader r = reader_.At(at);
    const double x = r.I32();
    return {x, double(r.I32())};
  }
  Rect RectAt(std::size_t at) const {
    RecordReader r = reader_.At(at);
    const int left = r.I32(), top = r.I32(), right = r.I32();
    return {left, top, right, r.I32()};
  }
  Affine XformAt(std::size_t at) const {
    RecordReader r = reader_.At(at);
    Affine m;
    m.m11 = r.F32(), m.m12 = r.F32(), m.m21 = r.F32(), m.m22 = r.F32(), m.dx = r.F32();
    m.dy = r.F32();
    return m;
  }
  // count items of itemSize bytes at offset, all inside the record.
  std::span<const std::uint8_t> Bytes(std::uint64_t offset, std::uint64_t count,
                                      std::uint64_t itemSize = 1) const {
    const std::uint64_t length = count * itemSize;  // both below 2^32: no overflow
    if (length == 0) return {};  // writers leave the offset of nothing at 0 or anywhere
    return reader_.At(offset).Bytes(length);
  }
  // Points as 32-bit (POINTL) or 16-bit (POINTS) pairs.
  std::vector<PointD> Points(std::uint64_t offset, std::uint64_t count, bool small) const {
    const auto raw = Bytes(offset, count, small ? 4 : 8);
    std::vector<PointD> points(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (small) {
        points[i] = {double(ReadI16(raw, 4 * i)), double(ReadI16(raw, 4 * i + 2))};
      } else {
        points[i] = {double(ReadI32(raw, 8 * i)), double(ReadI32(raw, 8 * i + 4))};
      }
    }
    return points;
  }

 private:
  std::uint32_t type_;
  RecordReader reader_;
};

struct LogPen {
  std::uint32_t style = PsSolid;
  int width = 0;  // logical units; 0 is one device pixel
  bool cosmetic = true;
  Color color = Black;
};

struct LogBrush {
  bool null = false;
  Color color = White;
};

struct LogFont {
  int height = 0;  // logical units; negative: character height, positive: cell
  int escapement = 0;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int charset = DefaultCharset;
  std::string name = "Arial";
  bool stock = false;  // a stock font: sized in device pixels, not logical units
};

struct OtherObject {};  // palettes, colour spaces: kept only so indices line up

using GdiObject = std::variant<std::monostate, LogPen, LogBrush, LogFont, OtherObject>;

struct DcState {
  std::uint32_t mapMode = MmText;
  PointD windowOrg;
  PointD windowExt{1, 1};
  PointD viewportOrg;
  PointD viewportExt{1, 1};
  Affine world;
  LogPen pen;
  LogBrush brush;
  LogFont font;
  Color textColor = Black;
  Color bkColor = White;
  std::uint32_t bkMode = BkOpaque;
  std::uint32_t textAlign = TaLeft | TaTop;
  std::uint32_t fillMode = FillAlternate;
  std::uint32_t arcDirection = ArcCounterClockwise;
  PointD position;  // the current position, logical units
  // In target pixels; no value is no limit.
  std::optional<ClipRegion> clip;
  std::optional<ClipRegion> metaRegion;
};

struct Figure {
  std::vector<Point> points;
  bool closed = false;
};

LogPen StockPen(Color color, bool null) {
  LogPen pen;
  pen.color = color;
  if (null) pen.style = PsNull;
  return pen;
}

LogBrush StockBrush(std::uint8_t gray, bool null = false) { return {null, {gray, gray, gray}}; }

LogFont StockFont(bool fixed) {
  LogFont font;
  font.stock = true;
  if (fixed) font.name = "Courier New";
  return font;
}

std::string FaceName(std::span<const std::uint8_t> utf16) {
  std::u32string codePoints;
  for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
    const char32_t unit = ReadU16(utf16, i);
    if (unit == 0) break;
    codePoints.push_back(unit);
  }
  std::string name;
  for (const char32_t c : codePoints) AppendUtf8(name, c);
  return name;
}

class Player {
 public:
  Player(const Metafile& picture, Canvas& target, const Rect& dest)
      : picture_(picture), target_(target) {
    const EmfHeader& h = picture.Emf();
    devicePixels_ = {std::max(h.devicePixels.cx, 1), std::max(h.devicePixels.cy, 1)};
    deviceMillimeters_ = {std::max(h.deviceMillimeters.cx, 1), std::max(h.deviceMillimeters.cy, 1)};
    deviceToTarget_ = FrameMapping(h, dest);
    state_.font = StockFont(false);
    objects_.resize(1);
    savedFont_ = target.font;
    savedPen_ = target.pen;
    savedBrush_ = target.brush;
    savedPosition_ = target.PenPos();
  }

  // Puts the canvas's drawing objects back, and its clip if the picture set one.
  ~Player() {
    target_.font = savedFont_;
    target_.pen = savedPen_;
    target_.brush = savedBrush_;
    target_.MoveTo(savedPosition_);
    if (clipSet_) target_.SetClip({});
  }

  void Play() {
    const std::span<const std::uint8_t> bytes(picture_.Bytes());
    std::size_t at = 0;
    bool first = true;
    // Each pass consumes at least 8 bytes, so the loop ends.
    while (at < bytes.size()) {
      RecordReader next(bytes, at);
      const std::uint32_t type = next.U32();
      const std::uint32_t size = next.U32();
      if (size < 8) Invalid();
      const Record record(type, next.At(at).Bytes(size));
      at += size;
      if (first) {
        first = false;
        if (type != EmrHeader) Invalid();
        continue;
      }
      if (type == EmrEof) return;
      Dispatch(record);
    }
  }

 private:
  // Reference-device pixels to target pixels: the frame, converted to device
  // pixels, is stretched over dest.
  static Affine FrameMapping(const EmfHeader& h, const Rect& dest) {
    double left = 0, top = 0, right = 0, bottom = 0;
    if (h.deviceMillimeters.cx > 0 && h.deviceMillimeters.cy > 0 && h.devicePixels.cx > 0 &&
        h.devicePixels.cy > 0) {
      // Multiplied first: exact in a double, so our own frames give whole pixels.
      const double mmX = h.deviceMillimeters.cx * 100.0, mmY = h.deviceMillimeters.cy * 100.0;
      left = double(h.frame.left) * h.devicePixels.cx / mmX;
      right = double(h.frame.right) * h.devicePixels.cx / mmX;
      top = double(h.frame.top) * h.devicePixels.cy / mmY;
      bottom = double(h.frame.bottom) * h.devicePixels.cy / mmY;
    }
    if (right == left || bottom == top) {
      // No usable frame: the bounds (inclusive device pixels) stand in.
      left = h.bounds.left;
      top = h.bounds.top;
      right = h.bounds.right + 1.0;
      bottom = h.bounds.bottom + 1.0;
    }
    Affine m;
    if (right != left) m.m11 = (double(dest.right) - dest.left) / (right - left);
    if (bottom != top) m.m22 = (double(dest.bottom) - dest.top) / (bottom - top);
    m.dx = dest.left - left * m.m11;
    m.dy = dest.top - top * m.m22;
    return m;
  }

  // ---- coordinates

  Affine PageToDevice() const {
    const DcState& s = state_;
    Affine m;
    m.m11 = s.viewportExt.x / s.windowExt.x;
    m.m22 = s.viewportExt.y / s.windowExt.y;
    m.dx = s.viewportOrg.x - s.windowOrg.x * m.m11;
    m.dy = s.viewportOrg.y - s.windowOrg.y * m.m22;
    return m;
  }

  // Logical units to target pixels.
  Affine ToTarget() const { return Then(state_.world, Then(PageToDevice(), deviceToTarget_)); }

  Point Map(PointD p) const { return ToPoint(ToTarget().Apply(p)); }

  std::vector<Point> MapAll(std::span<const PointD> points) const {
    const Affine m = ToTarget();
    std::vector<Point> out;
    out.reserve(points.size());
    for (const PointD& p : points) out.push_back(ToPoint(m.Apply(p)));
    return out;
  }

  // The target rectangle covering a logical one (its bounding box when the
  // transform rotates).
  Rect MapRect(const Rect& r) const {
    const Affine m = ToTarget();
    const PointD corners[4] = {
        m.Apply({double(r.left), double(r.top)}), m.Apply({double(r.right), double(r.top)}),
        m.Apply({double(r.left), double(r.bottom)}), m.Apply({double(r.right), double(r.bottom)})};
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const PointD& c : corners) {
      x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
      y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {ToPixel(x0), ToPixel(y0), ToPixel(x1), ToPixel(y1)};
  }

  Rect MapDeviceRect(const Rect& r) const {
    const PointD a = deviceToTarget_.Apply({double(r.left), double(r.top)});
    const PointD b = deviceToTarget_.Apply({double(r.right), double(r.bottom)});
    return {ToPixel(std::min(a.x, b.x)), ToPixel(std::min(a.y, b.y)), ToPixel(std::max(a.x, b.x)),
            ToPixel(std::max(a.y, b.y))};
  }

  // ---- drawing objects as the canvas takes them

  Pen TargetPen() const {
    const LogPen& p = state_.pen;
    Pen pen;
    pen.color = p.color;
    switch (p.style & PsStyleMask) {
      case PsDash:
        pen.Style = PenStyle::Dash;
        break;
      case PsDot:
      case PsAlternate:
        pen.Style = PenStyle::Dot;
        break;
      case PsDashDot:
        pen.Style = PenStyle::DashDot;
        break;
      case PsDashDotDot:
        pen.Style = PenStyle::DashDotDot;
        break;
      case PsNull:
        pen.Style = PenStyle::Clear;
        break;
      case PsUserStyle:
        pen.Style = PenStyle::Dash;
        break;
      default:
        pen.Style = PenStyle::Solid;
        break;
    }
    if (p.cosmetic || p.width == 0) {
      pen.Width = p.cosmetic ? 1 : 0;
    } else {
      pen.Width = std::max(1, ToPixel(std::abs(double(p.width)) * ToTarget().XScale()));
    }
    return pen;
  }

  Brush TargetBrush() const {
    return {state_.brush.color, state_.brush.null ? BrushStyle::Clear : BrushStyle::Solid};
  }

  Font TargetFont() const {
    const LogFont& f = state_.font;
    Font font;
    font.SetPixelsPerInch(savedFont_.PixelsPerInch());
    font.Name = f.name.empty() ? "Arial" : f.name;
    font.Style = (f.weight >= FwSemiBold ? FontBold : 0u) | (f.italic ? FontItalic : 0u) |
                 (f.underline ? FontUnderline : 0u) | (f.strikeOut ? FontStrikeOut : 0u);
    font.color = state_.textColor;
    font.Charset = f.charset;
    double height = 0;
    if (f.height == 0 || f.stock) {
      // Ten points on the reference device, sized with the picture.
      const double dpiY = devicePixels_.cy * 25.4 / deviceMillimeters_.cy;
      height = -10.0 * dpiY / 72.0 * std::abs(deviceToTarget_.m22);
    } else {
      height = f.height * ToTarget().YScale();
    }
    int pixels = ToPixel(height);
    if (pixels == 0) pixels = height < 0 ? -1 : 1;
    font.SetHeight(pixels);
    return font;
  }

  void SelectPenAndBrush() {
    target_.pen = TargetPen();
    target_.brush = TargetBrush();
  }

  FillMode TargetFillMode() const {
    return state_.fillMode == FillWinding ? FillMode::Winding : FillMode::Alternate;
  }

  // ---- shapes: drawn, or added to the path while one is open

  void OpenLines(std::vector<Point> points) {
    if (points.empty()) return;
    if (inPath_) {
      path_.push_back({std::move(points), false});
      return;
    }
    SelectPenAndBrush();
    target_.Polyline(points);
  }

  void ClosedShapes(std::vector<std::vector<Point>> polygons) {
    std::erase_if(polygons, [](const auto& p) { return p.empty(); });
    if (polygons.empty()) return;
    if (inPath_) {
      for (auto& p : polygons) path_.push_back({std::move(p), true});
      return;
    }
    SelectPenAndBrush();
    target_.PolyPolygon(polygons, TargetFillMode());
  }

  // Continues the path's last open figure from the current position, or starts one.
  void ExtendFigure(std::vector<Point> points) {
    if (points.empty()) return;
    if (!inPath_) {
      std::vector<Point> line{Map(state_.position)};
      line.insert(line.end(), points.begin(), points.end());
      SelectPenAndBrush();
      target_.Polyline(line);
      return;
    }
    if (!figureOpen_ || path_.empty() || path_.back().closed) {
      path_.push_back({{Map(state_.position)}, false});
      figureOpen_ = true;
    }
    auto& figure = path_.back().points;
    figure.insert(figure.end(), points.begin(), points.end());
  }

  // Points of the cubic Béziers from start through each following triple.
  std::vector<Point> FlattenBeziers(PointD start, std::span<const PointD> controls) const {
    const Affine m = ToTarget();
    std::vector<Point> out;
    PointD p0 = m.Apply(start);
    for (std::size_t i = 0; i + 3 <= controls.size(); i += 3) {
      const PointD p1 = m.Apply(controls[i]);
      const PointD p2 = m.Apply(controls[i + 1]);
      const PointD p3 = m.Apply(controls[i + 2]);
      const double length = std::hypot(p1.x - p0.x, p1.y - p0.y) +
                            std::hypot(p2.x - p1.x, p2.y - p1.y) +
                            std::hypot(p3.x - p2.x, p3.y - p2.y);
      // Clamped before the conversion: a huge length does not fit an int.
      const int steps =
          std::isfinite(length)
              ? int(std::clamp(std::sqrt(length) * 2, 2.0, double{MaxCurveSteps}))
              : 2;
      for (int k = 1; k <= steps; ++k) {
        const double t = double(k) / steps;
        const double u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back(ToPoint({a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                               a * p0.y + b * p1.y + c * p2.y + d * p3.y}));
      }
      p0 = p3;
    }
    return out;
  }

  // Points along the ellipse inscribed in box from angle from to angle to
  // (radians, anticlockwise as seen with y down), in target pixels.
  std::vector<Point> EllipsePoints(const Rect& box, double from, double to) const {
    const Affine m = ToTarget();
    const double cx = (double(box.left) + box.right) / 2;
    const double cy = (double(box.top) + box.bottom) / 2;
    const double rx = (double(box.right) - box.left) / 2;
    const double ry = (double(box.bottom) - box.top) / 2;
    const double sweep = to - from;
    const int steps =
        std::clamp(int(std::abs(sweep) / (std::numbers::pi / 2) * 16), 4, 4 * MaxCurveSteps);
    std::vector<Point> out;
    out.reserve(steps + 1);
    for (int k = 0; k <= steps; ++k) {
      const double a = from + sweep * k / steps;
      out.push_back(ToPoint(m.Apply({cx + rx * std::cos(a), cy - ry * std::sin(a)})));
    }
    return out;
  }

  // ---- records

  void Dispatch(const Record& r) {
    switch (r.Type()) {
      case EmrSetMapMode:
        SetMapMode(r.U32(8));
        break;
      case EmrSetWindowExtEx:
        SetExtent(state_.windowExt, r);
        break;
      case EmrSetViewportExtEx:
        SetExtent(state_.viewportExt, r);
        break;
      case EmrSetWindowOrgEx:
        state_.windowOrg = r.PointAt(8);
        break;
      case EmrSetViewportOrgEx:
        state_.viewportOrg = r.PointAt(8);
        break;
      case EmrScaleWindowExtEx:
        ScaleExtent(state_.windowExt, r);
        break;
      case EmrScaleViewportExtEx:
        ScaleExtent(state_.viewportExt, r);
        break;
      case EmrSetWorldTransform:
        SetWorld(r.XformAt(8));
        break;
      case EmrModifyWorldTransform:
        ModifyWorld(r);
        break;
      case EmrSaveDc:
        SaveDc();
        break;
      case EmrRestoreDc:
        RestoreDc(r.I32(8));
        break;

      case EmrCreatePen:
        CreatePen(r);
        break;
      case EmrExtCreatePen:
        ExtCreatePen(r);
        break;
      case EmrCreateBrushIndirect:
        CreateBrush(r);
        break;
      case EmrCreateMonoBrush:
      case EmrCreateDibPatternBrushPt:
        // Patterns are not drawn; the shapes keep their outlines.
        Store(r.U32(8), LogBrush{true, White});
        break;
      case EmrCreatePalette:
        Store(r.U32(8), OtherObject{});
        break;
      case EmrExtCreateFontIndirectW:
        CreateFont(r);
        break;
      case EmrSelectObject:
        SelectObject(r.U32(8));
        break;
      case EmrDeleteObject:
        DeleteObject(r.U32(8));
        break;

      case EmrSetTextColor:
        state_.textColor = r.ColorAt(8);
        break;
      case EmrSetBkColor:
        state_.bkColor = r.ColorAt(8);
        break;
      case EmrSetBkMode:
        state_.bkMode = r.U32(8);
        break;
      case EmrSetTextAlign:
        state_.textAlign = r.U32(8);
        break;
      case EmrSetPolyFillMode:
        state_.fillMode = r.U32(8);
        break;
      case EmrSetArcDirection:
        state_.arcDirection = r.U32(8);
        break;

      case EmrMoveToEx:
        state_.position = r.PointAt(8);
        figureOpen_ = false;
        break;
      case EmrLineTo:
        ExtendFigure({Map(r.PointAt(8))});
        state_.position = r.PointAt(8);
        break;
      case EmrPolyline:
        OpenLines(MapAll(PointList(r, false)));
        break;
      case EmrPolyline16:
        OpenLines(MapAll(PointList(r, true)));
        break;
      case EmrPolylineTo:
      case EmrPolylineTo16:
        PolylineTo(PointList(r, r.Type() == EmrPolylineTo16));
        break;
      case EmrPolygon:
        ClosedShapes({MapAll(PointList(r, false))});
        break;
      case EmrPolygon16:
        ClosedShapes({MapAll(PointList(r, true))});
        break;
      case EmrPolyPolyline:
      case EmrPolyPolyline16:
        for (auto& line : PolyPointLists(r, r.Type() == EmrPolyPolyline16)) {
          OpenLines(MapAll(line));
        }
        break;
      case EmrPolyPolygon:
      case EmrPolyPolygon16: {
        std::vector<std::vector<Point>> polygons;
        for (auto& polygon : PolyPointLists(r, r.Type() == EmrPolyPolygon16)) {
          polygons.push_back(MapAll(polygon));
        }
        ClosedShapes(std::move(polygons));
        break;
      }
      case EmrPolyBezier:
      case EmrPolyBezier16:
        PolyBezier(PointList(r, r.Type() == EmrPolyBezier16));
        break;
      case EmrPolyBezierTo:
      case EmrPolyBezierTo16:
        PolyBezierTo(PointList(r, r.Type() == EmrPolyBezierTo16));
        break;
      case EmrRectangle:
        DrawRectangle(r.RectAt(8));
        break;
      case EmrRoundRect:
        DrawRoundRect(r.RectAt(8), r.PointAt(24));
        break;
      case EmrEllipse:
        DrawEllipse(r.RectAt(8));
        break;
      case EmrArc:
      case EmrChord:
      case EmrPie:
        DrawArc(r);
        break;
      case EmrSetPixelV: {
        const Point p = Map(r.PointAt(8));
        target_.brush = {r.ColorAt(16), BrushStyle::Solid};
        target_.FillRect({p.x, p.y, p.x + 1, p.y + 1});
        break;
      }

      case EmrBeginPath:
        inPath_ = true;
        figureOpen_ = false;
        path_.clear();
        break;
      case EmrEndPath:
        inPath_ = false;
        break;
      case EmrAbortPath:
        inPath_ = false;
        path_.clear();
        break;
      case EmrCloseFigure:
        if (inPath_ && !path_.empty()) path_.back().closed = true;
        figureOpen_ = false;
        break;
      case EmrFillPath:
      case EmrStrokePath:
      case EmrStrokeAndFillPath:
        DrawPath(r.Type());
        break;
      case EmrSelectClipPath:
        SelectClipPath(r.U32(8));
        break;

      case EmrExtSelectClipRgn:
        ExtSelectClipRgn(r);
        break;
      case EmrIntersectClipRect:
        CombineClip(ClipRegion::FromRect(MapRect(r.RectAt(8))), RgnAnd);
        break;
      case EmrExcludeClipRect:
        CombineClip(ClipRegion::FromRect(MapRect(r.RectAt(8))), RgnDiff);
        break;
      case EmrOffsetClipRgn:
        OffsetClip(r.PointAt(8));
        break;
      case EmrSetMetaRgn:
        SetMetaRegion();
        break;

      case EmrExtTextOutW:
      case EmrExtTextOutA:
        ExtTextOut(r, r.Type() == EmrExtTextOutW);
        break;

      case EmrBitBlt:
      case EmrStretchBlt:
        BitBlt(r);
        break;
      case EmrStretchDiBits:
        StretchDiBits(r);
        break;
      case EmrSetDiBitsToDevice:
        SetDiBitsToDevice(r);
        break;

      default:
        break;  // EMR_GDICOMMENT (EMF+ included) and records we do not draw
    }
  }

  // ---- mapping

  void SetMapMode(std::uint32_t mode) {
    DcState& s = state_;
    const double mmX = deviceMillimeters_.cx, mmY = deviceMillimeters_.cy;
    // Units per millimetre of each fixed mode; y grows upwards in all of them.
    double perMm = 0;
    switch (mode) {
      case MmText:
        s.mapMode = mode;
        s.windowExt = s.viewportExt = {1, 1};
        return;
      case MmLoMetric:
      case MmIsotropic:
        perMm = 10;
        break;
      case MmHiMetric:
        perMm = 100;
        break;
      case MmLoEnglish:
        perMm = 100 / 25.4;
        break;
      case MmHiEnglish:
        perMm = 1000 / 25.4;
        break;
      case MmTwips:
        perMm = 1440 / 25.4;
        break;
      case MmAnisotropic:
        // Keeps the extents of the mode before it.
        s.mapMode = mode;
        return;
      default:
        return;
    }
    s.mapMode = mode;
    s.windowExt = {mmX * perMm, mmY * perMm};
    s.viewportExt = {double(devicePixels_.cx), -double(devicePixels_.cy)};
  }

  void SetExtent(PointD& extent, const Record& r) {
    if (state_.mapMode != MmIsotropic && state_.mapMode != MmAnisotropic) return;
    const PointD e = r.PointAt(8);
    if (e.x == 0 || e.y == 0) return;  // refused, as a device context refuses it
    extent = e;
    if (state_.mapMode == MmIsotropic) FixIsotropic();
  }

  void ScaleExtent(PointD& extent, const Record& r) {
    if (state_.mapMode != MmIsotropic && state_.mapMode != MmAnisotropic) return;
    const double xNum = r.I32(8), xDenom = r.I32(12), yNum = r.I32(16), yDenom = r.I32(20);
    if (xDenom == 0 || yDenom == 0) return;
    const PointD e{std::trunc(extent.x * xNum / xDenom), std::trunc(extent.y * yNum / yDenom)};
    if (e.x == 0 || e.y == 0 || std::abs(e.x) > INT32_MAX || std::abs(e.y) > INT32_MAX) return;
    extent = e;
    if (state_.mapMode == MmIsotropic) FixIsotropic();
  }

  // One logical unit is as long in x as in y: the viewport extent of the axis
  // with the larger scale shrinks to match the other, keeping its sign.
  void FixIsotropic() {
    DcState& s = state_;
    const double pxPerMmX = double(devicePixels_.cx) / deviceMillimeters_.cx;
    const double pxPerMmY = double(devicePixels_.cy) / deviceMillimeters_.cy;
    const double mmX = std::abs(s.viewportExt.x / s.windowExt.x) / pxPerMmX;
    const double mmY = std::abs(s.viewportExt.y / s.windowExt.y) / pxPerMmY;
    if (mmX < mmY) {
      s.viewportExt.y = std::copysign(std::abs(s.windowExt.y) * mmX * pxPerMmY, s.viewportExt.y);
    } else if (mmY < mmX) {
      s.viewportExt.x = std::copysign(std::abs(s.windowExt.x) * mmY * pxPerMmX, s.viewportExt.x);
    }
    if (s.viewportExt.x == 0 || s.viewportExt.y == 0) s.viewportExt = {1, 1};
  }

  // A transform with a NaN or infinite entry, or one whose composition
  // overflows, is refused: the world transform stays as it was.
  void SetWorld(const Affine& m) {
    if (!m.IsFinite() || !Then(m, Then(PageToDevice(), deviceToTarget_)).IsFinite()) return;
    state_.world = m;
  }

  void ModifyWorld(const Record& r) {
    const Affine x = r.XformAt(8);
    switch (r.U32(32)) {
      case MwtIdentity:
        state_.world = {};
        break;
      case MwtLeftMultiply:
        SetWorld(Then(x, state_.world));
        break;
      case MwtRightMultiply:
        SetWorld(Then(state_.world, x));
        break;
      case MwtSet:
        SetWorld(x);
        break;
      default:
        break;
    }
  }

  void SaveDc() {
    // Deeper saves are dropped, as a device context refuses them.
    if (saved_.size() < MaxSaveDepth) saved_.push_back(state_);
  }

  // relative < 0 restores the state saved that many levels up.
  void RestoreDc(std::int32_t relative) {
    if (relative >= 0 || std::size_t(-std::int64_t{relative}) > saved_.size()) return;
    const std::size_t keep = saved_.size() - std::size_t(-std::int64_t{relative});
    state_ = std::move(saved_[keep]);
    saved_.resize(keep);
    ApplyClip();
  }

  // ---- objects

  // Index 0 is the metafile itself; the others must lie below the header's
  // handle count. The table grows as objects arrive.
  std::size_t CheckIndex(std::uint32_t index) const {
    const std::size_t limit = std::min<std::size_t>(picture_.Emf().handles, MaxObjects);
    if (index == 0 || index >= limit) Invalid();
    return index;
  }

  void Store(std::uint32_t index, GdiObject object) {
    const std::size_t i = CheckIndex(index);
    if (objects_.size() <= i) objects_.resize(i + 1);
    objects_[i] = std::move(object);
  }

  void CreatePen(const Record& r) {
    r.Need(28);
    LogPen pen;
    pen.style = r.U32(12);
    pen.width = r.I32(16);
    pen.cosmetic = false;
    pen.color = r.ColorAt(24);
    Store(r.U32(8), pen);
  }

  void ExtCreatePen(const Record& r) {
    r.Need(52);
    LogPen pen;
    pen.style = r.U32(28);
    pen.cosmetic = (pen.style & PsTypeMask) != PsGeometric;
    pen.width = static_cast<int>(std::min<std::uint32_t>(r.U32(32), INT32_MAX));
    if (r.U32(36) == BsNull) pen.style = PsNull;
    pen.color = r.ColorAt(40);
    Store(r.U32(8), pen);
  }

  void CreateBrush(const Record& r) {
    r.Need(24);
    const std::uint32_t style = r.U32(12);
    // Hatches are not drawn; a hatched shape keeps its outline.
    Store(r.U32(8), LogBrush{style != BsSolid, r.ColorAt(16)});
  }

  void CreateFont(const Record& r) {
    if (r.Size() < FontRecordLogFont) Invalid();
    LogFont font;
    font.height = r.I32(12);
    font.escapement = r.I32(20);
    font.weight = r.I32(28);
    font.italic = r.U8(32) != 0;
    font.underline = r.U8(33) != 0;
    font.strikeOut = r.U8(34) != 0;
    font.charset = r.U8(35);
    font.name = FaceName(r.Bytes(40, FaceNameChars * 2));
    // The panose and design-vector forms carry more names after the LOGFONTW;
    // the face name is all that picks the font.
    Store(r.U32(8), font);
  }

  void SelectObject(std::uint32_t index) {
    if (index & StockObject) {
      switch (index) {
        case WhiteBrush:
          state_.brush = StockBrush(255);
          break;
        case LtGrayBrush:
          state_.brush = StockBrush(192);
          break;
        case GrayBrush:
          state_.brush = StockBrush(128);
          break;
        case DkGrayBrush:
          state_.brush = StockBrush(64);
          break;
        case BlackBrush:
          state_.brush = StockBrush(0);
          break;
        case NullBrush:
          state_.brush = StockBrush(255, true);
          break;
        case DcBrush:
          state_.brush = StockBrush(255);
          break;
        case WhitePen:
          state_.pen = StockPen(White, false);
          break;
        case BlackPen:
        case DcPen:
          state_.pen = StockPen(Black, false);
          break;
        case NullPen:
          state_.pen = StockPen(Black, true);
          break;
        case OemFixedFont:
        case AnsiFixedFont:
        case SystemFixedFont:
          state_.font = StockFont(true);
          break;
        case AnsiVarFont:
        case SystemFont:
        case DeviceDefaultFont:
        case DefaultGuiFont:
          state_.font = StockFont(false);
          break;
        default:
          break;
      }
      return;
    }
    const std::size_t i = CheckIndex(index);
    if (i >= objects_.size()) return;  // never created: nothing to select
    const GdiObject& object = objects_[i];
    if (const auto* pen = std::get_if<LogPen>(&object)) state_.pen = *pen;
    if (const auto* brush = std::get_if<LogBrush>(&object)) state_.brush = *brush;
    if (const auto* font = std::get_if<LogFont>(&object)) state_.font = *font;
  }

  void DeleteObject(std::uint32_t index) {
    if (index & StockObject) return;
    const std::size_t i = CheckIndex(index);
    if (i < objects_.size()) objects_[i] = std::monostate{};
  }

  // ---- lines and shapes

  // The count at 24 and the points at 28 of the single-list records.
  static std::vector<PointD> PointList(const Record& r, bool small) {
    return r.Points(28, r.U32(24), small);
  }

  // POLYPOLYLINE and POLYPOLYGON: polygon count at 24, total points at 28, the
  // counts from 32, then the points.
  static std::vector<std::vector<PointD>> PolyPointLists(const Record& r, bool small) {
    const std::uint32_t polygons = r.U32(24);
    const std::uint32_t total = r.U32(28);
    const auto counts = r.Bytes(32, polygons, 4);
    const std::vector<PointD> points = r.Points(32 + std::uint64_t{polygons} * 4, total, small);
    std::vector<std::vector<PointD>> out;
    std::uint64_t at = 0;
    for (std::size_t i = 0; i < polygons; ++i) {
      const std::uint32_t count = ReadU32(counts, 4 * i);
      if (count > total - at) Invalid();
      out.emplace_back(points.begin() + at, points.begin() + at + count);
      at += count;
    }
    return out;
  }

  void PolylineTo(const std::vector<PointD>& points) {
    if (points.empty()) return;
    ExtendFigure(MapAll(points));
    state_.position = points.back();
  }

  void PolyBezier(const std::vector<PointD>& points) {
    if (points.empty()) return;
    std::vector<Point> line{Map(points[0])};
    const auto curve = FlattenBeziers(points[0], std::span(points).subspan(1));
    line.insert(line.end(), curve.begin(), curve.end());
    OpenLines(std::move(line));
  }

  void PolyBezierTo(const std::vector<PointD>& points) {
    const std::size_t used = points.size() / 3 * 3;
    if (used == 0) return;
    ExtendFigure(FlattenBeziers(state_.position, std::span(points).first(used)));
    state_.position = points[used - 1];
  }

  void DrawRectangle(const Rect& box) {
    if (!ToTarget().KeepsAxes() || inPath_) {
      ClosedShapes({MapAll(std::vector<PointD>{{double(box.left), double(box.top)},
                                               {double(box.right), double(box.top)},
                                               {double(box.right), double(box.bottom)},
                                               {double(box.left), double(box.bottom)}})});
      return;
    }
    SelectPenAndBrush();
    target_.Rectangle(MapRect(box));
  }

  void DrawEllipse(const Rect& box) {
    if (!ToTarget().KeepsAxes() || inPath_) {
      ClosedShapes({EllipsePoints(box, 0, 2 * std::numbers::pi)});
      return;
    }
    SelectPenAndBrush();
    target_.Ellipse(MapRect(box));
  }

  // Straight edges joined by quarter ellipses of the corner's width and height.
  void DrawRoundRect(const Rect& box, PointD corner) {
    const double rx = std::min(std::abs(corner.x), std::abs(double(box.right) - box.left)) / 2;
    const double ry = std::min(std::abs(corner.y), std::abs(double(box.bottom) - box.top)) / 2;
    const double l = std::min(box.left, box.right), r = std::max(box.left, box.right);
    const double t = std::min(box.top, box.bottom), b = std::max(box.top, box.bottom);
    const Affine m = ToTarget();
    std::vector<Point> outline;
    const double pi = std::numbers::pi;
    // Corner centres, anticlockwise from the top right.
    const PointD centres[4] = {
        {r - rx, t + ry}, {l + rx, t + ry}, {l + rx, b - ry}, {r - rx, b - ry}};
    constexpr int Steps = 8;
    for (int c = 0; c < 4; ++c) {
      for (int k = 0; k <= Steps; ++k) {
        const double a = pi / 2 * c + pi / 2 * k / Steps;
        outline.push_back(
            ToPoint(m.Apply({centres[c].x + rx * std::cos(a), centres[c].y - ry * std::sin(a)})));
      }
    }
    ClosedShapes({std::move(outline)});
  }

  // ARC, CHORD and PIE: the box, then the points whose rays from the centre
  // start and end the arc.
  void DrawArc(const Record& r) {
    const Rect box = r.RectAt(8);
    const PointD start = r.PointAt(24);
    const PointD end = r.PointAt(32);
    const double cx = (double(box.left) + box.right) / 2;
    const double cy = (double(box.top) + box.bottom) / 2;
    const double a0 = std::atan2(cy - start.y, start.x - cx);
    double a1 = std::atan2(cy - end.y, end.x - cx);
    const bool clockwise = state_.arcDirection == ArcClockwise;
    if (clockwise) {
      while (a1 >= a0) a1 -= 2 * std::numbers::pi;
    } else {
      while (a1 <= a0) a1 += 2 * std::numbers::pi;
    }
    std::vector<Point> points = EllipsePoints(box, a0, a1);
    if (r.Type() == EmrArc) {
      OpenLines(std::move(points));
      return;
    }
    if (r.Type() == EmrPie) points.push_back(Map({cx, cy}));
    ClosedShapes({std::move(points)});
  }

  // ---- paths

  void DrawPath(std::uint32_t type) {
    inPath_ = false;
    std::vector<Figure> figures;
    std::swap(figures, path_);
    std::erase_if(figures, [](const Figure& f) { return f.points.empty(); });
    if (figures.empty()) return;
    SelectPenAndBrush();
    if (type == EmrStrokePath) {
      for (Figure& f : figures) {
        if (f.closed) f.points.push_back(f.points.front());
        target_.Polyline(f.points);
      }
      return;
    }
    if (type == EmrFillPath) target_.pen.Style = PenStyle::Clear;
    std::vector<std::vector<Point>> polygons;
    for (Figure& f : figures) polygons.push_back(std::move(f.points));
    target_.PolyPolygon(polygons, TargetFillMode());
  }

  void SelectClipPath(std::uint32_t mode) {
    inPath_ = false;
    std::vector<Figure> figures;
    std::swap(figures, path_);
    Rect bounds{MaxCoordinate, MaxCoordinate, -MaxCoordinate, -MaxCoordinate};
    bool any = false;
    for (const Figure& f : figures) {
      any = any || !f.points.empty();
      for (const Point& p : f.points) {
        bounds.left = std::min(bounds.left, p.x), bounds.right = std::max(bounds.right, p.x);
        bounds.top = std::min(bounds.top, p.y), bounds.bottom = std::max(bounds.bottom, p.y);
      }
    }
    if (any) CombineClip(ClipRegion::FromRect(bounds), mode);
  }

  // ---- clipping

  // The whole plane a clip can reach, for the operations on "no limit".
  static ClipRegion Everything() {
    return ClipRegion::FromRect({-MaxCoordinate, -MaxCoordinate, MaxCoordinate, MaxCoordinate});
  }

  void CombineClip(const ClipRegion& region, std::uint32_t mode) {
    std::optional<ClipRegion>& clip = state_.clip;
    const ClipRegion current = clip ? *clip : Everything();
    switch (mode) {
      case RgnCopy:
        clip = region;
        break;
      case RgnAnd:
        clip = current.Combine(region, ClipRegion::Op::And);
        break;
      case RgnOr:
        if (clip) clip = current.Combine(region, ClipRegion::Op::Or);
        break;
      case RgnXor:
        clip = current.Combine(region, ClipRegion::Op::Xor);
        break;
      case RgnDiff:
        clip = current.Combine(region, ClipRegion::Op::Diff);
        break;
      default:
        Invalid();
    }
    ApplyClip();
  }

  // Region data: a 32-byte header (size, type, count, size of the rectangles,
  // bounds), then the rectangles in reference-device pixels.
  void ExtSelectClipRgn(const Record& r) {
    const std::uint32_t dataSize = r.U32(8);
    const std::uint32_t mode = r.U32(12);
    if (dataSize == 0) {
      if (mode != RgnCopy) Invalid();
      state_.clip.reset();
      ApplyClip();
      return;
    }
    RecordReader data(r.Bytes(16, dataSize));
    data.Need(RegionHeaderSize);
    const std::uint32_t count = data.At(8).U32();
    if (count > (data.Size() - RegionHeaderSize) / 16) Invalid();
    data = data.At(RegionHeaderSize);
    std::vector<Rect> rects;
    rects.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const int left = data.I32(), top = data.I32(), right = data.I32();
      rects.push_back(MapDeviceRect({left, top, right, data.I32()}));
    }
    CombineClip(ClipRegion::FromRects(rects), mode);
  }

  void OffsetClip(PointD offset) {
    if (!state_.clip) return;
    const Affine m = ToTarget();
    const PointD d = m.ApplyLinear(offset);
    state_.clip->Offset(ToPixel(d.x), ToPixel(d.y), MaxCoordinate);
    ApplyClip();
  }

  // The meta region becomes what the clip allows now, and the clip is reset.
  void SetMetaRegion() {
    if (state_.clip) {
      state_.metaRegion = state_.metaRegion
                              ? state_.metaRegion->Combine(*state_.clip, ClipRegion::Op::And)
                              : *state_.clip;
    }
    state_.clip.reset();
    ApplyClip();
  }

  void ApplyClip() {
    const auto& clip = state_.clip;
    const auto& meta = state_.metaRegion;
    std::vector<Rect> rects;
    if (clip || meta) {
      const ClipRegion effective = clip && meta ? clip->Combine(*meta, ClipRegion::Op::And)
                                   : clip       ? *clip
                                                : *meta;
      rects = effective.Rects();
      // An empty list lifts the limit; nothing at all is one empty rectangle.
      if (rects.empty()) rects.push_back({0, 0, 0, 0});
    }
    // Writers often select the same clip twice (copy, then intersect): the
    // canvas hears of changes only.
    if (rects == appliedClip_ && clipSet_ == !rects.empty()) return;
    if (!rects.empty() || clipSet_) target_.SetClip(rects);
    clipSet_ = !rects.empty();
    appliedClip_ = std::move(rects);
  }

  // ---- text

  // EXTTEXTOUTW and EXTTEXTOUTA: bounds at 8, graphics mode at 24, scales at
  // 28, then the text: reference point 36, count 44, string offset 48, options
  // 52, rectangle 56 (absent with ETO_NO_RECT), spacing offset 72.
  void ExtTextOut(const Record& r, bool wide) {
    const PointD reference = r.PointAt(36);
    const std::uint32_t count = r.U32(44);
    const std::uint32_t stringOffset = r.U32(48);
    const std::uint32_t options = r.U32(52);
    const bool hasRect = (options & EtoNoRect) == 0;
    const Rect rect = hasRect ? r.RectAt(56) : Rect{};
    const std::uint32_t dxOffset = r.U32(hasRect ? 72 : 56);
    const auto chars = r.Bytes(stringOffset, count, wide ? 2 : 1);
    const std::uint64_t dxPerChar = (options & EtoPdy) ? 2 : 1;
    const auto dx =
        dxOffset == 0 ? std::span<const std::uint8_t>() : r.Bytes(dxOffset, count, 4 * dxPerChar);

    // Code points, and for each the logical advance of its code units.
    std::u32string text;
    std::vector<double> logicalAdvances;
    for (std::size_t i = 0; i < count; ++i) {
      char32_t c = wide ? ReadU16(chars, 2 * i) : chars[i];
      double advance = dx.empty() ? 0 : ReadI32(dx, 4 * dxPerChar * i);
      if (wide && c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
        const char32_t low = ReadU16(chars, 2 * (i + 1));
        if (low >= 0xDC00 && low <= 0xDFFF) {
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          ++i;
          if (!dx.empty()) advance += ReadI32(dx, 4 * dxPerChar * i);
        }
      }
      if (c >= 0xD800 && c <= 0xDFFF) c = ReplacementCharacter;
      text.push_back(c);
      logicalAdvances.push_back(advance);
    }

    const Affine m = ToTarget();
    const bool updateCp = (state_.textAlign & TaUpdateCp) != 0;
    TextRecord record;
    for (const char32_t c : text) AppendUtf8(record.text, c);
    record.reference = Map(updateCp ? state_.position : reference);
    record.align = state_.textAlign;
    record.escapement = state_.font.escapement % 3600;
    if (!dx.empty()) record.spacing = std::move(logicalAdvances);
    record.spacingScale = m.XScale();
    if (hasRect && (options & EtoClipped)) record.clipRect = MapRect(rect);
    if (hasRect && (options & EtoOpaque) && !MapRect(rect).IsEmpty()) {
      record.opaqueRect = MapRect(rect);
    }
    record.opaqueBackground = state_.bkMode == BkOpaque;
    record.backgroundColor = state_.bkColor;
    record.rounding = TextRounding::HalfUpWholeHalfWidth;

    target_.font = TargetFont();
    PlacedText placed = PlaceText(record, target_.font);
    state_.position.x += placed.positionAdvance;
    TextRun& run = placed.run;
    // Glyph indices name shapes of one particular font file, not characters.
    if (options & EtoGlyphIndex) {
      run.text.clear();
      run.advances.clear();
    }
    if (run.text.empty() && !run.opaque) return;
    target_.DrawText(run);
  }

  // ---- bitmaps

  // The bitmap info at infoOffset (infoSize bytes) and the bits at bitsOffset
  // (bitsSize bytes), cut to the source rectangle. ySrc counts from the top of
  // the picture the bits show; for the DIB records of a bottom-up bitmap it
  // counts from the bottom, as they address rows.
  Image SourceImage(const Record& r, std::uint32_t infoOffset, std::uint32_t infoSize,
                    std::uint32_t bitsOffset, std::uint32_t bitsSize, std::uint32_t usage,
                    Rect source, bool rowsFromBottom) {
    DibColors colors = DibColors::NoTable;
    if (usage == DibRgbColors) colors = DibColors::Rgb;
    if (usage == DibPalColors) colors = DibColors::PaletteIndices;
    DecodedDib dib =
        DecodeDib(r.Bytes(infoOffset, infoSize), r.Bytes(bitsOffset, bitsSize), colors);
    Image& image = dib.image;
    if (image.IsEmpty()) return image;
    if (rowsFromBottom && dib.bottomUp) {
      const std::int64_t height = std::int64_t{source.bottom} - source.top;
      const std::int64_t top = image.Height() - std::int64_t{source.bottom};
      source.top = int(std::clamp<std::int64_t>(top, INT32_MIN, INT32_MAX));
      source.bottom = int(std::clamp<std::int64_t>(top + height, INT32_MIN, INT32_MAX));
    }
    const Rect whole{0, 0, image.Width(), image.Height()};
    if (source == whole) return image;
    const Rect cut{std::clamp(source.left, 0, whole.right), std::clamp(source.top, 0, whole.bottom),
                   std::clamp(source.right, 0, whole.right),
                   std::clamp(source.bottom, 0, whole.bottom)};
    if (cut.IsEmpty()) return {};
    Image part(cut.Width(), cut.Height());
    for (int y = 0; y < cut.Height(); ++y) {
      std::copy_n(image.Row(cut.top + y) + cut.left, cut.Width(), part.Row(y));
    }
    return part;
  }

  // The logical rectangle at (x, y) of size (cx, cy), in target pixels.
  Rect DestRect(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy) const {
    const auto corner = [](std::int64_t a, std::int64_t b) {
      return int(std::clamp<std::int64_t>(a + b, INT32_MIN, INT32_MAX));
    };
    return MapRect({x, y, corner(x, cx), corner(y, cy)});
  }

  // Whether a ternary raster operation reads the source or the pattern.
  static bool UsesSource(std::uint32_t rop) {
    const std::uint32_t code = (rop >> 16) & 0xFF;
    return (((code >> 2) ^ code) & 0x33) != 0;
  }

  // Fills dest as an operation that ignores the source does: with the brush,
  // black or white. Others (inverting the destination) are not drawn.
  void FillForRop(const Rect& dest, std::uint32_t rop) {
    const std::uint32_t code = (rop >> 16) & 0xFF;
    Brush fill{Black, BrushStyle::Solid};
    if (code == (PatCopy >> 16)) {
      if (state_.brush.null) return;
      fill.color = state_.brush.color;
    } else if (code == (Whiteness >> 16)) {
      fill.color = White;
    } else if (code != (Blackness >> 16)) {
      return;
    }
    target_.brush = fill;
    target_.FillRect(dest);
  }

  // The halves of masked drawing combine with what is already there, which a
  // canvas cannot read back: the mask is left out and the image drawn as it is.
  static bool DrawsSourceOver(std::uint32_t rop) {
    return rop != SrcAnd && rop != SrcInvert && rop != SrcErase && rop != NotSrcErase;
  }

  void DrawBitmap(const Rect& dest, Image image) {
    if (image.IsEmpty() || dest.IsEmpty()) return;
    target_.DrawImage(dest, image);
  }

  // BITBLT and STRETCHBLT: bounds 8, dest x, y, cx, cy at 24, rop 40, source
  // x, y at 44, source transform 52, background 76, usage 80, info offset and
  // size 84, bits offset and size 92; STRETCHBLT adds the source size at 100.
  void BitBlt(const Record& r) {
    r.Need(100);
    const Rect dest = DestRect(r.I32(24), r.I32(28), r.I32(32), r.I32(36));
    const std::uint32_t rop = r.U32(40);
    const std::uint32_t infoSize = r.U32(88);
    if (infoSize == 0 || !UsesSource(rop)) {
      FillForRop(dest, rop);
      return;
    }
    if (!DrawsSourceOver(rop)) return;
    const std::int32_t xSrc = r.I32(44), ySrc = r.I32(48);
    std::int32_t cxSrc = r.I32(32), cySrc = r.I32(36);
    if (r.Type() == EmrStretchBlt) cxSrc = r.I32(100), cySrc = r.I32(104);
    const Rect source = SourceRect(xSrc, ySrc, cxSrc, cySrc);
    DrawBitmap(dest,
               SourceImage(r, r.U32(84), infoSize, r.U32(92), r.U32(96), r.U32(80), source, false));
  }

  static Rect SourceRect(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy) {
    const auto end = [](std::int64_t a, std::int64_t b) {
      return int(std::clamp<std::int64_t>(a + std::abs(b), INT32_MIN, INT32_MAX));
    };
    return {x, y, end(x, cx), end(y, cy)};
  }

  // STRETCHDIBITS: bounds 8, dest x, y 24, source x, y, cx, cy 32, info offset
  // and size 48, bits offset and size 56, usage 64, rop 68, dest cx, cy 72.
  void StretchDiBits(const Record& r) {
    r.Need(80);
    const Rect dest = DestRect(r.I32(24), r.I32(28), r.I32(72), r.I32(76));
    const std::uint32_t rop = r.U32(68);
    const std::uint32_t infoSize = r.U32(52);
    if (infoSize == 0 || !UsesSource(rop)) {
      FillForRop(dest, rop);
      return;
    }
    if (!DrawsSourceOver(rop)) return;
    const Rect source = SourceRect(r.I32(32), r.I32(36), r.I32(40), r.I32(44));
    DrawBitmap(dest,
               SourceImage(r, r.U32(48), infoSize, r.U32(56), r.U32(60), r.U32(64), source, true));
  }

  // SETDIBITSTODEVICE: bounds 8, dest x, y 24, source x, y, cx, cy 32, info
  // offset and size 48, bits offset and size 56, usage 64, first scan line 68
  // and scan line count 72. Drawn at the source's size in logical units.
  void SetDiBitsToDevice(const Record& r) {
    r.Need(76);
    const std::int32_t cx = r.I32(40), cy = r.I32(44);
    const Rect dest = DestRect(r.I32(24), r.I32(28), cx, cy);
    const std::uint32_t infoSize = r.U32(52);
    if (infoSize == 0) return;
    const Rect source = SourceRect(r.I32(32), r.I32(36), cx, cy);
    DrawBitmap(dest,
               SourceImage(r, r.U32(48), infoSize, r.U32(56), r.U32(60), r.U32(64), source, true));
  }

  const Metafile& picture_;
  Canvas& target_;
  Size devicePixels_;
  Size deviceMillimeters_;
  Affine deviceToTarget_;
  DcState state_;
  std::vector<DcState> saved_;
  std::vector<GdiObject> objects_;
  std::vector<Figure> path_;
  bool inPath_ = false;
  bool figureOpen_ = false;
  bool clipSet_ = false;  // the canvas holds a clip of ours
  std::vector<Rect> appliedClip_;
  Font savedFont_;
  Pen savedPen_;
  Brush savedBrush_;
  Point savedPosition_;
};

}  // namespace

void PlayEmf(const Metafile& picture, Canvas& target, const Rect& dest) {
  if (!picture.Enhanced()) Invalid();
  Player player(picture, target, dest);
  player.Play();
}

}  // namespace kelvane
