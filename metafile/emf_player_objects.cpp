// SPDX-License-Identifier: MIT
// The EMF player: pens, brushes and fonts, created, selected and deleted, and
// as the canvas takes them.
#include "metafile/emf_player_state.h"

#include <algorithm>
#include <string>

#include "gfx/byte_reader.h"
#include "text/utf8.h"

namespace kelvane::emf_play {

namespace {

LogPen StockPen(Color color, bool null) {
  LogPen pen;
  pen.color = color;
  if (null) pen.style = PsNull;
  return pen;
}

LogBrush StockBrush(std::uint8_t gray, bool null = false) { return {null, {gray, gray, gray}}; }

// Takes two bytes per UTF-16 unit and stops at the first zero unit or at the end of the field, so
// a name that fills the field needs no terminator. An odd last byte is ignored.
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

}  // namespace

// The stock flag makes TargetFontHeight() ignore the height field, and a name left empty becomes
// Arial in TargetFont().
LogFont StockFont(bool fixed) {
  LogFont font;
  font.stock = true;
  if (fixed) font.name = "Courier New";
  return font;
}

// Patterns are not drawn; the shapes keep their outlines.
void Player::CreatePatternBrush(const Record& r) { Store(r.U32(8), LogBrush{true, White}); }
// The placeholder occupies the index, replacing whatever was there. Selecting it matches none of
// the kinds SelectObject() looks for, so the state stays as it was.
void Player::CreatePalette(const Record& r) { Store(r.U32(8), OtherObject{}); }
void Player::SelectObject(const Record& r) { SelectObject(r.U32(8)); }
void Player::DeleteObject(const Record& r) { DeleteObject(r.U32(8)); }

Pen Player::TargetPen() const {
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
  // A cosmetic pen is one pixel wide whatever its recorded width or the transform. A geometric pen
  // of width 0 passes 0 on; other widths scale with the x axis and never fall below 1, so width 3
  // at scale 0.1 still gives 1.
  if (p.cosmetic || p.width == 0) {
    pen.Width = p.cosmetic ? 1 : 0;
  } else {
    pen.Width = std::max(1, ToPixel(std::abs(double(p.width)) * ToTarget().XScale()));
  }
  return pen;
}

Brush Player::TargetBrush() const {
  return {state_.brush.color, state_.brush.null ? BrushStyle::Clear : BrushStyle::Solid};
}

Font Player::TargetFont() const { return TargetFont(ToTarget()); }

Font Player::TargetFont(const Affine& toTarget) const {
  const LogFont& f = state_.font;
  Font font;
  font.SetPixelsPerInch(savedFont_.PixelsPerInch());
  font.Name = f.name.empty() ? "Arial" : f.name;
  font.Style = (f.weight >= FwSemiBold ? FontBold : 0u) | (f.italic ? FontItalic : 0u) |
               (f.underline ? FontUnderline : 0u) | (f.strikeOut ? FontStrikeOut : 0u);
  font.color = state_.textColor;
  font.Charset = f.charset;
  const double height = TargetFontHeight(toTarget);
  int pixels = ToPixel(height);
  // A height that rounds to zero becomes one pixel with its sign kept: -0.3 gives -1.
  if (pixels == 0) pixels = height < 0 ? -1 : 1;
  font.SetHeight(pixels);
  return font;
}

double Player::TargetFontHeight(const Affine& toTarget) const {
  const LogFont& f = state_.font;
  // A stock font or a zero height skips toTarget, so the world transform and mapping mode do not
  // affect its size. With 960 device pixels over 254 mm the resolution is 96 per inch; ten points
  // are then 13.33 pixels, and a deviceToTarget_ scale of 0.5 returns -6.67.
  if (f.height == 0 || f.stock) {
    // Ten points on the reference device, sized with the picture.
    const double dpiY = devicePixels_.cy * 25.4 / deviceMillimeters_.cy;
    return -10.0 * dpiY / 72.0 * std::abs(deviceToTarget_.m22);
  }
  return f.height * toTarget.YScale();
}

void Player::SelectPenAndBrush() {
  target_.pen = TargetPen();
  target_.brush = TargetBrush();
}

FillMode Player::TargetFillMode() const {
  return state_.fillMode == FillWinding ? FillMode::Winding : FillMode::Alternate;
}

// Index 0 is the metafile itself; the others must lie below the header's
// handle count. The table grows as objects arrive.
std::size_t Player::CheckIndex(std::uint32_t index) const {
  // With a handle count of 5, indices 1 to 4 pass and 5 throws. MaxObjects caps the limit however
  // large a count the header claims.
  const std::size_t limit = std::min<std::size_t>(picture_.Emf().handles, MaxObjects);
  if (index == 0 || index >= limit) InvalidMetafile();
  return index;
}

// The index is checked before the table grows, so a bad record cannot force a huge allocation.
// Slots skipped by the growth hold no object, and storing at a used index replaces the old one.
void Player::Store(std::uint32_t index, GdiObject object) {
  const std::size_t i = CheckIndex(index);
  if (objects_.size() <= i) objects_.resize(i + 1);
  objects_[i] = std::move(object);
}

// The width is a point in the record: its x at 16 is used, its y at 20 is not read.
void Player::CreatePen(const Record& r) {
  r.Need(28);
  LogPen pen;
  pen.style = r.U32(12);
  pen.width = r.I32(16);
  pen.cosmetic = false;
  pen.color = r.ColorAt(24);
  Store(r.U32(8), pen);
}

void Player::ExtCreatePen(const Record& r) {
  r.Need(52);
  LogPen pen;
  pen.style = r.U32(28);
  pen.cosmetic = (pen.style & PsTypeMask) != PsGeometric;
  // The width is unsigned in the record; capping it keeps a value above INT32_MAX from turning
  // negative.
  pen.width = static_cast<int>(std::min<std::uint32_t>(r.U32(32), INT32_MAX));
  // A null brush makes the pen invisible whatever its line style. This comes after the cosmetic
  // test, which needs the type bits of the original style.
  if (r.U32(36) == BsNull) pen.style = PsNull;
  pen.color = r.ColorAt(40);
  Store(r.U32(8), pen);
}

void Player::CreateBrush(const Record& r) {
  r.Need(24);
  const std::uint32_t style = r.U32(12);
  // Hatches are not drawn; a hatched shape keeps its outline.
  Store(r.U32(8), LogBrush{style != BsSolid, r.ColorAt(16)});
}

void Player::CreateFont(const Record& r) {
  // The size is checked up front, so a record too short for the fixed font fields throws before
  // any is read.
  if (r.Size() < FontRecordLogFont) InvalidMetafile();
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

// Stock objects are recognised by a flag bit in the index and never touch the table; an unknown
// one changes nothing. Other indices go through CheckIndex(), which throws when out of range.
void Player::SelectObject(std::uint32_t index) {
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
  // The state receives a copy, so deleting or replacing the table entry later leaves the selected
  // pen, brush or font in use. An emptied slot matches no kind and selects nothing.
  if (const auto* pen = std::get_if<LogPen>(&object)) state_.pen = *pen;
  if (const auto* brush = std::get_if<LogBrush>(&object)) state_.brush = *brush;
  if (const auto* font = std::get_if<LogFont>(&object)) state_.font = *font;
}

void Player::DeleteObject(std::uint32_t index) {
  if (index & StockObject) return;
  const std::size_t i = CheckIndex(index);
  // The slot is emptied rather than erased, because erasing would shift the objects behind it to
  // other indices. Deleting an index never created does nothing.
  if (i < objects_.size()) objects_[i] = std::monostate{};
}

}  // namespace kelvane::emf_play
