// SPDX-License-Identifier: MIT
#include "metafile/page_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "gfx/byte_reader.h"
#include "gfx/canvas.h"
#include "io/file_error.h"
#include "io/input_file.h"
#include "metafile/emf_records.h"
#include "metafile/picture_drawing.h"
#include "metafile/wmf.h"
#include "metafile/wmf_records.h"
#include "text/error.h"

namespace kelvane {

namespace {

constexpr std::size_t CountBytes = 4;
// An EMF record is taken only when more than this much of the file remains: the
// part of its header a reader takes before it trusts the total-size field.
constexpr std::size_t EmfHeaderPart = 100;

// The smallest record there is: a placeable header alone. A count of more
// records than the rest of the file could hold at that size (the last one cut
// short, at most) is no page count.
constexpr std::size_t SmallestRecord = wmf::PlaceableHeaderBytes;

// The platform's invalid-metafile text, with the page and the file it is in.
[[noreturn]] void InvalidPage(long long page, const std::string& name, const char* what) {
  throw Error(std::string(InvalidMetafileText) + ": page " + std::to_string(page) + " of " +
              QuotedName(name) + " " + what);
}

// The 22-byte placeable header is there, with its key and its checksum (the
// exclusive or of the ten words before it).
bool HasPlaceableHeader(std::span<const std::uint8_t> record) {
  if (record.size() < wmf::PlaceableHeaderBytes || ReadU32(record, 0) != wmf::PlaceableKey) {
    return false;
  }
  return wmf::PlaceableChecksum(record) == ReadU16(record, wmf::PlaceableChecksumOffset);
}

// The start of an EMF header record, as far as the bytes reach: type 1 and,
// where the file still holds it, the signature. A placeable record never
// starts this way, so a short tail like this is an EMF cut off by the end.
bool StartsLikeEmf(std::span<const std::uint8_t> record) {
  if (record.size() < 4 || ReadU32(record, emf::HeaderTypeOffset) != emf::EmrHeader) return false;
  return record.size() < emf::HeaderSignatureOffset + 4 ||
         ReadU32(record, emf::HeaderSignatureOffset) == emf::HeaderSignature;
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

// The most of a record's start the checks read: the EMF header's first words,
// the placeable header.
constexpr std::size_t HeadBytes = 64;

// A page file held in memory.
class MemorySource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t Size() const { return bytes_.size(); }
  // Up to HeadBytes from offset, as far as the file reaches.
  std::span<const std::uint8_t> Head(std::size_t offset) {
    return bytes_.subspan(offset, std::min(HeadBytes, bytes_.size() - offset));
  }
  std::vector<std::uint8_t> Copy(std::size_t offset, std::size_t length) const {
    return {bytes_.begin() + offset, bytes_.begin() + offset + length};
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// The file read no longer matches the size it had when opened.
struct FileChanged {};

// A regular file read where its records lie, so that each record's bytes are
// read straight into its picture and the whole file is never held as well.
class FileSource {
 public:
  FileSource(int fd, std::size_t size) : fd_(fd), size_(size) {}
  std::size_t Size() const { return size_; }
  std::span<const std::uint8_t> Head(std::size_t offset) {
    const std::size_t length = std::min(HeadBytes, size_ - offset);
    ReadAt(head_, offset, length);
    return {head_, length};
  }
  std::vector<std::uint8_t> Copy(std::size_t offset, std::size_t length) const {
    std::vector<std::uint8_t> bytes(length);
    ReadAt(bytes.data(), offset, length);
    return bytes;
  }
  // Nothing lies past the size: the file read is the file that was measured.
  bool EndsAtSize() const {
    std::uint8_t byte;
    for (;;) {
      const ssize_t got = ::pread(fd_, &byte, 1, static_cast<off_t>(size_));
      if (got < 0 && errno == EINTR) continue;
      return got == 0;
    }
  }

 private:
  void ReadAt(std::uint8_t* out, std::size_t offset, std::size_t length) const {
    while (length > 0) {
      const ssize_t got = ::pread(fd_, out, length, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) throw FileChanged{};
      out += got, offset += static_cast<std::size_t>(got), length -= static_cast<std::size_t>(got);
    }
  }

  int fd_;
  std::size_t size_;
  std::uint8_t head_[HeadBytes];
};

template <class Source>
std::vector<Metafile> ParseFrom(Source& source, const std::string& name) {
  const std::size_t size = source.Size();
  if (size < CountBytes) {
    throw Error(QuotedName(name) + " is not a page file: it is shorter than its page count");
  }
  const std::int32_t count = ReadI32(source.Head(0), 0);
  // The program never writes a negative count, and a random file has one as
  // often as not: refused, so that it cannot replace the pages on screen.
  if (count < 0) {
    throw Error(QuotedName(name) + " is not a page file: its page count is negative");
  }
  const std::size_t rest = size - CountBytes;
  if (static_cast<std::size_t>(count) > (rest + SmallestRecord - 1) / SmallestRecord) {
    // A text file (a CSV file, a PDF) has letters where the count stands: no
    // count made of them is worth quoting.
    const std::span<const std::uint8_t> head = source.Head(0);
    const bool text = std::all_of(head.begin(), head.begin() + CountBytes, [](std::uint8_t b) {
      return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r';
    });
    if (text) {
      throw Error(QuotedName(name) + " is not a page file: it begins with text, not a page count");
    }
    throw Error(QuotedName(name) + " is not a page file: its page count of " +
                std::to_string(count) + " is more than the file could hold");
  }
  std::vector<Metafile> pictures;
  pictures.reserve(static_cast<std::size_t>(count));
  std::size_t offset = CountBytes;
  for (long long page = 1; page <= count; ++page) {
    // What remains of the file from the record on, and its first bytes.
    const std::size_t remaining = size - offset;
    const std::span<const std::uint8_t> head = source.Head(offset);
    if (StartsLikeEmf(head)) {
      // The total size is checked before a byte of the record is copied.
      if (remaining >= emf::HeaderBytesOffset + 4) {
        const std::uint32_t total = ReadU32(head, emf::HeaderBytesOffset);
        if (total < EmfHeaderPart) InvalidPage(page, name, "has a size below its header");
        if (remaining > EmfHeaderPart && total <= remaining) {
          try {
            pictures.push_back(Metafile::FromEmf(source.Copy(offset, total)));
          } catch (const Error&) {
            InvalidPage(page, name, "has a damaged header");
          }
          offset += total;
          continue;
        }
      }
      InvalidPage(page, name, "runs past the end of the file");
    }
    if (remaining == 0) InvalidPage(page, name, "is missing from the file");
    if (!HasPlaceableHeader(head)) {
      InvalidPage(page, name, "is neither an enhanced metafile nor a placeable metafile");
    }
    // A placeable record carries no length: it takes the rest of the file.
    try {
      pictures.push_back(Metafile::FromPlaceableWmf(source.Copy(offset, remaining)));
    } catch (const Error&) {
      InvalidPage(page, name, "has a damaged header");
    }
    offset = size;
  }
  return pictures;
}

}  // namespace

std::vector<Metafile> ParsePageFile(std::span<const std::uint8_t> bytes, const std::string& name) {
  MemorySource source(bytes);
  return ParseFrom(source, name);
}

std::vector<Metafile> ReadPageFile(const std::string& path) {
  {
    // Read where the records lie. Should the file turn out not to be the size
    // it was opened at, it is read again whole, as any file is.
    const InputFile file(path);
    if (file.Size() > 0 && file.Size() <= MaxPageFileBytes) {
      FileSource source(file.Fd(), static_cast<std::size_t>(file.Size()));
      try {
        std::vector<Metafile> pictures = ParseFrom(source, path);
        if (source.EndsAtSize()) return pictures;
      } catch (const Error&) {
        if (source.EndsAtSize()) throw;
      } catch (const FileChanged&) {
      } catch (const std::bad_alloc&) {
        throw Error("Not enough memory to load file " + QuotedName(path));
      }
    }
  }
  const std::vector<std::uint8_t> bytes = ReadInputFile(path, MaxPageFileBytes);
  try {
    return ParsePageFile(bytes, path);
  } catch (const std::bad_alloc&) {
    throw Error("Not enough memory to load file " + QuotedName(path));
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

}  // namespace kelvane
