// SPDX-License-Identifier: MIT
#include "metafile/emf_recorder.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/dib.h"
#include "metafile/emf_record_bounds.h"
#include "metafile/emf_records.h"
#include "gfx/font_metrics.h"
#include "text/utf8.h"
#include "text/error.h"

namespace kelvane {

namespace {

using namespace emf;

// The face name, terminating zero included.
constexpr auto LogFontFaceUnits = static_cast<std::size_t>(FaceNameChars);
// A record's size field is 32 bits; no page needs records anywhere near this.
constexpr std::size_t MaxRecordBytes = std::size_t{1} << 30;

[[noreturn]] void TooLarge() { throw Error("The drawing is too large to record in a metafile"); }

// The bytes of the metafile being written, one record at a time.
class RecordBuffer {
 public:
  // Starts a record; End() pads it to 4 bytes and fills in its size.
  void Begin(std::uint32_t type) {
    start_ = bytes_.size();
    U32(type);
    U32(0);
  }
  void End() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    const std::size_t size = bytes_.size() - start_;
    if (size > MaxRecordBytes || bytes_.size() > std::numeric_limits<std::uint32_t>::max()) {
      bytes_.resize(start_);  // the metafile stays whole without this record
      TooLarge();
    }
    Patch32(start_ + 4, static_cast<std::uint32_t>(size));
    ++records_;
  }

  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U16(std::uint16_t v) {
    const std::uint8_t le[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    bytes_.insert(bytes_.end(), le, le + 2);
  }
  void U32(std::uint32_t v) {
    const std::uint8_t le[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                static_cast<std::uint8_t>(v >> 16),
                                static_cast<std::uint8_t>(v >> 24)};
    bytes_.insert(bytes_.end(), le, le + 4);
  }
  void U16s(std::u16string_view values) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + 2 * values.size());
    std::uint8_t* p = bytes_.data() + at;
    for (const char16_t v : values) {
      *p++ = static_cast<std::uint8_t>(v);
      *p++ = static_cast<std::uint8_t>(v >> 8);
    }
  }
  void I32s(std::span<const int> values) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + 4 * values.size());
    std::uint8_t* p = bytes_.data() + at;
    for (const int value : values) {
      const auto v = static_cast<std::uint32_t>(value);
      *p++ = static_cast<std::uint8_t>(v);
      *p++ = static_cast<std::uint8_t>(v >> 8);
      *p++ = static_cast<std::uint8_t>(v >> 16);
      *p++ = static_cast<std::uint8_t>(v >> 24);
    }
  }
  // Room for bytes more to be appended without moving the buffer again; the
  // buffer still grows by doubling, so records appended one by one cost no more
  // than a copy of the whole in all.
  void Reserve(std::size_t bytes) {
    const std::size_t needed = bytes_.size() + bytes;
    if (needed > bytes_.capacity()) bytes_.reserve(std::max(needed, 2 * bytes_.capacity()));
  }
  void I32(int v) { U32(static_cast<std::uint32_t>(v)); }
  void I16(int v) { U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))); }
  void Zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
  void Bytes(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  void RectL(const Rect& r) {
    const std::uint32_t v[4] = {static_cast<std::uint32_t>(r.left), static_cast<std::uint32_t>(r.top),
                                static_cast<std::uint32_t>(r.right),
                                static_cast<std::uint32_t>(r.bottom)};
    std::uint8_t le[16];
    for (int i = 0; i < 16; ++i) le[i] = static_cast<std::uint8_t>(v[i / 4] >> (8 * (i % 4)));
    bytes_.insert(bytes_.end(), le, le + 16);
  }
  void Patch32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }

  // A record with one 32-bit value after its type and size.
  void Simple(std::uint32_t type, std::uint32_t value) {
    Begin(type);
    U32(value);
    End();
  }

  std::uint32_t Records() const { return records_; }
  // The bytes, holding no more memory than they need: a document keeps many.
  std::vector<std::uint8_t> Take() {
    bytes_.shrink_to_fit();
    return std::move(bytes_);
  }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t start_ = 0;
  std::uint32_t records_ = 0;
};

// What a font object holds; the colour and resolution of a Font are not part
// of it.
struct FontKey {
  std::string name;
  unsigned style = 0;
  int charset = 0;
  int height = 0;
  int escapement = 0;
  friend bool operator==(const FontKey&, const FontKey&) = default;
};

// The object of one kind (pen, brush or font) selected into the recording:
// a stock object or one created in a slot of the object table.
struct Selection {
  std::uint32_t handle = 0;
  bool created = false;
};

bool FitsInt16(int v) { return v >= -32768 && v <= 32767; }

bool FitsInt16(std::span<const Point> points) {
  return std::ranges::all_of(points, [](Point p) { return FitsInt16(p.x) && FitsInt16(p.y); });
}

std::uint32_t PenStyleBits(PenStyle style) {
  switch (style) {
    case PenStyle::Solid: return 0;
    case PenStyle::Dash: return 1;
    case PenStyle::Dot: return 2;
    case PenStyle::DashDot: return 3;
    case PenStyle::DashDotDot: return 4;
    case PenStyle::Clear: return 5;
  }
  return 0;
}

// The face name as UTF-16, cut to what LOGFONTW holds without splitting a
// surrogate pair.
std::u16string FaceName(const std::string& name) {
  std::u16string units = ToUtf16(DecodeUtf8(name));
  if (units.size() >= LogFontFaceUnits) {
    units.resize(LogFontFaceUnits - 1);
    if (units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
  }
  return units;
}

}  // namespace

struct EmfRecorder::State {
  RecordBuffer out;
  // A text record's code points, advances and UTF-16 units, kept between
  // records so that a page of text allocates them once.
  std::u32string codePoints;
  std::vector<int> advances;
  std::u16string units;
  std::vector<int> dx;
  std::vector<bool> slotUsed{true};  // slot 0 stands for the metafile itself
  std::uint32_t handles = 1;

  Selection penSelection{BlackPen, false};
  Selection brushSelection{WhiteBrush, false};
  Selection fontSelection{SystemFont, false};
  std::optional<Pen> selectedPen;  // none: the device context's own stock object
  std::optional<Brush> selectedBrush;
  std::optional<FontKey> selectedFont;

  bool textAlignSet = false;
  std::optional<Color> textColor;
  std::optional<std::uint32_t> bkMode;
  std::optional<Color> bkColor;
  std::uint32_t fillMode = FillAlternate;  // the device context starts with it

  std::uint32_t AllocateSlot() {
    const auto free = std::ranges::find(slotUsed, false);
    const std::size_t slot = free - slotUsed.begin();
    if (free == slotUsed.end()) {
      slotUsed.push_back(true);
    } else {
      *free = true;
    }
    handles = std::max<std::uint32_t>(handles, static_cast<std::uint32_t>(slot + 1));
    return static_cast<std::uint32_t>(slot);
  }

  // Selects the object and deletes the one it replaces if that was created.
  void Select(Selection& selection, std::uint32_t handle, bool created) {
    out.Simple(EmrSelectObject, handle);
    if (selection.created) {
      out.Simple(EmrDeleteObject, selection.handle);
      slotUsed[selection.handle] = false;
    }
    selection = {handle, created};
  }

  void UsePen(const Pen& wanted) {
    Pen key = wanted;
    if (key.Style == PenStyle::Clear) key = Pen{Black, 0, PenStyle::Clear};
    if (key.Width < 0) key.Width = 0;
    if (selectedPen == key) return;
    if (key.Style == PenStyle::Clear) {
      Select(penSelection, NullPen, false);
    } else {
      const std::uint32_t slot = AllocateSlot();
      if (key.Width <= 1) {
        out.Begin(EmrCreatePen);
        out.U32(slot);
        out.U32(PenStyleBits(key.Style));
        out.I32(key.Width);  // a point: its x is the width, its y unused
        out.I32(0);
        out.U32(ToColorRef(key.color));
      } else {
        // Round caps and joins, as a wide pen of CreatePen has.
        out.Begin(EmrExtCreatePen);
        out.U32(slot);
        out.Zeros(16);  // no pattern bitmap: offset and size of its header and bits
        out.U32(PsGeometric | PenStyleBits(key.Style));
        out.U32(static_cast<std::uint32_t>(key.Width));
        out.U32(BsSolid);
        out.U32(ToColorRef(key.color));
        out.U32(0);  // hatch
        out.U32(0);  // no style entries
      }
      out.End();
      Select(penSelection, slot, true);
    }
    selectedPen = key;
  }

  void UseBrush(const Brush& wanted) {
    Brush key = wanted;
    if (key.Style == BrushStyle::Clear) key = Brush{Black, BrushStyle::Clear};
    if (selectedBrush == key) return;
    if (key.Style == BrushStyle::Clear) {
      Select(brushSelection, NullBrush, false);
    } else {
      const std::uint32_t slot = AllocateSlot();
      out.Begin(EmrCreateBrushIndirect);
      out.U32(slot);
      out.U32(BsSolid);
      out.U32(ToColorRef(key.color));
      out.U32(0);  // hatch
      out.End();
      Select(brushSelection, slot, true);
    }
    selectedBrush = key;
  }

  void UseFont(const Font& font, int escapement) {
    const FontKey key{font.Name, font.Style, font.Charset, font.Height(), escapement};
    if (selectedFont == key) return;
    const std::uint32_t slot = AllocateSlot();
    out.Begin(EmrExtCreateFontIndirectW);
    out.U32(slot);
    // LOGFONTW.
    out.I32(key.height);
    out.I32(0);  // width: the face's own
    out.I32(escapement);
    out.I32(escapement);  // orientation follows the escapement
    out.I32((key.style & FontBold) ? 700 : 400);
    out.U8((key.style & FontItalic) ? 1 : 0);
    out.U8((key.style & FontUnderline) ? 1 : 0);
    out.U8((key.style & FontStrikeOut) ? 1 : 0);
    out.U8(static_cast<std::uint8_t>(key.charset));
    out.Zeros(4);  // default output and clip precision, quality, pitch and family
    const std::u16string face = FaceName(key.name);
    for (const char16_t unit : face) out.U16(unit);
    out.Zeros(2 * (LogFontFaceUnits - face.size()));
    // Full name, style, version, style size, match, reserved, vendor, culture
    // and PANOSE of the extended form, all zero: 332 bytes in all.
    out.Zeros(332 - 12 - 92);
    out.End();
    Select(fontSelection, slot, true);
    selectedFont = key;
  }

  void SetTextColor(Color c) {
    if (textColor == c) return;
    out.Simple(EmrSetTextColor, ToColorRef(c));
    textColor = c;
  }

  void SetBkMode(std::uint32_t mode) {
    if (bkMode == mode) return;
    out.Simple(EmrSetBkMode, mode);
    bkMode = mode;
  }

  void SetBkColor(Color c) {
    if (bkColor == c) return;
    out.Simple(EmrSetBkColor, ToColorRef(c));
    bkColor = c;
  }

  void SetFillMode(std::uint32_t mode) {
    if (fillMode == mode) return;
    out.Simple(EmrSetPolyFillMode, mode);
    fillMode = mode;
  }

  // A rectangle record: GDI's box, right and bottom exclusive.
  void Box(std::uint32_t type, const Rect& r) {
    out.Begin(type);
    out.RectL(r);
    out.End();
  }

  // Fills r (right and bottom exclusive) with a colour and no outline. Without
  // a pen GDI leaves out the right and bottom edges of the box, so it grows by one.
  void FillSolid(const Rect& r, Color c) {
    UseBrush(Brush{c, BrushStyle::Solid});
    UsePen(Pen{Black, 0, PenStyle::Clear});
    Box(EmrRectangle, {r.left, r.top, r.right + 1, r.bottom + 1});
  }

  void Points(std::span<const Point> points, bool small) {
    for (const Point p : points) {
      if (small) {
        out.I16(p.x);
        out.I16(p.y);
      } else {
        out.I32(p.x);
        out.I32(p.y);
      }
    }
  }
};

EmfRecorder::EmfRecorder(const ReferenceDevice& device) : device_(device), state_(new State) {
  RecordBuffer& out = state_->out;
  const Size px = device_.pixels;
  const Size mm = device_.millimeters;
  out.Begin(EmrHeader);
  out.RectL({0, 0, px.cx - 1, px.cy - 1});
  // The frame in hundredths of a millimetre is the device's size in whole
  // millimetres, so that pixels × frame ÷ (mm × 100) gives back the pixels exactly.
  out.RectL({0, 0, mm.cx * 100, mm.cy * 100});
  out.U32(HeaderSignature);
  out.U32(HeaderVersion);
  out.U32(0);  // bytes, filled in by Release()
  out.U32(0);  // records, filled in by Release()
  out.U16(0);  // handles, filled in by Release()
  out.U16(0);
  out.U32(0);  // no description
  out.U32(0);
  out.U32(0);  // no palette
  out.I32(px.cx);
  out.I32(px.cy);
  out.I32(mm.cx);
  out.I32(mm.cy);
  out.U32(0);  // no pixel format
  out.U32(0);
  out.U32(0);  // no OpenGL
  out.I32(device_.micrometers.cx);
  out.I32(device_.micrometers.cy);
  out.End();
}

EmfRecorder::~EmfRecorder() { delete state_; }

EmfRecorder::State& EmfRecorder::Live() {
  if (state_ == nullptr) throw Error("The page recording has already ended");
  return *state_;
}

void EmfRecorder::Reserve(std::size_t bytes) {
  RecordBuffer& out = Live().out;
  if (bytes > out.Size()) out.Reserve(bytes - out.Size());
}

Metafile EmfRecorder::Release() {
  State& s = Live();
  // Put stock objects back before deleting what was created, as GDI will not
  // delete an object that is still selected.
  if (s.penSelection.created) s.Select(s.penSelection, BlackPen, false);
  if (s.brushSelection.created) s.Select(s.brushSelection, WhiteBrush, false);
  if (s.fontSelection.created) s.Select(s.fontSelection, SystemFont, false);

  RecordBuffer& out = s.out;
  out.Begin(EmrEof);
  out.U32(0);   // no palette entries
  out.U32(16);  // where they would start
  out.U32(20);  // this record's size, repeated at its end
  out.End();

  out.Patch32(48, static_cast<std::uint32_t>(out.Size()));
  out.Patch32(52, out.Records());
  std::vector<std::uint8_t> bytes = out.Take();
  const std::uint32_t handles = std::min<std::uint32_t>(s.handles, 0xFFFF);
  bytes[56] = static_cast<std::uint8_t>(handles);
  bytes[57] = static_cast<std::uint8_t>(handles >> 8);

  delete state_;
  state_ = nullptr;
  return Metafile::FromEmf(std::move(bytes));
}

void EmfRecorder::Polyline(std::span<const Point> points) {
  State& s = Live();
  if (points.size() < 2) return;
  if (points.size() > MaxRecordBytes / 8) TooLarge();
  s.UsePen(pen);
  const bool small = FitsInt16(points);
  RecordBuffer& out = s.out;
  out.Begin(small ? EmrPolyline16 : EmrPolyline);
  out.RectL(BoundsOf(points, PenReach(pen)));
  out.U32(static_cast<std::uint32_t>(points.size()));
  s.Points(points, small);
  out.End();
}

void EmfRecorder::PolyPolygon(std::span<const std::vector<Point>> polygons, FillMode mode) {
  State& s = Live();
  // GDI draws no polygon of fewer than two points.
  std::vector<std::span<const Point>> drawn;
  std::size_t total = 0;
  for (const auto& polygon : polygons) {
    if (polygon.size() < 2) continue;
    drawn.emplace_back(polygon);
    total += polygon.size();
  }
  if (drawn.empty()) return;
  if (total + drawn.size() > MaxRecordBytes / 8) TooLarge();

  s.UsePen(pen);
  s.UseBrush(brush);
  s.SetFillMode(mode == FillMode::Winding ? FillWinding : FillAlternate);

  bool small = true;
  Rect bounds{0, 0, -1, -1};
  for (const auto polygon : drawn) {
    small = small && FitsInt16(polygon);
    bounds = Union(bounds, BoundsOf(polygon, PenReach(pen)));
  }
  RecordBuffer& out = s.out;
  out.Begin(small ? EmrPolyPolygon16 : EmrPolyPolygon);
  out.RectL(bounds);
  out.U32(static_cast<std::uint32_t>(drawn.size()));
  out.U32(static_cast<std::uint32_t>(total));
  for (const auto polygon : drawn) out.U32(static_cast<std::uint32_t>(polygon.size()));
  for (const auto polygon : drawn) s.Points(polygon, small);
  out.End();
}

void EmfRecorder::Rectangle(const Rect& r) {
  State& s = Live();
  s.UsePen(pen);
  s.UseBrush(brush);
  s.Box(EmrRectangle, r);
}

void EmfRecorder::Ellipse(const Rect& r) {
  State& s = Live();
  s.UsePen(pen);
  s.UseBrush(brush);
  s.Box(EmrEllipse, r);
}

void EmfRecorder::FillRect(const Rect& r) {
  State& s = Live();
  if (r.IsEmpty()) return;
  s.FillSolid(r, brush.color);
}

void EmfRecorder::DrawText(const TextRun& run) {
  State& s = Live();
  std::u32string& codePoints = s.codePoints;
  codePoints.clear();
  if (std::all_of(run.text.begin(), run.text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    codePoints.assign(run.text.begin(), run.text.end());  // ASCII: each byte is its code point
  } else {
    codePoints = DecodeUtf8(run.text);
  }
  if (codePoints.empty() && !run.opaque) return;
  if (codePoints.size() > MaxRecordBytes / 16) TooLarge();

  // One advance per code point: the run's own, the font's where it has none.
  std::vector<int>& advances = s.advances;
  advances.assign(run.advances.begin(), run.advances.end());
  if (advances.size() < codePoints.size()) {
    const std::vector<int> own = CharAdvances(font, run.text);
    advances.insert(advances.end(), own.begin() + advances.size(), own.end());
  }
  advances.resize(codePoints.size());
  // One advance per UTF-16 unit: the second unit of a surrogate pair moves no further.
  std::u16string& units = s.units;
  std::vector<int>& dx = s.dx;
  units.clear();
  dx.clear();
  long long width = 0;
  for (std::size_t i = 0; i < codePoints.size(); ++i) {
    if (codePoints[i] < 0xD800) {  // one unit, the unit the code point is
      units.push_back(static_cast<char16_t>(codePoints[i]));
      dx.push_back(advances[i]);
    } else {
      const std::u16string u = ToUtf16(std::u32string_view(&codePoints[i], 1));
      units += u;
      dx.push_back(advances[i]);
      if (u.size() == 2) dx.push_back(0);
    }
    width += advances[i];
  }

  bool opaque = run.opaque;
  if (opaque && run.clipped && run.opaqueRect != run.clipRect) {
    // ExtTextOut has one rectangle for both: fill the opaque one first.
    if (!run.opaqueRect.IsEmpty()) s.FillSolid(run.opaqueRect, run.opaqueColor);
    opaque = false;
  }
  if (units.empty() && !opaque) return;

  if (!s.textAlignSet) {
    s.out.Simple(EmrSetTextAlign, 0);  // reference point at the cell's top left
    s.textAlignSet = true;
  }
  s.UseFont(font, run.escapement);
  s.SetTextColor(font.color);
  if (opaque) {
    s.SetBkMode(BkOpaque);
    s.SetBkColor(run.opaqueColor);
  } else {
    s.SetBkMode(BkTransparent);
  }

  std::uint32_t options = 0;
  Rect rcl{};
  if (run.clipped) {
    options |= EtoClipped;
    rcl = run.clipRect;
  }
  if (opaque) {
    options |= EtoOpaque;
    rcl = run.opaqueRect;
  }
  const int cellWidth = static_cast<int>(std::clamp<long long>(width, 0, 1 << 30));
  Rect bounds = CellBounds(run.origin, cellWidth, MetricsOf(font).height, run.escapement);
  if (run.clipped) bounds = Intersect(bounds, Inclusive(run.clipRect));
  if (opaque) bounds = Union(bounds, Inclusive(run.opaqueRect));

  constexpr std::uint32_t FixedSize = 76;
  const std::uint32_t count = static_cast<std::uint32_t>(units.size());
  const std::uint32_t stringBytes = (2 * count + 3) / 4 * 4;
  RecordBuffer& out = s.out;
  out.Reserve(FixedSize + stringBytes + 4 * std::size_t{dx.size()});
  out.Begin(EmrExtTextOutW);
  out.RectL(bounds);
  out.U32(GmCompatible);
  out.U32(0);  // x scale, unused in the compatible mode
  out.U32(0);  // y scale
  out.I32(run.origin.x);
  out.I32(run.origin.y);
  out.U32(count);
  out.U32(FixedSize);  // string offset
  out.U32(options);
  out.RectL(rcl);
  out.U32(FixedSize + stringBytes);  // advances offset
  out.U16s(units);
  out.Zeros(stringBytes - 2 * count);
  out.I32s(dx);
  out.End();
}

void EmfRecorder::DrawImage(const Rect& dest, const Image& image) {
  State& s = Live();
  if (image.IsEmpty()) return;
  // A 24-bit bottom-up DIB: rows of blue, green, red, each padded to 4 bytes.
  const auto rowBytes = static_cast<std::size_t>(DibRowBytes(image.Width(), 24));
  if (rowBytes > MaxRecordBytes / static_cast<std::size_t>(image.Height())) TooLarge();
  const std::vector<std::uint8_t> dib = EncodeDib(image);
  const auto bitsBytes = static_cast<std::uint32_t>(dib.size() - BitmapInfoHeaderSize);

  constexpr std::uint32_t FixedSize = 80;
  RecordBuffer& out = s.out;
  out.Begin(EmrStretchDiBits);
  out.RectL(Union({0, 0, -1, -1}, {std::min(dest.left, dest.right), std::min(dest.top, dest.bottom),
                                   std::max(dest.left, dest.right) - 1,
                                   std::max(dest.top, dest.bottom) - 1}));
  out.I32(dest.left);
  out.I32(dest.top);
  out.I32(0);  // source x and y
  out.I32(0);
  out.I32(image.Width());
  out.I32(image.Height());
  out.U32(FixedSize);
  out.U32(BitmapInfoHeaderSize);
  out.U32(FixedSize + BitmapInfoHeaderSize);
  out.U32(bitsBytes);
  out.U32(DibRgbColors);
  out.U32(SrcCopy);
  out.I32(dest.Width());
  out.I32(dest.Height());
  out.Bytes(dib);  // the BITMAPINFOHEADER, then the rows
  out.End();
}

void EmfRecorder::SetClip(std::span<const Rect> region) {
  State& s = Live();
  RecordBuffer& out = s.out;
  if (region.empty()) {
    // RGN_COPY without a region: back to no clipping.
    out.Begin(EmrExtSelectClipRgn);
    out.U32(0);
    out.U32(RgnCopy);
    out.End();
    return;
  }
  std::vector<Rect> rects;
  Rect bound{};
  for (const Rect& r : region) {
    if (r.IsEmpty()) continue;
    bound = rects.empty() ? r
                          : Rect{std::min(bound.left, r.left), std::min(bound.top, r.top),
                                 std::max(bound.right, r.right), std::max(bound.bottom, r.bottom)};
    rects.push_back(r);
  }
  if (rects.size() > MaxRecordBytes / 16) TooLarge();
  // The region is selected with RGN_COPY and then intersected with itself:
  // LibreOffice (7.4, measured) takes an RGN_COPY record for a reset whatever
  // region it holds, and both readings end with exactly this region.
  for (const std::uint32_t mode : {RgnCopy, RgnAnd}) {
    // Rectangles right and bottom exclusive, in device pixels; none at all
    // clips everything away.
    const std::uint32_t rectBytes = static_cast<std::uint32_t>(rects.size() * 16);
    out.Begin(EmrExtSelectClipRgn);
    out.U32(RegionHeaderSize + rectBytes);
    out.U32(mode);
    out.U32(RegionHeaderSize);
    out.U32(RegionRectangles);
    out.U32(static_cast<std::uint32_t>(rects.size()));
    out.U32(rectBytes);
    out.RectL(bound);
    for (const Rect& r : rects) out.RectL(r);
    out.End();
  }
}

}  // namespace kelvane
