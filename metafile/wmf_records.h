// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/byte_reader.h"

// Record functions and the constants inside records of Windows metafiles, as
// the WMF player and the WMF writer use them.
namespace kelvane::wmf {

// The placeable header and the byte offsets of its fields.
inline constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
inline constexpr std::size_t PlaceableHeaderBytes = 22;
inline constexpr std::size_t PlaceableKeyOffset = 0;
inline constexpr std::size_t PlaceableBoxOffset = 6;    // left, top, right, bottom: 16 bits each
inline constexpr std::size_t PlaceableUnitsOffset = 14;  // units per inch
// The checksum is the header's last word.
inline constexpr std::size_t PlaceableChecksumOffset = PlaceableHeaderBytes - 2;

// The standard header after it, offsets from its own start.
inline constexpr std::size_t StandardHeaderBytes = 18;
inline constexpr std::uint16_t StandardHeaderWords = 9;
inline constexpr std::size_t StandardTypeOffset = 0;     // 1 memory, 2 disk
inline constexpr std::size_t StandardWordsOffset = 2;    // the header's own size in words
inline constexpr std::size_t StandardVersionOffset = 4;
inline constexpr std::size_t StandardSizeOffset = 6;     // the whole metafile, in words

// The placeable header's checksum: the exclusive or of the ten little-endian
// words before it. header holds at least those 20 bytes.
inline std::uint16_t PlaceableChecksum(std::span<const std::uint8_t> header) {
  std::uint16_t checksum = 0;
  for (std::size_t i = 0; i < PlaceableChecksumOffset; i += 2) checksum ^= ReadU16(header, i);
  return checksum;
}

enum Function : std::uint16_t {
  Eof = 0x0000,
  SaveDc = 0x001E,
  CreatePalette = 0x00F7,
  SetBkMode = 0x0102,
  SetMapMode = 0x0103,
  SetPolyFillMode = 0x0106,
  RestoreDc = 0x0127,
  SelectClipRegion = 0x012C,
  SelectObject = 0x012D,
  SetTextAlign = 0x012E,
  DibCreatePatternBrush = 0x0142,
  DeleteObject = 0x01F0,
  CreatePatternBrush = 0x01F9,
  SetBkColor = 0x0201,
  SetTextColor = 0x0209,
  SetWindowOrg = 0x020B,
  SetWindowExt = 0x020C,
  SetViewportOrg = 0x020D,
  SetViewportExt = 0x020E,
  OffsetWindowOrg = 0x020F,
  OffsetViewportOrg = 0x0211,
  LineTo = 0x0213,
  MoveTo = 0x0214,
  CreatePenIndirect = 0x02FA,
  CreateFontIndirect = 0x02FB,
  CreateBrushIndirect = 0x02FC,
  Polygon = 0x0324,
  Polyline = 0x0325,
  ScaleWindowExt = 0x0410,
  ScaleViewportExt = 0x0412,
  ExcludeClipRect = 0x0415,
  IntersectClipRect = 0x0416,
  Ellipse = 0x0418,
  Rectangle = 0x041B,
  TextOut = 0x0521,
  PolyPolygon = 0x0538,
  RoundRect = 0x061C,
  PatBlt = 0x061D,
  Escape = 0x0626,
  CreateRegion = 0x06FF,
  DibBitBlt = 0x0940,
  ExtTextOut = 0x0A32,
  DibStretchBlt = 0x0B41,
  StretchDib = 0x0F43,
};

enum MapMode : std::uint16_t {
  MmText = 1,
  MmIsotropic = 7,
  MmAnisotropic = 8,
};

enum BkMode : std::uint16_t { Transparent = 1, Opaque = 2 };

enum PolyFill : std::uint16_t { Alternate = 1, Winding = 2 };

// Text alignment bits.
inline constexpr std::uint16_t TaUpdateCp = 0x0001;
inline constexpr std::uint16_t TaRight = 0x0002;
inline constexpr std::uint16_t TaCenter = 0x0006;
inline constexpr std::uint16_t TaHorizontalMask = 0x0006;
inline constexpr std::uint16_t TaBottom = 0x0008;
inline constexpr std::uint16_t TaBaseline = 0x0018;
inline constexpr std::uint16_t TaVerticalMask = 0x0018;

// ExtTextOut options.
inline constexpr std::uint16_t EtoOpaque = 0x0002;
inline constexpr std::uint16_t EtoClipped = 0x0004;

enum PenStyleCode : std::uint16_t {
  PsSolid = 0,
  PsDash = 1,
  PsDot = 2,
  PsDashDot = 3,
  PsDashDotDot = 4,
  PsNull = 5,
  PsInsideFrame = 6,
};
inline constexpr std::uint16_t PsStyleMask = 0x000F;

enum BrushStyleCode : std::uint16_t { BsSolid = 0, BsNull = 1, BsHatched = 2 };

// Ternary raster operations.
inline constexpr std::uint32_t SrcCopy = 0x00CC0020;
inline constexpr std::uint32_t PatCopy = 0x00F00021;
inline constexpr std::uint32_t Blackness = 0x00000042;
inline constexpr std::uint32_t Whiteness = 0x00FF0062;

inline constexpr std::uint16_t DibRgbColors = 0;
inline constexpr std::uint16_t DibPalColors = 1;

inline constexpr int FontFaceBytes = 32;
inline constexpr int FwBold = 700;
inline constexpr int FwSemiBold = 600;

}  // namespace kelvane::wmf
