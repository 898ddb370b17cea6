// SPDX-License-Identifier: MIT
#pragma once

// Reads the records of an enhanced metafile for tests: a checked walk over the
// bytes, typed reads inside one record, and a check of the object table.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/byte_reader.h"
#include "gfx/geometry.h"
#include "metafile/metafile.h"

namespace kelvane::test {

namespace emr {
inline constexpr std::uint32_t Header = 1;
inline constexpr std::uint32_t Polygon = 3;
inline constexpr std::uint32_t Polyline = 4;
inline constexpr std::uint32_t PolyPolygon = 8;
inline constexpr std::uint32_t Eof = 14;
inline constexpr std::uint32_t SetBkMode = 18;
inline constexpr std::uint32_t SetPolyFillMode = 19;
inline constexpr std::uint32_t SetTextAlign = 22;
inline constexpr std::uint32_t SetTextColor = 24;
inline constexpr std::uint32_t SetBkColor = 25;
inline constexpr std::uint32_t SelectObject = 37;
inline constexpr std::uint32_t CreatePen = 38;
inline constexpr std::uint32_t CreateBrushIndirect = 39;
inline constexpr std::uint32_t DeleteObject = 40;
inline constexpr std::uint32_t Ellipse = 42;
inline constexpr std::uint32_t Rectangle = 43;
inline constexpr std::uint32_t ExtSelectClipRgn = 75;
inline constexpr std::uint32_t StretchDiBits = 81;
inline constexpr std::uint32_t ExtCreateFontIndirectW = 82;
inline constexpr std::uint32_t ExtTextOutW = 84;
inline constexpr std::uint32_t Polygon16 = 86;
inline constexpr std::uint32_t Polyline16 = 87;
inline constexpr std::uint32_t PolyPolygon16 = 91;
inline constexpr std::uint32_t ExtCreatePen = 95;
}  // namespace emr

inline constexpr std::uint32_t StockNullBrush = 0x80000005;
inline constexpr std::uint32_t StockNullPen = 0x80000008;

// One record; reads past its end throw std::out_of_range. It shares the bytes
// of its metafile, so it outlives the Metafile it was read from.
struct EmfRecord {
  std::uint32_t type = 0;
  std::size_t offset = 0;  // from the start of the metafile
  std::span<const std::uint8_t> bytes;
  std::shared_ptr<const std::vector<std::uint8_t>> owner;

  std::size_t Size() const { return bytes.size(); }
  void Need(std::size_t at, std::size_t count) const {
    if (at > bytes.size() || bytes.size() - at < count) {
      throw std::out_of_range("read past the end of record type " + std::to_string(type));
    }
  }
  std::uint32_t U32(std::size_t at) const { return Need(at, 4), ReadU32(bytes, at); }
  std::int32_t I32(std::size_t at) const { return Need(at, 4), ReadI32(bytes, at); }
  std::uint16_t U16(std::size_t at) const { return Need(at, 2), ReadU16(bytes, at); }
  std::int16_t I16(std::size_t at) const { return Need(at, 2), ReadI16(bytes, at); }
  std::uint8_t U8(std::size_t at) const { return Need(at, 1), bytes[at]; }
  Rect RectAt(std::size_t at) const { return {I32(at), I32(at + 4), I32(at + 8), I32(at + 12)}; }
  // UTF-16 text of count units at a byte offset.
  std::u16string Utf16(std::size_t at, std::size_t count) const {
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(U16(at + 2 * i)));
    return text;
  }
};

// The records from the header to the end-of-file record. Throws
// std::runtime_error when a size is not a multiple of 4, runs past the end, or
// the end-of-file record is missing or not last.
inline std::vector<EmfRecord> EmfRecords(std::vector<std::uint8_t> metafileBytes) {
  const auto owner = std::make_shared<const std::vector<std::uint8_t>>(std::move(metafileBytes));
  const std::span<const std::uint8_t> b(*owner);
  std::vector<EmfRecord> records;
  std::size_t at = 0;
  while (at < b.size()) {
    if (b.size() - at < 8) throw std::runtime_error("record header cut off");
    const std::uint32_t size = ReadU32(b, at + 4);
    if (size < 8 || size % 4 != 0 || size > b.size() - at) {
      throw std::runtime_error("bad record size at " + std::to_string(at));
    }
    records.push_back({ReadU32(b, at), at, b.subspan(at, size), owner});
    at += size;
    if (records.back().type == emr::Eof) break;
  }
  if (records.empty() || records.back().type != emr::Eof || at != b.size()) {
    throw std::runtime_error("no end-of-file record at the end");
  }
  return records;
}

inline std::vector<EmfRecord> EmfRecords(const Metafile& picture) {
  return EmfRecords(picture.Bytes());
}

inline std::vector<EmfRecord> OfType(const std::vector<EmfRecord>& records, std::uint32_t type) {
  std::vector<EmfRecord> found;
  for (const auto& r : records) {
    if (r.type == type) found.push_back(r);
  }
  return found;
}

// EMR_EXTTEXTOUTW: the text and the advances it carries.
inline std::u16string TextOf(const EmfRecord& r) { return r.Utf16(r.U32(48), r.U32(44)); }
inline std::vector<int> DxOf(const EmfRecord& r) {
  std::vector<int> dx;
  const std::uint32_t offDx = r.U32(72);
  if (offDx == 0) return dx;
  for (std::uint32_t i = 0; i < r.U32(44); ++i) dx.push_back(r.I32(offDx + 4 * i));
  return dx;
}

// Plays the object records against a model of the object table and says what
// GDI would refuse: creating in an occupied or out-of-range slot, selecting or
// deleting what does not exist, deleting what is still selected, and objects
// still alive, or not stock ones selected, at the end. Empty when all is well.
inline std::vector<std::string> ObjectTableProblems(const std::vector<EmfRecord>& records,
                                                    std::uint32_t handles) {
  enum class Kind { Pen, Brush, Font };
  std::vector<std::string> problems;
  std::map<std::uint32_t, Kind> live;
  std::map<Kind, std::uint32_t> selected;  // created objects only
  const auto stockKind = [](std::uint32_t handle) {
    const std::uint32_t index = handle & 0x7FFFFFFF;
    if (index <= 5 || index == 18) return Kind::Brush;  // 18: DC_BRUSH
    if (index <= 8 || index == 19) return Kind::Pen;    // 19: DC_PEN
    return Kind::Font;
  };
  for (const auto& r : records) {
    const std::string where = " (record at " + std::to_string(r.offset) + ")";
    if (r.type == emr::CreatePen || r.type == emr::ExtCreatePen ||
        r.type == emr::CreateBrushIndirect || r.type == emr::ExtCreateFontIndirectW) {
      const std::uint32_t slot = r.U32(8);
      const Kind kind = r.type == emr::CreateBrushIndirect          ? Kind::Brush
                        : r.type == emr::ExtCreateFontIndirectW ? Kind::Font
                                                                    : Kind::Pen;
      if (slot == 0 || slot >= handles) problems.push_back("slot out of range" + where);
      if (live.contains(slot)) problems.push_back("slot still in use" + where);
      live[slot] = kind;
    } else if (r.type == emr::SelectObject) {
      const std::uint32_t handle = r.U32(8);
      if (handle & 0x80000000) {
        selected.erase(stockKind(handle));
      } else if (!live.contains(handle)) {
        problems.push_back("selects a missing object" + where);
      } else {
        selected[live[handle]] = handle;
      }
    } else if (r.type == emr::DeleteObject) {
      const std::uint32_t handle = r.U32(8);
      if (!live.contains(handle)) {
        problems.push_back("deletes a missing object" + where);
        continue;
      }
      const auto s = selected.find(live[handle]);
      if (s != selected.end() && s->second == handle) {
        problems.push_back("deletes a selected object" + where);
      }
      live.erase(handle);
    }
  }
  if (!live.empty()) problems.push_back(std::to_string(live.size()) + " objects never deleted");
  if (!selected.empty()) problems.push_back("created objects still selected at the end");
  return problems;
}

}  // namespace kelvane::test
