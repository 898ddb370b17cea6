#include "gfx/qt/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <new>
#include <thread>

#include "text/error.h"

namespace kelvane {

namespace {

// Raw bytes per band: large enough that a band's flush and fresh window cost
// nothing measurable, small enough that a page gives every processor a band.
constexpr std::size_t BandBytes = 256 * 1024;
constexpr unsigned MaxThreads = 8;
// Chunks of the compressed stream, as PNG writers usually cut them.
constexpr std::size_t IdatBytes = 1024 * 1024;

bool RowIsGrey(const QRgb* row, int width) {
  for (int x = 0; x < width; ++x) {
    const QRgb p = row[x];
    if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) return false;
  }
  return true;
}

// Runs work(i) for i in [0, count) on up to MaxThreads threads, this one
// included; the first exception is rethrown once all have finished.
template <typename Work>
void ForEachBand(int count, const Work& work) {
  std::atomic<int> next{0};
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
  const auto run = [&] {
    for (int i = next++; i < count && !failed; i = next++) {
      try {
        work(i);
      } catch (...) {
        if (!failed.exchange(true)) failure = std::current_exception();
      }
    }
  };
  const unsigned wanted =
      std::min<unsigned>({static_cast<unsigned>(count),
                          std::max(1u, std::thread::hardware_concurrency()), MaxThreads});
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < wanted; ++t) {
    try {
      helpers.emplace_back(run);
    } catch (const std::exception&) {
      break;  // no more threads: the ones there are do the work
    }
  }
  run();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

bool IsAllGrey(const QImage& image, int bandRows, int bands) {
  const int width = image.width(), height = image.height();
  std::atomic<bool> grey{true};
  ForEachBand(bands, [&](int band) {
    const int end = std::min(height, (band + 1) * bandRows);
    for (int y = band * bandRows; y < end && grey; ++y) {
      if (!RowIsGrey(reinterpret_cast<const QRgb*>(image.constScanLine(y)), width)) grey = false;
    }
  });
  return grey;
}

// One band of rows, each with its filter byte (0, none), deflated as a raw
// stream: flushed to a byte boundary, or finished for the last band.
struct Band {
  std::vector<std::uint8_t> deflated;
  uLong adler = 1;
  std::size_t rawBytes = 0;
};

[[noreturn]] void OutOfMemory() { throw Error("Not enough memory for the PNG"); }

Band DeflateBand(const QImage& image, bool grey, int firstRow, int endRow, bool last) {
  const int width = image.width();
  const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * (grey ? 1 : 3);
  Band band;
  band.rawBytes = rowBytes * static_cast<std::size_t>(endRow - firstRow);
  std::vector<std::uint8_t> raw(band.rawBytes);
  std::uint8_t* out = raw.data();
  for (int y = firstRow; y < endRow; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    *out++ = 0;
    if (grey) {
      for (int x = 0; x < width; ++x) *out++ = static_cast<std::uint8_t>(qRed(row[x]));
    } else {
      for (int x = 0; x < width; ++x) {
        *out++ = static_cast<std::uint8_t>(qRed(row[x]));
        *out++ = static_cast<std::uint8_t>(qGreen(row[x]));
        *out++ = static_cast<std::uint8_t>(qBlue(row[x]));
      }
    }
  }
  band.adler = adler32_z(1, raw.data(), raw.size());

  z_stream stream{};
  if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) OutOfMemory();
  struct End {
    z_stream& s;
    ~End() { deflateEnd(&s); }
  } end{stream};
  // The bound of a finished stream, with room for the flush's empty block;
  // more is added should deflate ever want it.
  band.deflated.resize(deflateBound(&stream, raw.size()) + 16);
  stream.next_in = raw.data();
  stream.avail_in = static_cast<uInt>(raw.size());
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  for (;;) {
    if (stream.total_out == band.deflated.size()) band.deflated.resize(band.deflated.size() * 2);
    stream.next_out = band.deflated.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(band.deflated.size() - stream.total_out);
    const int result = deflate(&stream, flush);
    if (result == Z_STREAM_END) break;
    if (result != Z_OK && result != Z_BUF_ERROR) OutOfMemory();
    // A flush is complete once deflate leaves output room unused.
    if (!last && stream.avail_in == 0 && stream.avail_out > 0) break;
  }
  band.deflated.resize(stream.total_out);
  return band;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data,
              std::size_t size) {
  PutU32(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  PutU32(out, static_cast<std::uint32_t>(crc32_z(0, out.data() + start, size + 4)));
}

}  // namespace

std::vector<std::uint8_t> EncodeRgb32Png(const QImage& image) {
  try {
    const int width = image.width(), height = image.height();
    const std::size_t rgbRowBytes = 1 + static_cast<std::size_t>(width) * 3;
    // Bands by the RGB row size: the same bands whichever way the rows go out.
    const int bandRows = static_cast<int>(std::max<std::size_t>(1, BandBytes / rgbRowBytes));
    const int bands = (height + bandRows - 1) / bandRows;
    const bool grey = IsAllGrey(image, bandRows, bands);

    std::vector<Band> deflated(static_cast<std::size_t>(bands));
    ForEachBand(bands, [&](int i) {
      deflated[static_cast<std::size_t>(i)] = DeflateBand(
          image, grey, i * bandRows, std::min(height, (i + 1) * bandRows), i == bands - 1);
    });

    // The zlib stream: its header (deflate, 32K window, fastest level), the
    // bands one after another, the Adler-32 of all the rows.
    std::vector<std::uint8_t> stream = {0x78, 0x01};
    uLong adler = 1;
    std::size_t total = stream.size() + 4;
    for (const Band& band : deflated) total += band.deflated.size();
    stream.reserve(total);
    for (const Band& band : deflated) {
      stream.insert(stream.end(), band.deflated.begin(), band.deflated.end());
      adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawBytes));
    }
    PutU32(stream, static_cast<std::uint32_t>(adler));

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.reserve(stream.size() + stream.size() / IdatBytes * 12 + 64);
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    // 8 bits, grey (0) or RGB (2), deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(grey ? 0 : 2), 0, 0, 0});
    PutChunk(png, "IHDR", header.data(), header.size());
    for (std::size_t at = 0; at < stream.size(); at += IdatBytes) {
      PutChunk(png, "IDAT", stream.data() + at, std::min(IdatBytes, stream.size() - at));
    }
    PutChunk(png, "IEND", nullptr, 0);
    return png;
  } catch (const std::bad_alloc&) {
    OutOfMemory();
  }
}

}  // namespace kelvane
