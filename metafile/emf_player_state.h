// SPDX-License-Identifier: MIT
#pragma once

// The enhanced-metafile player's state and records, shared by the files that
// play each family of records: emf_player.cpp reads and routes the records,
// emf_player_mapping.cpp the device context and its mapping, _objects the
// pens, brushes and fonts, _shapes lines and shapes, _paths paths and clipping,
// _text text, _bitmaps bitmaps. Not for use outside the player.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/image.h"
#include "metafile/emf_player_region.h"
#include "metafile/emf_records.h"
#include "metafile/metafile.h"
#include "metafile/record_reader.h"
#include "metafile/text_placement.h"

namespace kelvane::emf_play {

using namespace emf;

// Target coordinates are held within ±MaxCoordinate, so that widths and
// differences computed by any canvas still fit an int.
constexpr int MaxCoordinate = 1 << 28;
constexpr std::size_t MaxSaveDepth = 256;
// Objects live at 1 … nHandles − 1; nHandles is 16 bits, so is the table.
constexpr std::size_t MaxObjects = 65536;
// Points of one flattened curve piece (a Bézier segment, a quarter ellipse).
constexpr int MaxCurveSteps = 64;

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
inline Affine Then(const Affine& a, const Affine& b) {
  return {a.m11 * b.m11 + a.m12 * b.m21,      a.m11 * b.m12 + a.m12 * b.m22,
          a.m21 * b.m11 + a.m22 * b.m21,      a.m21 * b.m12 + a.m22 * b.m22,
          a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

inline int ToPixel(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(
      std::clamp(std::floor(v + 0.5), double{-MaxCoordinate}, double{MaxCoordinate}));
}

inline Point ToPoint(PointD p) { return {ToPixel(p.x), ToPixel(p.y)}; }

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
LogFont StockFont(bool fixed);

class Player {
 public:
  Player(const Metafile& picture, Canvas& target, const Rect& dest);
  ~Player();
  void Play();

 private:
  // Routes one record to the member that plays it.
  void Dispatch(const Record& r);

  // ---- state and mapping (emf_player_mapping.cpp)
  void SetMapMode(const Record& r);
  void SetWindowExt(const Record& r);
  void SetViewportExt(const Record& r);
  void SetWindowOrg(const Record& r);
  void SetViewportOrg(const Record& r);
  void ScaleWindowExt(const Record& r);
  void ScaleViewportExt(const Record& r);
  void SetWorldTransform(const Record& r);
  void RestoreDc(const Record& r);
  void SetDcAttribute(const Record& r);
  static Affine FrameMapping(const EmfHeader& h, const Rect& dest);
  Affine PageToDevice() const;
  Affine ToTarget() const;
  Point Map(PointD p) const;
  std::vector<Point> MapAll(std::span<const PointD> points) const;
  Rect MapRect(const Rect& r) const;
  // The same with the logical-to-target transform already in hand.
  static Rect MapRect(const Affine& toTarget, const Rect& r);
  Rect MapDeviceRect(const Rect& r) const;
  void SetMapMode(std::uint32_t mode);
  void SetExtent(PointD& extent, const Record& r);
  void ScaleExtent(PointD& extent, const Record& r);
  void FixIsotropic();
  void SetWorld(const Affine& m);
  void ModifyWorld(const Record& r);
  void SaveDc();
  void RestoreDc(std::int32_t relative);

  // ---- objects (emf_player_objects.cpp)
  void CreatePatternBrush(const Record& r);
  void CreatePalette(const Record& r);
  void SelectObject(const Record& r);
  void DeleteObject(const Record& r);
  Pen TargetPen() const;
  Brush TargetBrush() const;
  Font TargetFont() const;
  Font TargetFont(const Affine& toTarget) const;
  // The selected font's height in target pixels before rounding to whole ones.
  double TargetFontHeight(const Affine& toTarget) const;
  void SelectPenAndBrush();
  FillMode TargetFillMode() const;
  std::size_t CheckIndex(std::uint32_t index) const;
  void Store(std::uint32_t index, GdiObject object);
  void CreatePen(const Record& r);
  void ExtCreatePen(const Record& r);
  void CreateBrush(const Record& r);
  void CreateFont(const Record& r);
  void SelectObject(std::uint32_t index);
  void DeleteObject(std::uint32_t index);

  // ---- lines and shapes (emf_player_shapes.cpp)
  void MoveTo(const Record& r);
  void LineTo(const Record& r);
  void Polyline(const Record& r);
  void PolylineTo(const Record& r);
  void Polygon(const Record& r);
  void PolyPolyline(const Record& r);
  void PolyPolygon(const Record& r);
  void PolyBezier(const Record& r);
  void PolyBezierTo(const Record& r);
  void DrawRectangle(const Record& r);
  void DrawRoundRect(const Record& r);
  void DrawEllipse(const Record& r);
  void SetPixel(const Record& r);
  void OpenLines(std::vector<Point> points);
  void ClosedShapes(std::vector<std::vector<Point>> polygons);
  void ExtendFigure(std::vector<Point> points);
  std::vector<Point> FlattenBeziers(PointD start, std::span<const PointD> controls) const;
  std::vector<Point> EllipsePoints(const Rect& box, double from, double to) const;
  void PolylineTo(const std::vector<PointD>& points);
  void PolyBezier(const std::vector<PointD>& points);
  void PolyBezierTo(const std::vector<PointD>& points);
  void DrawRectangle(const Rect& box);
  void DrawEllipse(const Rect& box);
  void DrawRoundRect(const Rect& box, PointD corner);
  void DrawArc(const Record& r);

  // ---- paths and clipping (emf_player_paths.cpp)
  void BeginPath();
  void EndPath();
  void AbortPath();
  void CloseFigure();
  void DrawPath(const Record& r);
  void SelectClipPath(const Record& r);
  void IntersectClipRect(const Record& r);
  void ExcludeClipRect(const Record& r);
  void OffsetClip(const Record& r);
  void DrawPath(std::uint32_t type);
  void SelectClipPath(std::uint32_t mode);
  void CombineClip(const ClipRegion& region, std::uint32_t mode);
  void ExtSelectClipRgn(const Record& r);
  void OffsetClip(PointD offset);
  void SetMetaRegion();
  void ApplyClip();

  // ---- text (emf_player_text.cpp)
  void ExtTextOut(const Record& r);

  // ---- bitmaps (emf_player_bitmaps.cpp)
  Image SourceImage(const Record& r, std::uint32_t infoOffset, std::uint32_t infoSize,
                    std::uint32_t bitsOffset, std::uint32_t bitsSize, std::uint32_t usage,
                    Rect source, bool rowsFromBottom);
  Rect DestRect(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy) const;
  void FillForRop(const Rect& dest, std::uint32_t rop);
  void DrawBitmap(const Rect& dest, Image image);
  void BitBlt(const Record& r);
  void StretchDiBits(const Record& r);
  void SetDiBitsToDevice(const Record& r);

  // ---- the playback state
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
  // Scratch of the text records, reused from one to the next.
  TextRecord textRecord_;
  std::vector<double> logicalAdvances_;
  PlacedText placedText_;
};

}  // namespace kelvane::emf_play
