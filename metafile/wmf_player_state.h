// SPDX-License-Identifier: MIT
#pragma once

// The Windows-metafile player's state and record reads, shared by the files
// that play each family of records: wmf_player.cpp reads and routes the
// records, wmf_player_mapping.cpp the device context and its mapping, _objects
// the pens, brushes, fonts and regions, _shapes lines and shapes, _regions the
// clip, _text text, _bitmaps bitmaps. Not for use outside the player.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/canvas.h"
#include "metafile/metafile.h"
#include "metafile/record_reader.h"
#include "metafile/wmf_records.h"

namespace kelvane::wmf_play {

using namespace wmf;

// Device coordinates are held well inside int, so that sums and differences of
// two of them never overflow.
constexpr double DeviceLimit = 1 << 28;
// Stands for "no clip" when a clip is first cut by an excluded rectangle.
constexpr int Everywhere = 1 << 26;
// A clip is kept as disjoint rectangles; exclusions that would split it into
// more are not applied (the picture is then clipped less, never wrongly more).
constexpr std::size_t MaxClipRects = 1024;
constexpr std::size_t MaxSavedStates = 1024;

// The parameter words of one record, read by word index; every read is
// checked against its size.
class Params {
 public:
  explicit Params(std::span<const std::uint8_t> bytes) : reader_(bytes) {}

  std::size_t Words() const { return reader_.Size() / 2; }
  std::size_t ByteCount() const { return reader_.Size(); }
  std::int16_t I16(std::size_t word) const { return reader_.At(word * 2).I16(); }
  std::uint16_t U16(std::size_t word) const { return reader_.At(word * 2).U16(); }
  std::uint32_t U32(std::size_t word) const { return reader_.At(word * 2).U32(); }
  Color ColorRef(std::size_t word) const { return FromColorRef(U32(word)); }
  std::span<const std::uint8_t> Bytes(std::size_t offset, std::size_t count) const {
    return reader_.At(offset).Bytes(count);
  }
  std::span<const std::uint8_t> From(std::size_t offset) const { return reader_.At(offset).Rest(); }

 private:
  RecordReader reader_;
};

struct LogPen {
  std::uint16_t style = PsSolid;
  int width = 0;  // logical units
  Color color = Black;
};

struct LogBrush {
  BrushStyle style = BrushStyle::Solid;
  Color color = White;
};

struct LogFont {
  int height = 0;  // logical units; negative: character height
  int escapement = 0;
  unsigned style = 0;
  int charset = DefaultCharset;
  std::string face = "Arial";
};

struct GdiObject {
  enum class Kind { Pen, Brush, Font, Region, Palette } kind = Kind::Pen;
  LogPen pen;
  LogBrush brush;
  LogFont font;
  Rect region;  // logical bounding box of a region
};

// The playback device context: what SAVEDC saves and RESTOREDC brings back.
struct DcState {
  std::uint16_t mapMode = MmAnisotropic;
  Point windowOrg;
  Size windowExt;
  Point viewportOrg;
  Size viewportExt;
  LogPen pen;
  LogBrush brush;
  LogFont font;
  Color textColor = Black;
  Color bkColor = White;
  std::uint16_t bkMode = Opaque;
  std::uint16_t textAlign = 0;
  FillMode fillMode = FillMode::Alternate;
  Point position;  // logical
  bool clipped = false;
  std::vector<Rect> clip;  // device pixels
};

inline Rect Normalized(int x0, int y0, int x1, int y1) {
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

inline int ToDevice(double value) {
  return static_cast<int>(std::lround(std::clamp(value, -DeviceLimit, DeviceLimit)));
}

class WmfPlayer {
 public:
  WmfPlayer(const Metafile& picture, Canvas& target, const Rect& dest);
  void Play();

  // Whether the picture set a clip on the canvas.
  bool ClipTouched() const { return clipTouched_; }

 private:
  // Routes one record to the member that plays it.
  void Dispatch(std::uint16_t function, std::size_t recordWords, const Params& p);

  // ---- state and mapping (wmf_player_mapping.cpp)
  void SetDcAttribute(std::uint16_t function, const Params& p);
  void SetWindowOrgRecord(const Params& p);
  void SetWindowExtRecord(const Params& p);
  void SetViewportOrgRecord(const Params& p);
  void SetViewportExtRecord(const Params& p);
  void OffsetWindowOrgRecord(const Params& p);
  void OffsetViewportOrgRecord(const Params& p);
  void ScaleExtentRecord(std::uint16_t function, const Params& p);
  void SetMapModeRecord(const Params& p);
  void SaveDcRecord();
  void RestoreDcRecord(const Params& p);
  void MoveToRecord(const Params& p);
  void Scales(double& sx, double& sy) const;
  double MapX(double x) const;
  double MapY(double y) const;
  Point Map(int x, int y) const;
  Rect MapRect(int left, int top, int right, int bottom) const;
  double ScaleX() const;
  double ScaleY() const;

  // ---- objects (wmf_player_objects.cpp)
  void CreatePenIndirectRecord(const Params& p);
  void CreateBrushIndirectRecord(const Params& p);
  void CreatePatternBrushRecord();
  void CreateFontIndirectRecord(const Params& p);
  void CreatePaletteRecord();
  void CreateRegionRecord(const Params& p);
  void SelectObjectRecord(const Params& p);
  void DeleteObjectRecord(const Params& p);
  Pen DevicePen() const;
  Font DeviceFont() const;
  void SelectObjects();
  GdiObject& NewObject(GdiObject::Kind kind);
  GdiObject& ObjectAt(std::uint16_t index);

  // ---- lines and shapes (wmf_player_shapes.cpp)
  void LineToRecord(const Params& p);
  void PolylineRecord(const Params& p);
  void PolygonRecord(const Params& p);
  void RectangleRecord(const Params& p);
  void EllipseRecord(const Params& p);
  void PolyPolygonRecord(const Params& p);
  std::vector<Point> Points(const Params& p) const;
  void RoundRectRecord(const Params& p);

  // ---- clip regions (wmf_player_regions.cpp)
  void SelectClipRegionRecord(const Params& p);
  void IntersectClipRectRecord(const Params& p);
  void ExcludeClipRectRecord(const Params& p);
  void ApplyClip();
  void IntersectClip(const Rect& r);
  void ExcludeClip(const Rect& r);

  // ---- text (wmf_player_text.cpp)
  void Text(int x, int y, std::span<const std::uint8_t> ansi, std::uint16_t options,
            const Rect& logicalRect, const std::vector<int>* dx);
  void ExtTextOutRecord(const Params& p);
  void TextOutRecord(const Params& p);

  // ---- bitmaps (wmf_player_bitmaps.cpp)
  void PatBltRecord(const Params& p);
  void StretchDibRecord(const Params& p);
  void DibBlitRecord(std::uint16_t function, std::size_t recordWords, const Params& p);
  void FillDevice(const Rect& r, Color color);
  bool PatternOnly(std::uint32_t rop, const Rect& r);
  void Bitmap(std::uint32_t rop, std::span<const std::uint8_t> dib, bool paletteIndices,
              int srcX, int srcY, int srcW, int srcH, int x, int y, int w, int h);

  // ---- the playback state
  const std::vector<std::uint8_t>& bytes_;
  Canvas& target_;
  Rect dest_;
  Rect bbox_;
  int pixelsPerInch_ = 96;
  DcState state_;
  std::vector<DcState> saved_;
  std::vector<std::optional<GdiObject>> objects_;
  bool clipTouched_ = false;
};

}  // namespace kelvane::wmf_play
