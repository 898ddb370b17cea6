// SPDX-License-Identifier: MIT
#include "metafile/wmf_writer.h"

#include <algorithm>

#include "image/dib.h"
#include "gfx/font_metrics.h"
#include "gfx/rect_math.h"
#include "metafile/wmf_charset.h"
#include "metafile/wmf_records.h"
#include "text/error.h"

namespace kelvane::wmf {

namespace {

// A POLYLINE of more points is written as several, each starting where the
// previous one ended.
constexpr std::size_t MaxPolylinePoints = 16000;
// A polygon is not split as a polyline is, because each piece would be closed and filled by
// itself. PolyPolygon drops the points beyond this limit.
constexpr std::size_t MaxPolygonPoints = 32767;
constexpr int MaxBitmapSide = 32767;

// Clamps instead of wrapping, so a far coordinate stays on its own side: 40000 becomes 0x7FFF, not
// a negative value. Negative numbers keep their two's complement bits, so -1 becomes 0xFFFF.
std::uint16_t Word(int value) {
  return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(value, -32768, 32767)));
}

// Takes two words, the low one first, which is how a 32-bit value lies in a little-endian record.
void PutColor(std::vector<std::uint16_t>& params, Color c) {
  const std::uint32_t ref = ToColorRef(c);
  params.push_back(static_cast<std::uint16_t>(ref & 0xFFFF));
  params.push_back(static_cast<std::uint16_t>(ref >> 16));
}

void PutPoints(std::vector<std::uint16_t>& params, std::span<const Point> points) {
  for (const Point& p : points) {
    params.push_back(Word(p.x));
    params.push_back(Word(p.y));
  }
}

// The rectangles of bounds that lie outside every rectangle of region.
std::vector<Rect> Outside(const Rect& bounds, std::span<const Rect> region) {
  // The pieces not yet covered. Each rectangle of the region is cut from every piece, so what is
  // left after the last one lies outside them all. Nothing is left when the region covers its
  // bounds.
  std::vector<Rect> rest{bounds};
  for (const Rect& cut : region) {
    std::vector<Rect> next;
    for (const Rect& r : rest) Subtract(r, cut, next);
    rest = std::move(next);
  }
  return rest;
}

}  // namespace

// These records must come before any drawing: they are part of the state that SaveDc stores, so
// the mapping, background mode and text alignment survive each later RestoreDc. No object exists
// yet, so the saved state has the default ones selected.
WmfWriter::WmfWriter(Size windowExtent) {
  Record(SetMapMode, {MmAnisotropic});
  Record(SetWindowOrg, {0, 0});
  // Metafile records hold their parameters in reverse order of the GDI call, hence y before x and
  // height before width.
  Record(SetWindowExt, {Word(windowExtent.cy), Word(windowExtent.cx)});
  Record(SetBkMode, {Transparent});
  Record(SetTextAlign, {0});  // reference point at the top-left of the cell
  // Every clip is set afresh from this saved state (SetClip).
  Record(SaveDc, {});
}

void WmfWriter::CheckOpen() const {
  if (finished_) throw Error("The metafile is already finished");
}

void WmfWriter::Record(std::uint16_t function, const std::vector<std::uint16_t>& params) {
  RecordBytes(function, params, {});
}

// Writes the size in words, the function, the parameters and the tail. The size counts its own two
// words and the function word: SetMapMode with one parameter is 3 + 1 = 4 words. Every record
// passes through here, so the check also covers callers that make none themselves.
void WmfWriter::RecordBytes(std::uint16_t function, const std::vector<std::uint16_t>& params,
                            const std::vector<std::uint8_t>& tail) {
  CheckOpen();
  const std::size_t words = 3 + params.size() + (tail.size() + 1) / 2;
  auto put16 = [this](std::uint16_t v) {
    records_.push_back(static_cast<std::uint8_t>(v));
    records_.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  put16(static_cast<std::uint16_t>(words & 0xFFFF));
  put16(static_cast<std::uint16_t>(words >> 16));
  put16(function);
  for (const std::uint16_t p : params) put16(p);
  records_.insert(records_.end(), tail.begin(), tail.end());
  // Records are whole words. A tail of 5 bytes was counted as 3 words above, and this zero makes
  // the bytes agree.
  if (tail.size() % 2 != 0) records_.push_back(0);
  // The header states the largest record, which a player may use to size its buffer.
  maxRecordWords_ = std::max<std::uint32_t>(maxRecordWords_, static_cast<std::uint32_t>(words));
}

// Object records carry no index: a player puts a new object in its lowest free slot. This search
// must follow the same rule, or later SelectObject and DeleteObject records would name the wrong
// object. slots_ never shrinks, so its size is the most slots in use at one time.
std::uint16_t WmfWriter::NewSlot() {
  const auto free = std::find(slots_.begin(), slots_.end(), false);
  if (free != slots_.end()) {
    *free = true;
    return static_cast<std::uint16_t>(free - slots_.begin());
  }
  slots_.push_back(true);
  return static_cast<std::uint16_t>(slots_.size() - 1);
}

// Call this only after the replacement is selected, so that the object being deleted is no longer
// in use.
void WmfWriter::FreeSlot(std::uint16_t slot) {
  Record(DeleteObject, {slot});
  slots_[slot] = false;
}

// Each kind of object is created when it changes: the new one is created in the
// lowest free slot and selected, then the old one deleted, as the player's
// object table expects.
void WmfWriter::UsePen(const Pen& pen) {
  // An unchanged pen needs no new object. After SetClip it is still in the table but deselected,
  // so selecting its slot again is enough.
  if (pen_.exists && pen_.value == pen) {
    if (!pen_.selected) Record(SelectObject, {pen_.slot});
    pen_.selected = true;
    return;
  }
  std::uint16_t style = PsSolid;
  switch (pen.Style) {
    // In GDI, an inside-frame pen keeps a wide outline within the bounds of rectangles and
    // ellipses. A pen of width 1 or less needs no such shift.
    case PenStyle::Solid: style = pen.Width > 1 ? PsInsideFrame : PsSolid; break;
    case PenStyle::Dash: style = PsDash; break;
    case PenStyle::Dot: style = PsDot; break;
    case PenStyle::DashDot: style = PsDashDot; break;
    case PenStyle::DashDotDot: style = PsDashDotDot; break;
    case PenStyle::Clear: style = PsNull; break;
  }
  // The width is stored as a point, of which only x counts; the 0 is its y.
  std::vector<std::uint16_t> params{style, Word(pen.Width), 0};
  PutColor(params, pen.color);
  // The old pen still holds its slot here. With a pen in 0 and a brush in 1, a new pen goes to 2,
  // and only then does 0 become free for the next object.
  const std::uint16_t slot = NewSlot();
  Record(CreatePenIndirect, params);
  Record(SelectObject, {slot});
  if (pen_.exists) FreeSlot(pen_.slot);
  pen_ = {true, true, pen, slot};
}

void WmfWriter::UseBrush(const Brush& brush) {
  if (brush_.exists && brush_.value == brush) {
    if (!brush_.selected) Record(SelectObject, {brush_.slot});
    brush_.selected = true;
    return;
  }
  std::vector<std::uint16_t> params{brush.Style == BrushStyle::Clear ? BsNull : BsSolid};
  PutColor(params, brush.color);
  params.push_back(0);  // hatch
  const std::uint16_t slot = NewSlot();
  Record(CreateBrushIndirect, params);
  Record(SelectObject, {slot});
  if (brush_.exists) FreeSlot(brush_.slot);
  brush_ = {true, true, brush, slot};
}

void WmfWriter::UseFont(const Font& font, int escapement) {
  // The escapement is part of the key because GDI fixes the text angle in the font object: the
  // same font at another angle needs a new object.
  const FontKey key{font, escapement};
  if (font_.exists && font_.value == key) {
    if (!font_.selected) Record(SelectObject, {font_.slot});
    font_.selected = true;
    return;
  }
  std::vector<std::uint16_t> params{
      Word(font.Height()),
      0,  // width: the font's own
      Word(escapement),
      Word(escapement),  // orientation
      static_cast<std::uint16_t>(font.Style & FontBold ? FwBold : 400),
      static_cast<std::uint16_t>((font.Style & FontItalic ? 1 : 0) |
                                 (font.Style & FontUnderline ? 0x100 : 0)),
      static_cast<std::uint16_t>((font.Style & FontStrikeOut ? 1 : 0) |
                                 ((font.Charset & 0xFF) << 8)),
      0,  // output and clip precision
      0,  // quality, pitch and family
  };
  std::string face = Utf8ToAnsi(font.Name);
  // Leaves room for the terminating zero within the 32 bytes of a face name. Only the bytes used
  // are written, not the full field.
  face.resize(std::min<std::size_t>(face.size(), FontFaceBytes - 1));
  std::vector<std::uint8_t> tail(face.begin(), face.end());
  tail.push_back(0);
  const std::uint16_t slot = NewSlot();
  RecordBytes(CreateFontIndirect, params, tail);
  Record(SelectObject, {slot});
  if (font_.exists) FreeSlot(font_.slot);
  font_ = {true, true, key, slot};
}

void WmfWriter::UseTextColor(Color color) {
  if (textColorKnown_ && textColor_ == color) return;
  std::vector<std::uint16_t> params;
  PutColor(params, color);
  Record(SetTextColor, params);
  textColorKnown_ = true;
  textColor_ = color;
}

void WmfWriter::UseFillMode(FillMode mode) {
  if (fillModeKnown_ && fillMode_ == mode) return;
  Record(SetPolyFillMode, {mode == FillMode::Winding ? Winding : Alternate});
  fillModeKnown_ = true;
  fillMode_ = mode;
}

void WmfWriter::Polyline(std::span<const Point> points) {
  CheckOpen();
  if (points.size() < 2) return;
  UsePen(pen);
  // Steps by one point less than the limit, so pieces share an end point. 16001 points give
  // records of 16000 and 2 points; exactly 16000 give one, as the loop ends when no segment is
  // left.
  for (std::size_t first = 0; first + 1 < points.size(); first += MaxPolylinePoints - 1) {
    const std::size_t count = std::min(MaxPolylinePoints, points.size() - first);
    std::vector<std::uint16_t> params{static_cast<std::uint16_t>(count)};
    PutPoints(params, points.subspan(first, count));
    Record(wmf::Polyline, params);
  }
}

void WmfWriter::PolyPolygon(std::span<const std::vector<Point>> polygons, FillMode mode) {
  CheckOpen();
  std::vector<std::span<const Point>> kept;
  for (const auto& polygon : polygons) {
    if (polygon.size() >= 2) {
      kept.emplace_back(polygon.data(), std::min(polygon.size(), MaxPolygonPoints));
    }
  }
  // The polygon count is a single word. Returning before the Use calls leaves no object records
  // for a shape that is not drawn.
  if (kept.empty() || kept.size() > 0xFFFF) return;
  UsePen(pen);
  UseBrush(brush);
  UseFillMode(mode);
  std::vector<std::uint16_t> params;
  if (kept.size() == 1) {
    params.push_back(static_cast<std::uint16_t>(kept[0].size()));
    PutPoints(params, kept[0]);
    Record(wmf::Polygon, params);
    return;
  }
  // All the sizes come before all the points: a triangle and a square give 2, 3, 4 and then 14
  // coordinate words.
  params.push_back(static_cast<std::uint16_t>(kept.size()));
  for (const auto& polygon : kept) params.push_back(static_cast<std::uint16_t>(polygon.size()));
  for (const auto& polygon : kept) PutPoints(params, polygon);
  Record(wmf::PolyPolygon, params);
}

void WmfWriter::Rectangle(const Rect& r) {
  CheckOpen();
  UsePen(pen);
  UseBrush(brush);
  Record(wmf::Rectangle, {Word(r.bottom), Word(r.right), Word(r.top), Word(r.left)});
}

void WmfWriter::Ellipse(const Rect& r) {
  CheckOpen();
  UsePen(pen);
  UseBrush(brush);
  Record(wmf::Ellipse, {Word(r.bottom), Word(r.right), Word(r.top), Word(r.left)});
}

void WmfWriter::FillRect(const Rect& r) {
  CheckOpen();
  if (r.IsEmpty()) return;
  // Fills even when the canvas brush is Clear, and draws no outline. brush_ now holds the solid
  // brush, so the next shape with a Clear brush creates its own again.
  UseBrush({brush.color, BrushStyle::Solid});
  Record(PatBlt, {static_cast<std::uint16_t>(PatCopy & 0xFFFF), static_cast<std::uint16_t>(PatCopy >> 16),
                  Word(r.Height()), Word(r.Width()), Word(r.top), Word(r.left)});
}

void WmfWriter::DrawText(const TextRun& run) {
  CheckOpen();
  const std::string ansi = Utf8ToAnsi(run.text);
  std::vector<int> advances = run.advances;
  // The record needs one advance per ANSI byte, so the run's own are used only if their number
  // matches.
  if (advances.size() != ansi.size()) advances = CharAdvances(font, run.text);

  std::uint16_t options = 0;
  Rect rect;
  // The record has room for one rectangle, which serves as background and clip at once only if
  // both are the same.
  if (run.opaque && (!run.clipped || run.opaqueRect == run.clipRect)) {
    options |= EtoOpaque;
    rect = run.opaqueRect;
    std::vector<std::uint16_t> params;
    PutColor(params, run.opaqueColor);
    Record(SetBkColor, params);
  } else if (run.opaque) {
    // Two different rectangles: the opaque one is filled on its own first.
    const Brush saved = brush;
    // FillRect takes its colour from the canvas brush, so that is swapped for the call and then
    // put back.
    brush = {run.opaqueColor, BrushStyle::Solid};
    FillRect(run.opaqueRect);
    brush = saved;
  }
  if (run.clipped) {
    options |= EtoClipped;
    rect = run.clipRect;
  }
  // Empty text with a rectangle still goes on, since the record may have a background to paint.
  if (ansi.empty() && options == 0) return;

  UseFont(font, run.escapement);
  UseTextColor(font.color);
  std::vector<std::uint16_t> params{Word(run.origin.y), Word(run.origin.x),
                                    static_cast<std::uint16_t>(std::min<std::size_t>(ansi.size(), 0x7FFF)),
                                    options};
  // The four words are present only when an option uses them; without options the text follows at
  // once.
  if (options != 0) {
    params.insert(params.end(), {Word(rect.left), Word(rect.top), Word(rect.right), Word(rect.bottom)});
  }
  const std::size_t length = params[2];
  // Two characters to a word, the first in the low byte: "ABC" gives 0x4241 and 0x0043. The zero
  // pads an odd length so that the advances start on a word.
  for (std::size_t i = 0; i < length; i += 2) {
    const auto low = static_cast<std::uint8_t>(ansi[i]);
    const auto high = i + 1 < length ? static_cast<std::uint8_t>(ansi[i + 1]) : 0;
    params.push_back(static_cast<std::uint16_t>(low | (high << 8)));
  }
  for (std::size_t i = 0; i < length; ++i) params.push_back(Word(advances[i]));
  Record(ExtTextOut, params);
}

void WmfWriter::DrawImage(const Rect& dest, const Image& image) {
  CheckOpen();
  // A bitmap's sides are 16-bit in the record.
  if (image.IsEmpty() || image.Width() > MaxBitmapSide || image.Height() > MaxBitmapSide) return;
  const std::vector<std::uint16_t> params{
      static_cast<std::uint16_t>(SrcCopy & 0xFFFF),
      static_cast<std::uint16_t>(SrcCopy >> 16),
      DibRgbColors,
      Word(image.Height()),
      Word(image.Width()),
      0,
      0,
      Word(dest.Height()),
      Word(dest.Width()),
      Word(dest.top),
      Word(dest.left),
  };
  RecordBytes(StretchDib, params, EncodeDib(image));
}

void WmfWriter::SetClip(std::span<const Rect> region) {
  CheckOpen();
  // Back to the unclipped state saved at the start; that also deselects the
  // objects and forgets the colours and modes set since.
  Record(RestoreDc, {Word(-1)});
  Record(SaveDc, {});
  // The objects stay in the table, so exists and slot are kept and the next use only selects them
  // again.
  pen_.selected = brush_.selected = font_.selected = false;
  textColorKnown_ = fillModeKnown_ = false;
  if (region.empty()) return;

  // The union is the bounding box less everything outside the rectangles.
  Rect bounds = region[0];
  for (const Rect& r : region) {
    bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top),
              std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
  }
  Record(IntersectClipRect, {Word(bounds.bottom), Word(bounds.right), Word(bounds.top), Word(bounds.left)});
  // A single rectangle equals its bounds, so the intersection is already exact.
  if (region.size() == 1) return;
  // For 0,0,10,10 and 10,0,20,20 the bounds are 0,0,20,20 and the part to exclude is 0,10,10,20.
  for (const Rect& r : Outside(bounds, region)) {
    Record(ExcludeClipRect, {Word(r.bottom), Word(r.right), Word(r.top), Word(r.left)});
  }
}

std::vector<std::uint8_t> WmfWriter::Finish() {
  // Balances the one SaveDc that is open at any time. A second Finish throws here, before anything
  // is added.
  Record(RestoreDc, {Word(-1)});
  Record(Eof, {});
  finished_ = true;
  // In words, header included. With nothing drawn the records take 32 words, so the total is 41.
  const std::size_t totalWords = StandardHeaderWords + records_.size() / 2;
  std::vector<std::uint8_t> out;
  out.reserve(StandardHeaderBytes + records_.size());
  auto put16 = [&out](std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  put16(1);  // a memory metafile
  put16(StandardHeaderWords);
  put16(0x0300);  // version
  put16(static_cast<std::uint32_t>(totalWords & 0xFFFF));
  put16(static_cast<std::uint32_t>(totalWords >> 16));
  put16(static_cast<std::uint32_t>(slots_.size()));
  put16(maxRecordWords_ & 0xFFFF);
  put16(maxRecordWords_ >> 16);
  put16(0);  // members
  out.insert(out.end(), records_.begin(), records_.end());
  return out;
}

}  // namespace kelvane::wmf
