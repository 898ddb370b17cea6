// SPDX-License-Identifier: MIT
#include "metafile/record_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "text/error.h"

namespace kelvane {
namespace {

// 12 bytes: 0x0201, 0x06050403 little-endian, then -2 as 32 bits, then 0x0B0A.
const std::vector<std::uint8_t> Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                      0xFE, 0xFF, 0xFF, 0xFF, 0x0A, 0x0B};

// The result is widened to 64 bits so that one field holds both unsigned 32-bit and negative
// values. A -2 wrongly read as unsigned would show up as 4294967294.
struct ReadCase {
  const char* name;
  std::function<std::int64_t(RecordReader&)> read;
  std::int64_t value;
  std::size_t position;  // of the reader read from: At() reads leave it where it was
};

TEST(RecordReader, ReadsLittleEndianInsideTheRecord) {
  // The comma operator runs its left side first, so U16 moves to 2 before U32 reads bytes 2 to 5
  // and stops at 6. At(12) is a valid offset with nothing behind it.
  const ReadCase cases[] = {
      {"16 bits from the start", [](RecordReader& r) { return r.U16(); }, 0x0201, 2},
      {"32 bits after 16", [](RecordReader& r) { return r.U16(), r.U32(); }, 0x06050403, 6},
      {"signed 32 bits at an offset", [](RecordReader& r) { return r.At(6).I32(); }, -2, 0},
      {"signed 16 bits", [](RecordReader& r) { return r.At(6).I16(); }, -2, 0},
      {"the last two bytes exactly", [](RecordReader& r) { return r.At(10).U16(); }, 0x0B0A, 0},
      {"skipped bytes are not read", [](RecordReader& r) { return r.Skip(11), r.U8(); }, 0x0B,
       12},
      {"some bytes, then the rest", [](RecordReader& r) {
         // Packs two results into one number: the fourth byte is 4 and 8 bytes remain, giving 4 *
         // 100 + 8 = 408.
         const auto some = r.Bytes(4);
         return std::int64_t(some[3]) * 100 + std::int64_t(r.Rest().size());
       },
       408, 12},
      {"nothing is left at the very end", [](RecordReader& r) { return r.At(12).Rest().size(); },
       0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordReader reader(Bytes);
    // The read has to come before the position checks, since it is what moves the reader.
    EXPECT_EQ(c.read(reader), c.value);
    EXPECT_EQ(reader.Position(), c.position);
    // Position and remaining bytes add up to the record's 12 at any point.
    EXPECT_EQ(reader.Remaining(), Bytes.size() - c.position);
  }
}

// The read returns nothing because the case is about the exception, not a value.
struct OutOfBoundsCase {
  const char* name;
  std::function<void(RecordReader&)> read;
};

TEST(RecordReader, AReadPastTheEndIsAnInvalidMetafile) {
  // The limits sit one step past what is allowed: At(12) succeeds and the U16 after it fails,
  // while At(13) fails by itself. After Skip(4) 8 bytes are left, so 9 is one too many. The huge
  // values are 2 to the 40th, which would become 0 and pass if cut to 32 bits.
  const OutOfBoundsCase cases[] = {
      {"32 bits over the end", [](RecordReader& r) { r.At(10).U32(); }},
      {"16 bits at the end", [](RecordReader& r) { r.At(12).U16(); }},
      {"an offset past the end", [](RecordReader& r) { r.At(13); }},
      {"a huge offset", [](RecordReader& r) { r.At(std::uint64_t{1} << 40); }},
      {"more bytes than are left", [](RecordReader& r) { r.Skip(4), r.Bytes(9); }},
      {"a huge count", [](RecordReader& r) { r.Bytes(std::uint64_t{1} << 40); }},
      {"skipping past the end", [](RecordReader& r) { r.Skip(13); }},
      {"needing more than the record", [](RecordReader& r) { r.Need(13); }},
      {"one read too many", [](RecordReader& r) { r.U32(), r.U32(), r.U32(), r.U8(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh reader for each case, so a failed read cannot affect the next one.
    RecordReader reader(Bytes);
    try {
      c.read(reader);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Metafile is not valid");
    }
  }
}

}  // namespace
}  // namespace kelvane
