#include "preview/page_file.h"

#include <new>

#include "gfx/byte_reader.h"
#include "gfx/canvas.h"
#include "metafile/wmf.h"
#include "io/file_error.h"
#include "io/input_file.h"
#include "io/output_file.h"
#include "text/error.h"
#include "metafile/picture_drawing.h"

namespace kelvane {

namespace {

constexpr std::size_t CountBytes = 4;
// An EMF record is taken only when more than this much of the file remains: the
// part of its header a reader takes before it trusts the total-size field.
constexpr std::size_t EmfHeaderPart = 100;
constexpr std::size_t EmfSignatureOffset = 40;
constexpr std::size_t EmfTotalSizeOffset = 48;
constexpr std::uint32_t EmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::size_t PlaceableHeaderBytes = 22;

// The smallest record there is: a placeable header alone. A count of more
// records than the rest of the file could hold at that size (the last one cut
// short, at most) is no page count.
constexpr std::size_t SmallestRecord = 22;

std::string Quoted(const std::string& name) { return QuotedName(name); }

// The platform's invalid-metafile text, with the page and the file it is in.
[[noreturn]] void InvalidPage(long long page, const std::string& name, const char* what) {
  throw Error("Metafile is not valid: page " + std::to_string(page) + " of " + Quoted(name) + " " +
              what);
}

// The 22-byte placeable header is there, with its key and its checksum (the
// exclusive or of the ten words before it).
bool HasPlaceableHeader(std::span<const std::uint8_t> record) {
  if (record.size() < PlaceableHeaderBytes || ReadU32(record, 0) != PlaceableKey) return false;
  std::uint16_t checksum = 0;
  for (std::size_t i = 0; i < PlaceableHeaderBytes - 2; i += 2) checksum ^= ReadU16(record, i);
  return checksum == ReadU16(record, PlaceableHeaderBytes - 2);
}

// The start of an EMF header record, as far as the bytes reach: type 1 and,
// where the file still holds it, the signature. A placeable record never
// starts this way, so a short tail like this is an EMF cut off by the end.
bool StartsLikeEmf(std::span<const std::uint8_t> record) {
  if (record.size() < 4 || ReadU32(record, 0) != 1) return false;
  return record.size() < EmfSignatureOffset + 4 ||
         ReadU32(record, EmfSignatureOffset) == EmfSignature;
}

// Draws nothing: playing a picture onto it finds its malformed records.
class DiscardingCanvas : public Canvas {
 public:
  void Polyline(std::span<const Point>) override {}
  void PolyPolygon(std::span<const std::vector<Point>>, FillMode) override {}
  void Rectangle(const Rect&) override {}
  void Ellipse(const Rect&) override {}
  void FillRect(const Rect&) override {}
  void DrawText(const TextRun&) override {}
  void DrawImage(const Rect&, const Image&) override {}
  void SetClip(std::span<const Rect>) override {}
};

void PutI32(std::vector<std::uint8_t>& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
}

}  // namespace

std::vector<Metafile> ParsePageFile(std::span<const std::uint8_t> bytes, const std::string& name) {
  if (bytes.size() < CountBytes) {
    throw Error(Quoted(name) + " is not a page file: it is shorter than its page count");
  }
  const std::int32_t count = ReadI32(bytes, 0);
  // The program never writes a negative count, and a random file has one as
  // often as not: refused, so that it cannot replace the pages on screen.
  if (count < 0) throw Error(Quoted(name) + " is not a page file: its page count is negative");
  const std::size_t rest = bytes.size() - CountBytes;
  if (static_cast<std::size_t>(count) > (rest + SmallestRecord - 1) / SmallestRecord) {
    throw Error(Quoted(name) + " is not a page file: its page count of " +
                std::to_string(count) + " is more than the file could hold");
  }
  std::vector<Metafile> pictures;
  std::size_t offset = CountBytes;
  for (long long page = 1; page <= count; ++page) {
    const std::span<const std::uint8_t> record = bytes.subspan(offset);
    if (StartsLikeEmf(record)) {
      // The total size is checked before a byte of the record is copied.
      if (record.size() >= EmfTotalSizeOffset + 4) {
        const std::uint32_t total = ReadU32(record, EmfTotalSizeOffset);
        if (total < EmfHeaderPart) InvalidPage(page, name, "has a size below its header");
        if (record.size() > EmfHeaderPart && total <= record.size()) {
          try {
            pictures.push_back(Metafile::FromEmf({record.begin(), record.begin() + total}));
          } catch (const Error&) {
            InvalidPage(page, name, "has a damaged header");
          }
          offset += total;
          continue;
        }
      }
      InvalidPage(page, name, "runs past the end of the file");
    }
    if (record.empty()) InvalidPage(page, name, "is missing from the file");
    if (!HasPlaceableHeader(record)) {
      InvalidPage(page, name, "is neither an enhanced metafile nor a placeable metafile");
    }
    // A placeable record carries no length: it takes the rest of the file.
    try {
      pictures.push_back(Metafile::FromPlaceableWmf({record.begin(), record.end()}));
    } catch (const Error&) {
      InvalidPage(page, name, "has a damaged header");
    }
    offset = bytes.size();
  }
  return pictures;
}

std::vector<Metafile> ReadPageFile(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadInputFile(path, MaxPageFileBytes);
  try {
    return ParsePageFile(bytes, path);
  } catch (const std::bad_alloc&) {
    throw Error("Not enough memory to load file " + Quoted(path));
  }
}

void CheckPagePictures(std::span<const Metafile> pictures, const std::string& name,
                       long long firstPage) {
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    DiscardingCanvas canvas;
    try {
      DrawPicture(canvas, {0, 0}, pictures[i]);
    } catch (const Error&) {
      InvalidPage(firstPage + static_cast<long long>(i), name, "has a record that cannot be drawn");
    }
  }
}

std::vector<std::uint8_t> EncodePageFile(const std::vector<PageToSave>& pages) {
  std::vector<std::uint8_t> out;
  PutI32(out, static_cast<std::int32_t>(pages.size()));
  for (const PageToSave& page : pages) {
    if (page.placeable) {
      const std::vector<std::uint8_t> record = WritePlaceableWmf(*page.picture);
      out.insert(out.end(), record.begin(), record.end());
    } else {
      const std::vector<std::uint8_t>& record = page.picture->Bytes();
      out.insert(out.end(), record.begin(), record.end());
    }
  }
  return out;
}

void WritePageFile(const std::string& path, const std::vector<PageToSave>& pages) {
  // Everything that can fail without the file system fails before it is used.
  const std::vector<std::uint8_t> bytes = EncodePageFile(pages);
  WriteOutputFile(path, bytes);
}

}  // namespace kelvane
