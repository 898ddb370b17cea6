// SPDX-License-Identifier: MIT
#include "qt/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <exception>
#include <new>
#include <optional>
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

// Whether every pixel of the row is grey: red, green and blue alike. No early
// exit, so that the loop vectorises; a row is short.
bool RowIsGrey(const QRgb* row, int width) {
  QRgb differ = 0;
  for (int x = 0; x < width; ++x) differ |= (row[x] ^ (row[x] >> 8)) & 0xFFFFu;
  return differ == 0;
}

// Runs first(i) for every i in [0, count), then second(i, state) for every i,
// on up to MaxThreads threads (this one included) made once for both rounds,
// each with a State of its own for the second round. The first exception is
// rethrown once all threads have finished.
template <typename State, typename First, typename Second>
void TwoRoundsInBands(int count, const First& first, const Second& second) {
  std::atomic<int> nextFirst{0}, nextSecond{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  const auto drain = [&](std::atomic<int>& next, const auto& work) {
    try {
      for (int i = next++; i < count && !failed; i = next++) work(i);
    } catch (...) {
      if (!failed.exchange(true)) failure = std::current_exception();
    }
  };
  const auto wanted = static_cast<std::ptrdiff_t>(
      std::min<unsigned>({static_cast<unsigned>(count),
                          std::max(1u, std::thread::hardware_concurrency()), MaxThreads}));
  std::barrier between(wanted);
  const auto run = [&] {
    drain(nextFirst, first);
    between.arrive_and_wait();
    std::optional<State> state;  // made for the first band the thread takes
    drain(nextSecond, [&](int i) {
      if (!state) state.emplace();
      second(i, *state);
    });
  };
  std::vector<std::thread> helpers;
  for (std::ptrdiff_t t = 1; t < wanted; ++t) {
    try {
      helpers.emplace_back(run);
    } catch (const std::exception&) {
      // No more threads: the ones there are do the work, and the barrier
      // waits for no one who never started.
      for (std::ptrdiff_t missing = t; missing < wanted; ++missing) between.arrive_and_drop();
      break;
    }
  }
  run();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

// One band of rows, each with its filter byte (0, none), deflated as a raw
// stream: flushed to a byte boundary, or finished for the last band.
struct Band {
  std::vector<std::uint8_t> deflated;
  uLong adler = 1;
  std::size_t rawBytes = 0;
};

[[noreturn]] void OutOfMemory() { throw Error("Not enough memory for the PNG"); }

// Deflates bands one after another with one zlib stream and one pair of
// buffers, reset for each band: a thread's bands reuse what the first made.
class BandDeflater {
 public:
  BandDeflater() {
    if (deflateInit2(&stream_, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) OutOfMemory();
  }
  ~BandDeflater() { deflateEnd(&stream_); }
  BandDeflater(const BandDeflater&) = delete;
  BandDeflater& operator=(const BandDeflater&) = delete;

  Band Deflate(const QImage& image, bool grey, int firstRow, int endRow, bool last) {
    Band band;
    band.rawBytes = Rows(image, grey, firstRow, endRow);
    band.adler = adler32_z(1, raw_.data(), band.rawBytes);
    if (deflateReset(&stream_) != Z_OK) OutOfMemory();
    // The bound of a finished stream, with room for the flush's empty block;
    // more is added should deflate ever want it.
    const std::size_t bound = deflateBound(&stream_, band.rawBytes) + 16;
    if (out_.size() < bound) out_.resize(bound);
    stream_.next_in = raw_.data();
    stream_.avail_in = static_cast<uInt>(band.rawBytes);
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
      if (stream_.total_out == out_.size()) out_.resize(out_.size() * 2);
      stream_.next_out = out_.data() + stream_.total_out;
      stream_.avail_out = static_cast<uInt>(out_.size() - stream_.total_out);
      const int result = deflate(&stream_, flush);
      if (result == Z_STREAM_END) break;
      if (result != Z_OK && result != Z_BUF_ERROR) OutOfMemory();
      // A flush is complete once deflate leaves output room unused.
      if (!last && stream_.avail_in == 0 && stream_.avail_out > 0) break;
    }
    band.deflated.assign(out_.begin(),
                         out_.begin() + static_cast<std::ptrdiff_t>(stream_.total_out));
    return band;
  }

 private:
  // The band's rows as the PNG has them, into raw_; returns their size.
  std::size_t Rows(const QImage& image, bool grey, int firstRow, int endRow) {
    const int width = image.width();
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * (grey ? 1 : 3);
    const std::size_t size = rowBytes * static_cast<std::size_t>(endRow - firstRow);
    if (raw_.size() < size) raw_.resize(size);
    std::uint8_t* out = raw_.data();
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
    return size;
  }

  z_stream stream_{};
  std::vector<std::uint8_t> raw_;
  std::vector<std::uint8_t> out_;
};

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
    // First whether every band is grey, then every band deflated as that says.
    std::atomic<bool> grey{true};
    std::vector<Band> deflated(static_cast<std::size_t>(bands));
    TwoRoundsInBands<BandDeflater>(
        bands,
        [&](int i) {
          const int end = std::min(height, (i + 1) * bandRows);
          for (int y = i * bandRows; y < end && grey; ++y) {
            if (!RowIsGrey(reinterpret_cast<const QRgb*>(image.constScanLine(y)), width)) {
              grey = false;
            }
          }
        },
        [&](int i, BandDeflater& deflater) {
          deflated[static_cast<std::size_t>(i)] = deflater.Deflate(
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
