// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/dib.h"

// Record types and constants of enhanced metafiles, as the recorder writes and
// the player reads them. A plain list: no code.
namespace kelvane::emf {

// Record types.
inline constexpr std::uint32_t EmrHeader = 1;
// Type numbers are stored in the metafile's bytes, so they are fixed by the format: changing or
// reusing one would make existing pictures decode as different drawing orders.
inline constexpr std::uint32_t EmrPolyBezier = 2;
inline constexpr std::uint32_t EmrPolygon = 3;
inline constexpr std::uint32_t EmrPolyline = 4;
// The "To" forms begin at the current position and leave it at their last point, so the effect of
// such a record depends on the ones before it.
inline constexpr std::uint32_t EmrPolyBezierTo = 5;
inline constexpr std::uint32_t EmrPolylineTo = 6;
inline constexpr std::uint32_t EmrPolyPolyline = 7;
inline constexpr std::uint32_t EmrPolyPolygon = 8;
inline constexpr std::uint32_t EmrSetWindowExtEx = 9;
inline constexpr std::uint32_t EmrSetWindowOrgEx = 10;
inline constexpr std::uint32_t EmrSetViewportExtEx = 11;
inline constexpr std::uint32_t EmrSetViewportOrgEx = 12;
inline constexpr std::uint32_t EmrSetBrushOrgEx = 13;
// Closes the record list. The header's record count includes this record as well as the header
// itself.
inline constexpr std::uint32_t EmrEof = 14;
inline constexpr std::uint32_t EmrSetPixelV = 15;
inline constexpr std::uint32_t EmrSetMapperFlags = 16;
inline constexpr std::uint32_t EmrSetMapMode = 17;
inline constexpr std::uint32_t EmrSetBkMode = 18;
inline constexpr std::uint32_t EmrSetPolyFillMode = 19;
inline constexpr std::uint32_t EmrSetRop2 = 20;
inline constexpr std::uint32_t EmrSetStretchBltMode = 21;
inline constexpr std::uint32_t EmrSetTextAlign = 22;
inline constexpr std::uint32_t EmrSetColorAdjustment = 23;
inline constexpr std::uint32_t EmrSetTextColor = 24;
inline constexpr std::uint32_t EmrSetBkColor = 25;
inline constexpr std::uint32_t EmrOffsetClipRgn = 26;
inline constexpr std::uint32_t EmrMoveToEx = 27;
inline constexpr std::uint32_t EmrSetMetaRgn = 28;
inline constexpr std::uint32_t EmrExcludeClipRect = 29;
inline constexpr std::uint32_t EmrIntersectClipRect = 30;
inline constexpr std::uint32_t EmrScaleViewportExtEx = 31;
inline constexpr std::uint32_t EmrScaleWindowExtEx = 32;
// Saves form a stack, and a restore may go back more than one level, so whoever handles these two
// records has to keep every saved state, not just the latest.
inline constexpr std::uint32_t EmrSaveDc = 33;
inline constexpr std::uint32_t EmrRestoreDc = 34;
inline constexpr std::uint32_t EmrSetWorldTransform = 35;
inline constexpr std::uint32_t EmrModifyWorldTransform = 36;
// Takes either an index into the metafile's object table or a stock object value; the high bit
// tells them apart (see StockObject below).
inline constexpr std::uint32_t EmrSelectObject = 37;
inline constexpr std::uint32_t EmrCreatePen = 38;
inline constexpr std::uint32_t EmrCreateBrushIndirect = 39;
inline constexpr std::uint32_t EmrDeleteObject = 40;
inline constexpr std::uint32_t EmrAngleArc = 41;
inline constexpr std::uint32_t EmrEllipse = 42;
inline constexpr std::uint32_t EmrRectangle = 43;
inline constexpr std::uint32_t EmrRoundRect = 44;
inline constexpr std::uint32_t EmrArc = 45;
inline constexpr std::uint32_t EmrChord = 46;
inline constexpr std::uint32_t EmrPie = 47;
inline constexpr std::uint32_t EmrSelectPalette = 48;
inline constexpr std::uint32_t EmrCreatePalette = 49;
inline constexpr std::uint32_t EmrSetPaletteEntries = 50;
inline constexpr std::uint32_t EmrResizePalette = 51;
inline constexpr std::uint32_t EmrRealizePalette = 52;
inline constexpr std::uint32_t EmrExtFloodFill = 53;
inline constexpr std::uint32_t EmrLineTo = 54;
inline constexpr std::uint32_t EmrArcTo = 55;
inline constexpr std::uint32_t EmrPolyDraw = 56;
inline constexpr std::uint32_t EmrSetArcDirection = 57;
inline constexpr std::uint32_t EmrSetMiterLimit = 58;
// Between BeginPath and EndPath, drawing records add to a path instead of painting. The fill,
// stroke, clip and flatten records that follow work on the finished path.
inline constexpr std::uint32_t EmrBeginPath = 59;
inline constexpr std::uint32_t EmrEndPath = 60;
inline constexpr std::uint32_t EmrCloseFigure = 61;
inline constexpr std::uint32_t EmrFillPath = 62;
inline constexpr std::uint32_t EmrStrokeAndFillPath = 63;
inline constexpr std::uint32_t EmrStrokePath = 64;
inline constexpr std::uint32_t EmrFlattenPath = 65;
inline constexpr std::uint32_t EmrWidenPath = 66;
inline constexpr std::uint32_t EmrSelectClipPath = 67;
inline constexpr std::uint32_t EmrAbortPath = 68;
// The numbering jumps from 68 to 70, so code that indexes a table by record type must allow for
// holes.
inline constexpr std::uint32_t EmrGdiComment = 70;
inline constexpr std::uint32_t EmrFillRgn = 71;
inline constexpr std::uint32_t EmrFrameRgn = 72;
inline constexpr std::uint32_t EmrInvertRgn = 73;
inline constexpr std::uint32_t EmrPaintRgn = 74;
inline constexpr std::uint32_t EmrExtSelectClipRgn = 75;
inline constexpr std::uint32_t EmrBitBlt = 76;
inline constexpr std::uint32_t EmrStretchBlt = 77;
inline constexpr std::uint32_t EmrMaskBlt = 78;
inline constexpr std::uint32_t EmrPlgBlt = 79;
inline constexpr std::uint32_t EmrSetDiBitsToDevice = 80;
inline constexpr std::uint32_t EmrStretchDiBits = 81;
inline constexpr std::uint32_t EmrExtCreateFontIndirectW = 82;
inline constexpr std::uint32_t EmrExtTextOutA = 83;
inline constexpr std::uint32_t EmrExtTextOutW = 84;
// The 16-bit forms store each coordinate in two bytes instead of four; point counts stay 32 bits
// wide. Types 85 to 91 are the 32-bit types 2 to 8 plus 83, for example Polygon 3 and Polygon16
// 86. PolyDraw breaks the pattern: 56 becomes 92, so the 32-bit type cannot be found by
// subtraction there.
inline constexpr std::uint32_t EmrPolyBezier16 = 85;
inline constexpr std::uint32_t EmrPolygon16 = 86;
inline constexpr std::uint32_t EmrPolyline16 = 87;
inline constexpr std::uint32_t EmrPolyBezierTo16 = 88;
inline constexpr std::uint32_t EmrPolylineTo16 = 89;
inline constexpr std::uint32_t EmrPolyPolyline16 = 90;
inline constexpr std::uint32_t EmrPolyPolygon16 = 91;
inline constexpr std::uint32_t EmrPolyDraw16 = 92;
inline constexpr std::uint32_t EmrCreateMonoBrush = 93;
inline constexpr std::uint32_t EmrCreateDibPatternBrushPt = 94;
inline constexpr std::uint32_t EmrExtCreatePen = 95;
inline constexpr std::uint32_t EmrPolyTextOutA = 96;
inline constexpr std::uint32_t EmrPolyTextOutW = 97;
inline constexpr std::uint32_t EmrSetIcmMode = 98;
inline constexpr std::uint32_t EmrCreateColorSpace = 99;
inline constexpr std::uint32_t EmrSetColorSpace = 100;
inline constexpr std::uint32_t EmrDeleteColorSpace = 101;
// From here the numbers are sparse: 101 is followed by 114, and 117, 119 and 121 have no name in
// this list.
inline constexpr std::uint32_t EmrAlphaBlend = 114;
inline constexpr std::uint32_t EmrSetLayout = 115;
inline constexpr std::uint32_t EmrTransparentBlt = 116;
inline constexpr std::uint32_t EmrGradientFill = 118;
inline constexpr std::uint32_t EmrSetTextJustification = 120;
inline constexpr std::uint32_t EmrCreateColorSpaceW = 122;

// The header record.
inline constexpr std::uint32_t HeaderSignature = 0x464D4520;  // " EMF"
inline constexpr std::uint32_t HeaderVersion = 0x00010000;
// The least that FromEmf accepts, both for the bytes at hand and for the header's own size field.
// It is where the millimetre size ends: offset 80 plus 8 bytes.
inline constexpr std::uint32_t HeaderSizeBase = 88;              // up to szlMillimeters
inline constexpr std::uint32_t HeaderSizeWithPixelFormat = 100;  // + pixel format fields
// The micrometre size starts at 100 and takes 8 bytes, so a header must be at least this long
// before that field may be read.
inline constexpr std::uint32_t HeaderSizeWithMicrometers = 108;  // + szlMicrometers

// Byte offsets of the header record's fields, from the record's start.
inline constexpr std::size_t HeaderTypeOffset = 0;
// Size of the header record alone; the size of the whole metafile is the separate field at
// HeaderBytesOffset.
inline constexpr std::size_t HeaderSizeOffset = 4;
inline constexpr std::size_t HeaderBoundsOffset = 8;        // RECTL, device pixels
inline constexpr std::size_t HeaderFrameOffset = 24;        // RECTL, 0.01 mm
// A check of the signature needs 44 bytes: this offset plus the four bytes of the value.
inline constexpr std::size_t HeaderSignatureOffset = 40;
inline constexpr std::size_t HeaderVersionOffset = 44;
inline constexpr std::size_t HeaderBytesOffset = 48;        // the whole metafile's size
inline constexpr std::size_t HeaderRecordsOffset = 52;
// Read as 16 bits: the two bytes after it belong to another field, and a 32-bit read would mix
// them into the count.
inline constexpr std::size_t HeaderHandlesOffset = 56;      // 16 bits
inline constexpr std::size_t HeaderDeviceOffset = 72;       // szlDevice, pixels
inline constexpr std::size_t HeaderMillimetersOffset = 80;  // szlMillimeters
inline constexpr std::size_t HeaderMicrometersOffset = 100; // szlMicrometers

// Mapping modes.
inline constexpr std::uint32_t MmText = 1;
inline constexpr std::uint32_t MmLoMetric = 2;
inline constexpr std::uint32_t MmHiMetric = 3;
inline constexpr std::uint32_t MmLoEnglish = 4;
inline constexpr std::uint32_t MmHiEnglish = 5;
inline constexpr std::uint32_t MmTwips = 6;
// Only this mode and MmAnisotropic take their scale from the window and viewport extents. The
// modes before them have fixed units, and in 2 to 6 the y axis points up.
inline constexpr std::uint32_t MmIsotropic = 7;
inline constexpr std::uint32_t MmAnisotropic = 8;

// MODIFYWORLDTRANSFORM modes.
inline constexpr std::uint32_t MwtIdentity = 1;
// The order matters because matrix products do not commute. Points are row vectors, so left
// multiplication applies the record's matrix before the current transform and right multiplication
// applies it after.
inline constexpr std::uint32_t MwtLeftMultiply = 2;
inline constexpr std::uint32_t MwtRightMultiply = 3;
inline constexpr std::uint32_t MwtSet = 4;

// Background modes.
inline constexpr std::uint32_t BkTransparent = 1;
inline constexpr std::uint32_t BkOpaque = 2;

// Polygon fill modes.
inline constexpr std::uint32_t FillAlternate = 1;
// The modes differ where outlines overlap. For a square inside a larger one, both drawn in the
// same direction, alternate leaves the inner square as a hole and winding fills it.
inline constexpr std::uint32_t FillWinding = 2;

// Arc directions.
inline constexpr std::uint32_t ArcCounterClockwise = 1;
inline constexpr std::uint32_t ArcClockwise = 2;

// Text alignment bits (SETTEXTALIGN).
inline constexpr std::uint32_t TaUpdateCp = 0x0001;
// Zero, as is TaTop, so it cannot be found with a bit test: mask with TaHorizontalMask and compare
// the result.
inline constexpr std::uint32_t TaLeft = 0x0000;
inline constexpr std::uint32_t TaRight = 0x0002;
// Contains TaRight's bit: 0x0006 & 0x0002 is not zero, so a plain test for right alignment would
// also match centred text. Compare the masked value instead.
inline constexpr std::uint32_t TaCenter = 0x0006;
inline constexpr std::uint32_t TaHorizontalMask = 0x0006;
inline constexpr std::uint32_t TaTop = 0x0000;
inline constexpr std::uint32_t TaBottom = 0x0008;
// Contains TaBottom's bit in the same way (0x0018 & 0x0008), so vertical alignment must also be
// compared after masking with TaVerticalMask.
inline constexpr std::uint32_t TaBaseline = 0x0018;
inline constexpr std::uint32_t TaVerticalMask = 0x0018;
inline constexpr std::uint32_t TaRtlReading = 0x0100;

// EXTTEXTOUT options.
inline constexpr std::uint32_t EtoOpaque = 0x0002;
inline constexpr std::uint32_t EtoClipped = 0x0004;
// The string then holds glyph indices of the selected font, not characters, and must not be
// treated as text.
inline constexpr std::uint32_t EtoGlyphIndex = 0x0010;
inline constexpr std::uint32_t EtoRtlReading = 0x0080;
inline constexpr std::uint32_t EtoNoRect = 0x0100;
// Each character then has a pair of advances, x and y, so the spacing array is twice as long.
inline constexpr std::uint32_t EtoPdy = 0x2000;

// Graphics modes of EXTTEXTOUT.
inline constexpr std::uint32_t GmCompatible = 1;
inline constexpr std::uint32_t GmAdvanced = 2;

// Pen styles (low four bits), end caps, joins and types.
inline constexpr std::uint32_t PsSolid = 0;
inline constexpr std::uint32_t PsDash = 1;
inline constexpr std::uint32_t PsDot = 2;
inline constexpr std::uint32_t PsDashDot = 3;
inline constexpr std::uint32_t PsDashDotDot = 4;
inline constexpr std::uint32_t PsNull = 5;
inline constexpr std::uint32_t PsInsideFrame = 6;
inline constexpr std::uint32_t PsUserStyle = 7;
inline constexpr std::uint32_t PsAlternate = 8;
// Style, cap, join and type share one word and have to be split by mask. PsGeometric, PsJoinMiter,
// PsEndCapFlat and PsSolid together give 0x00012200; this mask leaves 0, the solid style, and
// PsTypeMask leaves 0x00010000, geometric.
inline constexpr std::uint32_t PsStyleMask = 0x0000000F;
// Round caps and round joins have the value 0, so a geometric pen without these bits is a round
// one, not one with nothing set.
inline constexpr std::uint32_t PsEndCapFlat = 0x00000200;
inline constexpr std::uint32_t PsJoinMiter = 0x00002000;
inline constexpr std::uint32_t PsCosmetic = 0x00000000;
inline constexpr std::uint32_t PsGeometric = 0x00010000;
inline constexpr std::uint32_t PsTypeMask = 0x000F0000;

// Brush styles.
inline constexpr std::uint32_t BsSolid = 0;
inline constexpr std::uint32_t BsNull = 1;
inline constexpr std::uint32_t BsHatched = 2;
inline constexpr std::uint32_t BsPattern = 3;
inline constexpr std::uint32_t BsDibPattern = 5;
inline constexpr std::uint32_t BsDibPatternPt = 6;

// Stock objects: SELECTOBJECT indices with the high bit set.
inline constexpr std::uint32_t StockObject = 0x80000000;
inline constexpr std::uint32_t WhiteBrush = 0x80000000;
inline constexpr std::uint32_t LtGrayBrush = 0x80000001;
inline constexpr std::uint32_t GrayBrush = 0x80000002;
inline constexpr std::uint32_t DkGrayBrush = 0x80000003;
inline constexpr std::uint32_t BlackBrush = 0x80000004;
inline constexpr std::uint32_t NullBrush = 0x80000005;
inline constexpr std::uint32_t WhitePen = 0x80000006;
inline constexpr std::uint32_t BlackPen = 0x80000007;
inline constexpr std::uint32_t NullPen = 0x80000008;
inline constexpr std::uint32_t OemFixedFont = 0x8000000A;
inline constexpr std::uint32_t AnsiFixedFont = 0x8000000B;
inline constexpr std::uint32_t AnsiVarFont = 0x8000000C;
inline constexpr std::uint32_t SystemFont = 0x8000000D;
inline constexpr std::uint32_t DeviceDefaultFont = 0x8000000E;
// Lies among the fonts, and DcBrush and DcPen follow them, so the kind of a stock object cannot be
// told by one range test per kind.
inline constexpr std::uint32_t DefaultPalette = 0x8000000F;
inline constexpr std::uint32_t SystemFixedFont = 0x80000010;
inline constexpr std::uint32_t DefaultGuiFont = 0x80000011;
inline constexpr std::uint32_t DcBrush = 0x80000012;
inline constexpr std::uint32_t DcPen = 0x80000013;

// Font record sizes: a LOGFONTW alone, with the panose fields, with the
// design vector of no axes.
inline constexpr std::uint32_t LogFontSize = 92;
// The 12 bytes are the record's type, its size and the object index, four bytes each; the font
// description follows.
inline constexpr std::uint32_t FontRecordLogFont = 12 + 92;
inline constexpr std::uint32_t FontRecordPanose = 12 + 320;
inline constexpr std::uint32_t FontRecordDesignVector = 12 + 356;
// Counts UTF-16 units, terminator included. They fill 64 of LogFontSize's 92 bytes.
inline constexpr int FaceNameChars = 32;
inline constexpr int FwBold = 700;
inline constexpr int FwSemiBold = 600;

// Clipping region modes.
inline constexpr std::uint32_t RgnAnd = 1;
inline constexpr std::uint32_t RgnOr = 2;
inline constexpr std::uint32_t RgnXor = 3;
inline constexpr std::uint32_t RgnDiff = 4;
// Replaces the clip region instead of combining with it. It is also the mode that can come without
// region data, which removes the clipping.
inline constexpr std::uint32_t RgnCopy = 5;
// Rectangles of 16 bytes each follow the header, so a region of three takes 32 + 48 = 80 bytes.
inline constexpr std::uint32_t RegionHeaderSize = 32;  // RGNDATAHEADER
inline constexpr std::uint32_t RegionRectangles = 1;   // its iType

// Raster operations.
inline constexpr std::uint32_t SrcCopy = 0x00CC0020;
inline constexpr std::uint32_t SrcPaint = 0x00EE0086;
inline constexpr std::uint32_t SrcAnd = 0x008800C6;
inline constexpr std::uint32_t SrcInvert = 0x00660046;
inline constexpr std::uint32_t SrcErase = 0x00440328;
inline constexpr std::uint32_t NotSrcErase = 0x001100A6;
// This operation, Blackness and Whiteness do not depend on a source, so a blit using them needs no
// bitmap.
inline constexpr std::uint32_t PatCopy = 0x00F00021;
inline constexpr std::uint32_t Blackness = 0x00000042;
inline constexpr std::uint32_t Whiteness = 0x00FF0062;

// Bitmaps.
inline constexpr std::uint32_t DibRgbColors = 0;
// The colour table then holds 16-bit palette indices instead of four-byte colours: 256 entries
// take 512 bytes, not 1024, which moves the start of the pixels in a packed bitmap.
inline constexpr std::uint32_t DibPalColors = 1;
using dib::BiBitfields;
using dib::BiRgb;
using dib::BitmapCoreHeaderSize;
using dib::BitmapInfoHeaderSize;

}  // namespace kelvane::emf
