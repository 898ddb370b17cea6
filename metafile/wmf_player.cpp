// PlayWmf: the records of a placeable Windows metafile drawn onto a canvas.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "gfx/byte_reader.h"
#include "gfx/canvas.h"
#include "image/dib.h"
#include "gfx/font_metrics.h"
#include "metafile/metafile.h"
#include "metafile/record_reader.h"
#include "metafile/text_placement.h"
#include "gfx/rect_math.h"
#include "metafile/wmf.h"
#include "metafile/wmf_charset.h"
#include "metafile/wmf_records.h"
#include "text/error.h"

namespace kelvane {

namespace {

using namespace wmf;

[[noreturn]] void Invalid() { InvalidMetafile(); }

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

Rect Normalized(int x0, int y0, int x1, int y1) {
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

int ToDevice(double value) {
  return static_cast<int>(std::lround(std::clamp(value, -DeviceLimit, DeviceLimit)));
}

class WmfPlayer {
 public:
  WmfPlayer(const Metafile& picture, Canvas& target, const Rect& dest)
      : bytes_(picture.Bytes()), target_(target), dest_(dest) {
    const PlaceableHeader& placeable = picture.Placeable();
    bbox_ = placeable.bbox;
    if (bbox_.right == bbox_.left) bbox_.right = bbox_.left + 1;
    if (bbox_.bottom == bbox_.top) bbox_.bottom = bbox_.top + 1;
    state_.windowOrg = state_.viewportOrg = {bbox_.left, bbox_.top};
    state_.windowExt = state_.viewportExt = {bbox_.Width(), bbox_.Height()};
    pixelsPerInch_ = target.font.PixelsPerInch();
  }

  // Whether the picture set a clip on the canvas.
  bool ClipTouched() const { return clipTouched_; }

  void Play() {
    // The standard header after the placeable one: type, header size in
    // words, version, file size in words, object count, largest record,
    // parameter count.
    RecordReader header(RecordReader(bytes_).At(PlaceableHeaderBytes).Bytes(StandardHeaderBytes));
    header.Skip(2);
    if (header.U16() != StandardHeaderWords) Invalid();
    header.Skip(2);
    const std::uint64_t totalWords = header.U32();
    const std::uint16_t objectCount = header.U16();
    // Every record lies inside the file size the header gives.
    RecordReader file(RecordReader(bytes_).At(PlaceableHeaderBytes).Bytes(totalWords * 2));
    if (totalWords < StandardHeaderWords) Invalid();
    objects_.resize(objectCount);

    file.Skip(StandardHeaderBytes);
    while (file.Remaining() > 0) {
      RecordReader record = file;
      const std::uint64_t words = record.U32();
      const std::uint16_t function = record.U16();
      if (words < 3) Invalid();
      const std::span<const std::uint8_t> params = record.Bytes(words * 2 - 6);
      if (function == Eof) return;
      Play(function, static_cast<std::size_t>(words), Params(params));
      file = record;
    }
  }

 private:
  void Play(std::uint16_t function, std::size_t recordWords, const Params& p);

  // --- mapping: logical units -> the viewport (in bbox units) -> dest ---

  // Dest pixels per logical unit along each axis. In the isotropic mode the
  // viewport shrinks along one axis so that both scale alike; in MM_TEXT a
  // logical unit is a bounding-box unit.
  void Scales(double& sx, double& sy) const {
    double vx = state_.viewportExt.cx;
    double vy = state_.viewportExt.cy;
    double wx = state_.windowExt.cx;
    double wy = state_.windowExt.cy;
    if (state_.mapMode == MmText) {
      vx = vy = wx = wy = 1;
    } else if (state_.mapMode == MmIsotropic) {
      const double s = std::min(std::abs(vx / wx), std::abs(vy / wy));
      vx = std::copysign(s * wx, vx);
      vy = std::copysign(s * wy, vy);
    }
    sx = vx / wx * dest_.Width() / bbox_.Width();
    sy = vy / wy * dest_.Height() / bbox_.Height();
  }

  double MapX(double x) const {
    double sx, sy;
    Scales(sx, sy);
    const double toDest = static_cast<double>(dest_.Width()) / bbox_.Width();
    return dest_.left + (state_.viewportOrg.x - bbox_.left) * toDest + (x - state_.windowOrg.x) * sx;
  }
  double MapY(double y) const {
    double sx, sy;
    Scales(sx, sy);
    const double toDest = static_cast<double>(dest_.Height()) / bbox_.Height();
    return dest_.top + (state_.viewportOrg.y - bbox_.top) * toDest + (y - state_.windowOrg.y) * sy;
  }
  Point Map(int x, int y) const { return {ToDevice(MapX(x)), ToDevice(MapY(y))}; }
  Rect MapRect(int left, int top, int right, int bottom) const {
    const Point a = Map(left, top);
    const Point b = Map(right, bottom);
    return Normalized(a.x, a.y, b.x, b.y);
  }
  double ScaleX() const {
    double sx, sy;
    Scales(sx, sy);
    return std::abs(sx);
  }
  double ScaleY() const {
    double sx, sy;
    Scales(sx, sy);
    return std::abs(sy);
  }

  // --- the current objects as the canvas takes them ---

  Pen DevicePen() const {
    Pen pen;
    pen.color = state_.pen.color;
    pen.Width = ToDevice(std::min(state_.pen.width * ScaleX(), 65536.0));
    switch (state_.pen.style & PsStyleMask) {
      case PsDash: pen.Style = PenStyle::Dash; break;
      case PsDot: pen.Style = PenStyle::Dot; break;
      case PsDashDot: pen.Style = PenStyle::DashDot; break;
      case PsDashDotDot: pen.Style = PenStyle::DashDotDot; break;
      case PsNull: pen.Style = PenStyle::Clear; break;
      default: pen.Style = PenStyle::Solid; break;
    }
    return pen;
  }

  Font DeviceFont() const {
    Font font;
    font.SetPixelsPerInch(pixelsPerInch_);
    font.Name = state_.font.face;
    font.Style = state_.font.style;
    font.Charset = state_.font.charset;
    font.color = state_.textColor;
    if (state_.font.height == 0) {
      font.SetSize(12);
    } else {
      int height = ToDevice(std::min(std::abs(state_.font.height) * ScaleY(), 65536.0));
      if (height == 0) height = 1;
      font.SetHeight(state_.font.height < 0 ? -height : height);
    }
    return font;
  }

  void SelectObjects() {
    target_.pen = DevicePen();
    target_.brush.color = state_.brush.color;
    target_.brush.Style = state_.brush.style;
  }

  // --- records ---

  GdiObject& NewObject(GdiObject::Kind kind) {
    auto free = std::find_if(objects_.begin(), objects_.end(),
                             [](const std::optional<GdiObject>& o) { return !o.has_value(); });
    if (free == objects_.end()) {
      if (objects_.size() >= 0xFFFF) Invalid();
      objects_.emplace_back();
      free = objects_.end() - 1;
    }
    free->emplace();
    (*free)->kind = kind;
    return **free;
  }

  GdiObject& ObjectAt(std::uint16_t index) {
    if (index >= objects_.size() || !objects_[index]) Invalid();
    return *objects_[index];
  }

  void ApplyClip() {
    if (!state_.clipped) {
      target_.SetClip({});
    } else if (state_.clip.empty()) {
      const Rect nothing{};
      target_.SetClip(std::span<const Rect>(&nothing, 1));
    } else {
      target_.SetClip(state_.clip);
    }
    clipTouched_ = true;
  }

  void IntersectClip(const Rect& r) {
    if (!state_.clipped) {
      state_.clipped = true;
      state_.clip = {r};
    } else {
      std::vector<Rect> kept;
      for (const Rect& c : state_.clip) {
        const Rect i = Intersection(c, r);
        if (!i.IsEmpty()) kept.push_back(i);
      }
      state_.clip = std::move(kept);
    }
    if (r.IsEmpty()) state_.clip.clear();
    ApplyClip();
  }

  void ExcludeClip(const Rect& r) {
    if (r.IsEmpty()) return;
    std::vector<Rect> from = state_.clip;
    if (!state_.clipped) from = {{-Everywhere, -Everywhere, Everywhere, Everywhere}};
    std::vector<Rect> kept;
    for (const Rect& c : from) Subtract(c, r, kept);
    if (kept.size() > MaxClipRects) return;
    state_.clipped = true;
    state_.clip = std::move(kept);
    ApplyClip();
  }

  void PolyPolygonRecord(const Params& p) {
    const std::size_t count = p.U16(0);
    if (count > p.Words() - 1) Invalid();
    std::size_t total = 0;
    for (std::size_t i = 0; i < count; ++i) total += p.U16(1 + i);
    std::size_t word = 1 + count;
    if (total > (p.Words() - word) / 2) Invalid();
    std::vector<std::vector<Point>> polygons(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t n = p.U16(1 + i);
      polygons[i].reserve(n);
      for (std::size_t k = 0; k < n; ++k, word += 2) {
        polygons[i].push_back(Map(p.I16(word), p.I16(word + 1)));
      }
    }
    SelectObjects();
    target_.PolyPolygon(polygons, state_.fillMode);
  }

  std::vector<Point> Points(const Params& p) const {
    const std::int16_t count = p.I16(0);
    if (count < 0 || static_cast<std::size_t>(count) > (p.Words() - 1) / 2) Invalid();
    std::vector<Point> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) points.push_back(Map(p.I16(1 + 2 * i), p.I16(2 + 2 * i)));
    return points;
  }

  void RoundRectRecord(const Params& p) {
    const Rect r = MapRect(p.I16(5), p.I16(4), p.I16(3), p.I16(2));
    const double rx = std::min(std::abs(p.I16(1)) * ScaleX() / 2, r.Width() / 2.0);
    const double ry = std::min(std::abs(p.I16(0)) * ScaleY() / 2, r.Height() / 2.0);
    SelectObjects();
    if (rx < 1 || ry < 1) {
      target_.Rectangle(r);
      return;
    }
    // Each corner a quarter of an ellipse, in eight steps.
    constexpr int Steps = 8;
    constexpr double Pi = 3.14159265358979323846;
    const double cx[4] = {r.right - rx, r.left + rx, r.left + rx, r.right - rx};
    const double cy[4] = {r.top + ry, r.top + ry, r.bottom - ry, r.bottom - ry};
    std::vector<Point> outline;
    for (int corner = 0; corner < 4; ++corner) {
      for (int step = 0; step <= Steps; ++step) {
        const double angle = (corner + static_cast<double>(step) / Steps) * Pi / 2;
        outline.push_back({ToDevice(cx[corner] + rx * std::cos(angle)),
                           ToDevice(cy[corner] - ry * std::sin(angle))});
      }
    }
    target_.Polygon(outline);
  }

  void Text(int x, int y, std::span<const std::uint8_t> ansi, std::uint16_t options,
            const Rect& logicalRect, const std::vector<int>* dx) {
    const bool updateCp = (state_.textAlign & TaUpdateCp) != 0;
    TextRecord record;
    record.text =
        AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(ansi.data()), ansi.size()));
    record.reference = updateCp ? Map(state_.position.x, state_.position.y) : Map(x, y);
    record.align = state_.textAlign;
    record.escapement = state_.font.escapement;
    if (dx) record.spacing = std::vector<double>(dx->begin(), dx->end());
    record.spacingScale = ScaleX();
    const Rect rect =
        MapRect(logicalRect.left, logicalRect.top, logicalRect.right, logicalRect.bottom);
    if (options & EtoClipped) record.clipRect = rect;
    if (options & EtoOpaque) record.opaqueRect = rect;
    record.opaqueBackground = state_.bkMode == Opaque;
    record.backgroundColor = state_.bkColor;
    record.rounding = TextRounding::HalfAwayFromZero;

    target_.font = DeviceFont();
    const PlacedText placed = PlaceText(record, target_.font);
    target_.DrawText(placed.run);
    if (updateCp) {
      state_.position.x = std::clamp(state_.position.x + ToDevice(placed.positionAdvance),
                                     -(1 << 20), 1 << 20);
    }
  }

  void ExtTextOutRecord(const Params& p) {
    const int y = p.I16(0);
    const int x = p.I16(1);
    const std::int16_t length = p.I16(2);
    const std::uint16_t options = p.U16(3);
    if (length < 0) Invalid();
    std::size_t offset = 8;
    Rect rect;
    if (options & (EtoOpaque | EtoClipped)) {
      rect = {p.I16(4), p.I16(5), p.I16(6), p.I16(7)};
      offset += 8;
    }
    const std::span<const std::uint8_t> text = p.Bytes(offset, static_cast<std::size_t>(length));
    offset += (static_cast<std::size_t>(length) + 1) / 2 * 2;
    // The advances are optional: present when the record holds one word per
    // character after the text.
    std::vector<int> dx;
    const bool hasDx = offset <= p.ByteCount() &&
                       (p.ByteCount() - offset) / 2 >= static_cast<std::size_t>(length) && length > 0;
    if (hasDx) {
      for (int i = 0; i < length; ++i) dx.push_back(p.I16(offset / 2 + i));
    }
    Text(x, y, text, options, rect, hasDx ? &dx : nullptr);
  }

  void TextOutRecord(const Params& p) {
    const std::int16_t length = p.I16(0);
    if (length < 0) Invalid();
    const std::span<const std::uint8_t> text = p.Bytes(2, static_cast<std::size_t>(length));
    const std::size_t after = 1 + (static_cast<std::size_t>(length) + 1) / 2;
    const int y = p.I16(after);
    const int x = p.I16(after + 1);
    Text(x, y, text, 0, {}, nullptr);
  }

  void FillDevice(const Rect& r, Color color) {
    const Brush saved = target_.brush;
    target_.brush = {color, BrushStyle::Solid};
    target_.FillRect(r);
    target_.brush = saved;
  }

  // A raster operation that needs no source: true when it was done.
  bool PatternOnly(std::uint32_t rop, const Rect& r) {
    switch (rop) {
      case PatCopy:
        if (state_.brush.style == BrushStyle::Solid) FillDevice(r, state_.brush.color);
        return true;
      case Blackness:
        FillDevice(r, Black);
        return true;
      case Whiteness:
        FillDevice(r, White);
        return true;
      default:
        return false;
    }
  }

  void Bitmap(std::uint32_t rop, std::span<const std::uint8_t> dib, bool paletteIndices,
              int srcX, int srcY, int srcW, int srcH, int x, int y, int w, int h) {
    const Point a = Map(x, y);
    const Point b = Map(x + w, y + h);
    const Rect rect = Normalized(a.x, a.y, b.x, b.y);
    if (PatternOnly(rop, rect)) return;
    DecodedDib decoded =
        DecodePackedDib(dib, paletteIndices ? DibColors::PaletteIndices : DibColors::Rgb);
    Image& image = decoded.image;
    if (image.IsEmpty() || srcW <= 0 || srcH <= 0) return;
    // The source rectangle; the y of a bottom-up bitmap counts from its bottom row.
    const int top = decoded.bottomUp ? image.Height() - srcY - srcH : srcY;
    const int left = std::clamp(srcX, 0, image.Width());
    const int right = std::clamp(srcX + srcW, 0, image.Width());
    const int upper = std::clamp(top, 0, image.Height());
    const int lower = std::clamp(top + srcH, 0, image.Height());
    if (right <= left || lower <= upper) return;
    const bool flipX = b.x < a.x;
    const bool flipY = b.y < a.y;
    if (left != 0 || upper != 0 || right != image.Width() || lower != image.Height() || flipX ||
        flipY) {
      Image part(right - left, lower - upper);
      for (int row = 0; row < part.Height(); ++row) {
        const std::uint32_t* in = image.Row(upper + (flipY ? part.Height() - 1 - row : row));
        std::uint32_t* out = part.Row(row);
        for (int col = 0; col < part.Width(); ++col) {
          out[col] = in[left + (flipX ? part.Width() - 1 - col : col)];
        }
      }
      image = std::move(part);
    }
    target_.DrawImage(rect, image);
  }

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

void WmfPlayer::Play(std::uint16_t function, std::size_t recordWords, const Params& p) {
  switch (function) {
    case SetWindowOrg:
      state_.windowOrg = {p.I16(1), p.I16(0)};
      break;
    case SetWindowExt:
      if (p.I16(0) != 0 && p.I16(1) != 0) state_.windowExt = {p.I16(1), p.I16(0)};
      break;
    case SetViewportOrg:
      state_.viewportOrg = {p.I16(1), p.I16(0)};
      break;
    case SetViewportExt:
      if (p.I16(0) != 0 && p.I16(1) != 0) state_.viewportExt = {p.I16(1), p.I16(0)};
      break;
    case OffsetWindowOrg:
      state_.windowOrg = {std::clamp(state_.windowOrg.x + p.I16(1), -(1 << 20), 1 << 20),
                          std::clamp(state_.windowOrg.y + p.I16(0), -(1 << 20), 1 << 20)};
      break;
    case OffsetViewportOrg:
      state_.viewportOrg = {std::clamp(state_.viewportOrg.x + p.I16(1), -(1 << 20), 1 << 20),
                            std::clamp(state_.viewportOrg.y + p.I16(0), -(1 << 20), 1 << 20)};
      break;
    case ScaleWindowExt:
    case ScaleViewportExt: {
      // xNum, xDenom, yNum, yDenom are stored last to first.
      const int yDenom = p.I16(0), yNum = p.I16(1), xDenom = p.I16(2), xNum = p.I16(3);
      if (xDenom == 0 || yDenom == 0) break;
      Size& ext = function == ScaleWindowExt ? state_.windowExt : state_.viewportExt;
      const long long cx = static_cast<long long>(ext.cx) * xNum / xDenom;
      const long long cy = static_cast<long long>(ext.cy) * yNum / yDenom;
      if (cx != 0 && cy != 0) {
        ext = {static_cast<int>(std::clamp<long long>(cx, -(1 << 20), 1 << 20)),
               static_cast<int>(std::clamp<long long>(cy, -(1 << 20), 1 << 20))};
      }
      break;
    }
    case SetMapMode:
      state_.mapMode = p.U16(0);
      break;
    case SaveDc:
      if (saved_.size() >= MaxSavedStates) Invalid();
      saved_.push_back(state_);
      break;
    case RestoreDc: {
      const int n = p.I16(0);
      // Negative: that many levels back; positive: the nth saved state.
      std::size_t keep;
      if (n < 0 && static_cast<std::size_t>(-n) <= saved_.size()) {
        keep = saved_.size() + n;
      } else if (n > 0 && static_cast<std::size_t>(n) <= saved_.size()) {
        keep = static_cast<std::size_t>(n) - 1;
      } else {
        break;
      }
      const bool clipChanged = saved_[keep].clipped != state_.clipped ||
                               saved_[keep].clip != state_.clip;
      state_ = std::move(saved_[keep]);
      saved_.resize(keep);
      if (clipChanged) ApplyClip();
      break;
    }
    case CreatePenIndirect: {
      GdiObject& o = NewObject(GdiObject::Kind::Pen);
      o.pen.style = p.U16(0);
      o.pen.width = std::abs(p.I16(1));
      o.pen.color = p.ColorRef(3);
      break;
    }
    case CreateBrushIndirect: {
      GdiObject& o = NewObject(GdiObject::Kind::Brush);
      const std::uint16_t style = p.U16(0);
      o.brush.color = p.ColorRef(1);
      // Hatches are drawn as their colour: the canvas has solid brushes only.
      o.brush.style = style == BsNull ? BrushStyle::Clear : BrushStyle::Solid;
      if (style != BsSolid && style != BsNull && style != BsHatched) o.brush.color = {128, 128, 128};
      break;
    }
    case CreatePatternBrush:
    case DibCreatePatternBrush: {
      GdiObject& o = NewObject(GdiObject::Kind::Brush);
      o.brush.color = {128, 128, 128};  // a pattern shown as its mid tone
      break;
    }
    case CreateFontIndirect: {
      LogFont font;
      font.height = p.I16(0);
      font.escapement = p.I16(2);
      const int weight = p.I16(4);
      const std::span<const std::uint8_t> flags = p.Bytes(10, 8);
      if (weight >= FwSemiBold) font.style |= FontBold;
      if (flags[0]) font.style |= FontItalic;
      if (flags[1]) font.style |= FontUnderline;
      if (flags[2]) font.style |= FontStrikeOut;
      font.charset = flags[3];
      const std::span<const std::uint8_t> face = p.From(18);
      std::string name;
      for (std::size_t i = 0; i < face.size() && i < FontFaceBytes && face[i] != 0; ++i) {
        name.push_back(static_cast<char>(face[i]));
      }
      if (!name.empty()) font.face = AnsiToUtf8(name);
      NewObject(GdiObject::Kind::Font).font = std::move(font);
      break;
    }
    case CreatePalette:
      NewObject(GdiObject::Kind::Palette);
      break;
    case CreateRegion: {
      GdiObject& o = NewObject(GdiObject::Kind::Region);
      o.region = {p.I16(7), p.I16(8), p.I16(9), p.I16(10)};
      break;
    }
    case SelectObject: {
      const GdiObject& o = ObjectAt(p.U16(0));
      switch (o.kind) {
        case GdiObject::Kind::Pen: state_.pen = o.pen; break;
        case GdiObject::Kind::Brush: state_.brush = o.brush; break;
        case GdiObject::Kind::Font: state_.font = o.font; break;
        case GdiObject::Kind::Region:
          state_.clipped = false;
          IntersectClip(MapRect(o.region.left, o.region.top, o.region.right, o.region.bottom));
          break;
        case GdiObject::Kind::Palette: break;
      }
      break;
    }
    case SelectClipRegion: {
      // Index 0 stands for no region: the clip is removed.
      const std::uint16_t index = p.U16(0);
      if (index == 0) {
        state_.clipped = false;
        state_.clip.clear();
        ApplyClip();
        break;
      }
      const GdiObject& o = ObjectAt(index);
      if (o.kind != GdiObject::Kind::Region) Invalid();
      state_.clipped = false;
      IntersectClip(MapRect(o.region.left, o.region.top, o.region.right, o.region.bottom));
      break;
    }
    case DeleteObject:
      ObjectAt(p.U16(0));
      objects_[p.U16(0)].reset();
      break;
    case SetTextColor:
      state_.textColor = p.ColorRef(0);
      break;
    case SetBkColor:
      state_.bkColor = p.ColorRef(0);
      break;
    case SetBkMode:
      state_.bkMode = p.U16(0);
      break;
    case SetTextAlign:
      state_.textAlign = p.U16(0);
      break;
    case SetPolyFillMode:
      state_.fillMode = p.U16(0) == Winding ? FillMode::Winding : FillMode::Alternate;
      break;
    case MoveTo:
      state_.position = {p.I16(1), p.I16(0)};
      break;
    case LineTo: {
      const Point to{p.I16(1), p.I16(0)};
      SelectObjects();
      target_.Line(Map(state_.position.x, state_.position.y), Map(to.x, to.y));
      state_.position = to;
      break;
    }
    case Polyline: {
      const std::vector<Point> points = Points(p);
      SelectObjects();
      if (points.size() >= 2) target_.Polyline(points);
      break;
    }
    case Polygon: {
      const std::vector<Point> points = Points(p);
      SelectObjects();
      // Canvas::Polygon fills alternately; the fill mode goes with PolyPolygon.
      if (points.size() >= 2) target_.PolyPolygon(std::span(&points, 1), state_.fillMode);
      break;
    }
    case PolyPolygon:
      PolyPolygonRecord(p);
      break;
    case Rectangle: {
      const Rect r = MapRect(p.I16(3), p.I16(2), p.I16(1), p.I16(0));
      SelectObjects();
      target_.Rectangle(r);
      break;
    }
    case Ellipse: {
      const Rect r = MapRect(p.I16(3), p.I16(2), p.I16(1), p.I16(0));
      SelectObjects();
      target_.Ellipse(r);
      break;
    }
    case RoundRect:
      RoundRectRecord(p);
      break;
    case TextOut:
      TextOutRecord(p);
      break;
    case ExtTextOut:
      ExtTextOutRecord(p);
      break;
    case IntersectClipRect:
      IntersectClip(MapRect(p.I16(3), p.I16(2), p.I16(1), p.I16(0)));
      break;
    case ExcludeClipRect:
      ExcludeClip(MapRect(p.I16(3), p.I16(2), p.I16(1), p.I16(0)));
      break;
    case PatBlt: {
      const int h = p.I16(2), w = p.I16(3), y = p.I16(4), x = p.I16(5);
      PatternOnly(p.U32(0), MapRect(x, y, x + w, y + h));
      break;
    }
    case StretchDib:
      Bitmap(p.U32(0), p.From(22), p.U16(2) == DibPalColors, p.I16(6), p.I16(5), p.I16(4),
             p.I16(3), p.I16(10), p.I16(9), p.I16(8), p.I16(7));
      break;
    case DibStretchBlt:
    case DibBitBlt: {
      // Without a bitmap (the record is only as long as its function's high
      // byte says) the source is the device itself, which a canvas cannot
      // read back: only the raster operations that ignore it are done.
      const std::uint32_t rop = p.U32(0);
      if (recordWords == static_cast<std::size_t>(function >> 8) + 3) {
        const std::size_t last = p.Words() - 1;
        if (p.Words() < 6) Invalid();
        const int x = p.I16(last), y = p.I16(last - 1), w = p.I16(last - 2), h = p.I16(last - 3);
        PatternOnly(rop, MapRect(x, y, x + w, y + h));
      } else if (function == DibStretchBlt) {
        Bitmap(rop, p.From(20), false, p.I16(5), p.I16(4), p.I16(3), p.I16(2), p.I16(9), p.I16(8),
               p.I16(7), p.I16(6));
      } else {
        const int w = p.I16(5), h = p.I16(4);
        Bitmap(rop, p.From(16), false, p.I16(3), p.I16(2), w, h, p.I16(7), p.I16(6), w, h);
      }
      break;
    }
    default:
      // Escapes, palettes, raster modes and records this player does not draw.
      break;
  }
}

// Leaves the canvas with the drawing objects, pen position and (unclipped)
// state it had before the picture, however playing ends.
class CanvasStateGuard {
 public:
  CanvasStateGuard(Canvas& canvas, const WmfPlayer& player)
      : canvas_(canvas), player_(player), font_(canvas.font), pen_(canvas.pen),
        brush_(canvas.brush), position_(canvas.PenPos()) {}
  ~CanvasStateGuard() {
    canvas_.font = font_;
    canvas_.pen = pen_;
    canvas_.brush = brush_;
    canvas_.MoveTo(position_);
    if (player_.ClipTouched()) canvas_.SetClip({});
  }

 private:
  Canvas& canvas_;
  const WmfPlayer& player_;
  Font font_;
  Pen pen_;
  Brush brush_;
  Point position_;
};

}  // namespace

void PlayWmf(const Metafile& picture, Canvas& target, const Rect& dest) {
  if (picture.Enhanced()) Invalid();
  WmfPlayer player(picture, target, dest);
  const CanvasStateGuard guard(target, player);
  player.Play();
}

}  // namespace kelvane
