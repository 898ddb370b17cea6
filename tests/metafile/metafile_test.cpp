// SPDX-License-Identifier: MIT
#include "metafile/metafile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/emf_builder.h"
#include "tests/support/wmf_builder.h"
#include "text/error.h"

namespace kelvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::WmfBuilder;

// Takes the bytes by value, so the valid file a test built stays intact for its other cases. at()
// throws if the offset lies outside the data, which stops a case from silently testing nothing.
Bytes Changed(Bytes bytes, std::size_t offset, std::uint8_t value) {
  bytes.at(offset) = value;
  return bytes;
}

// Also works on a copy. The size has to be below the current length, because resize() would
// otherwise append zeros instead of cutting.
Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

TEST(MetafileFromEmf, ReadsEveryHeaderFieldFromItsPlace) {
  // The numbers differ from field to field, so a header field read from a neighbour's place gives
  // a wrong value.
  const Bytes bytes = EmfBuilder({1234, 567}, {89, 45})
                          .Frame({11, 22, 3003, 4004})
                          .Handles(7)
                          .Add(emf::EmrSetBkMode, EmfFields().U32(1))
                          .Bytes();
  const Metafile picture = Metafile::FromEmf(bytes);
  const EmfHeader& h = picture.Emf();
  ASSERT_TRUE(picture.Enhanced());
  // Bounds include their last pixel: a device 1234 pixels wide ends at 1233.
  EXPECT_EQ(h.bounds, (Rect{0, 0, 1233, 566}));
  EXPECT_EQ(h.frame, (Rect{11, 22, 3003, 4004}));
  EXPECT_EQ(h.version, 0x00010000u);
  EXPECT_EQ(h.bytes, bytes.size());
  EXPECT_EQ(h.records, 3u);  // header, SetBkMode, end of file
  EXPECT_EQ(h.handles, 7);
  EXPECT_EQ(h.devicePixels, (Size{1234, 567}));
  EXPECT_EQ(h.deviceMillimeters, (Size{89, 45}));
  EXPECT_TRUE(h.hasMicrometers);
  // Micrometers are the millimetres times 1000, here 89 to 89000.
  EXPECT_EQ(h.deviceMicrometers, (Size{89000, 45000}));
}

TEST(MetafileFromEmf, AShortHeaderHasNoMicrometers) {
  // An 88-byte header ends before the micrometer field, so the millimetres are the one physical
  // size left.
  const Metafile picture =
      Metafile::FromEmf(EmfBuilder({640, 480}, {160, 120}).HeaderSize(88).Bytes());
  EXPECT_FALSE(picture.Emf().hasMicrometers);
  EXPECT_EQ(picture.Emf().deviceMillimeters, (Size{160, 120}));
}

TEST(StartsWithEmfHeader, NeedsTheTypeAndTheSignature) {
  const Bytes emf = EmfBuilder().Bytes();
  // The signature takes bytes 40 to 43, so 44 bytes are just enough and 43 are one too few.
  const struct {
    const char* name;
    Bytes bytes;
    bool emf;
  } cases[] = {
      {"a whole EMF", emf, true},
      {"type and signature only", Cut(emf, 44), true},
      {"cut inside the signature", Cut(emf, 43), false},
      {"another record type first", Changed(emf, 0, 2), false},
      {"signature one off", Changed(emf, 40, 0x21), false},
      {"a placeable WMF", WmfBuilder().Build(), false},
      {"nothing", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StartsWithEmfHeader(c.bytes), c.emf);
  }
}

TEST(MetafileFromBytes, TakesTheKindTheBytesStartWith) {
  enum Kind { Emf, Wmf, NotValid };
  const Bytes emf = EmfBuilder().Bytes();
  const Bytes wmf = WmfBuilder().Build();
  // Flipping the lowest bit of byte 20 makes the checksum wrong whatever its value was. Cutting
  // the EMF at 60 leaves type and signature whole, so StartsWithEmfHeader accepts it, yet loading
  // must still fail.
  const struct {
    const char* name;
    Bytes bytes;
    Kind kind;
  } cases[] = {
      {"an enhanced metafile", emf, Emf},
      {"an enhanced metafile with bytes after it", [&] {
         Bytes b = emf;
         b.insert(b.end(), 12, 0xAB);
         return b;
       }(), Emf},
      {"a placeable metafile", wmf, Wmf},
      {"an EMF with the signature one off", Changed(emf, 40, 0x21), NotValid},
      {"an EMF cut before its signature", Cut(emf, 43), NotValid},
      {"an EMF header cut short", Cut(emf, 60), NotValid},
      {"a WMF with a wrong checksum", Changed(wmf, 20, static_cast<std::uint8_t>(wmf[20] ^ 1)),
       NotValid},
      {"a WMF with a wrong key", Changed(wmf, 0, 0xD8), NotValid},
      {"a WMF cut inside its standard header", Cut(wmf, 30), NotValid},
      {"text", Bytes(200, 'x'), NotValid},
      {"nothing", {}, NotValid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.kind == NotValid) {
      try {
        (void)MetafileFromBytes(c.bytes);
        // Reached when nothing was thrown. The failure is not fatal, so the later cases still run.
        ADD_FAILURE() << "taken as a metafile";
      } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Metafile is not valid");
      }
      continue;
    }
    const Metafile picture = MetafileFromBytes(c.bytes);
    EXPECT_EQ(picture.Enhanced(), c.kind == Emf);
    // The expected bytes are the unpadded file, so the 12 bytes added after the EMF must be gone
    // from the picture.
    const Bytes& whole = c.kind == Emf ? emf : wmf;
    EXPECT_EQ(picture.Bytes(), whole);
  }
}

}  // namespace
}  // namespace kelvane
