// SPDX-License-Identifier: MIT
// A placeable WMF from arbitrary bytes, played onto a canvas that draws
// nothing and onto the WMF writer, whose output is read and played again: each
// step plays or throws Error, never crashes, hangs or takes memory without
// bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "metafile/metafile.h"
#include "metafile/wmf.h"
#include "metafile/wmf_records.h"
#include "metafile/wmf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvane;
  fuzz::RefusingErrors([&] {
    const Metafile picture = Metafile::FromPlaceableWmf(fuzz::Bytes(data, size));
    fuzz::NullCanvas canvas;
    PlayWmf(picture, canvas, {0, 0, 800, 600});
    PlayWmf(picture, canvas, {500, 400, -300, 100});  // flipped
    (void)WritePlaceableWmf(picture);

    // Re-recorded at 400 × 300 units and read back.
    wmf::WmfWriter writer({400, 300});
    PlayWmf(picture, writer, {0, 0, 400, 300});
    const std::vector<std::uint8_t> body = writer.Finish();
    std::vector<std::uint8_t> bytes{0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0,
                                    0x90, 0x01, 0x2C, 0x01, 96, 0, 0, 0, 0, 0};
    const std::uint16_t checksum = wmf::PlaceableChecksum(bytes);
    bytes.push_back(static_cast<std::uint8_t>(checksum));
    bytes.push_back(static_cast<std::uint8_t>(checksum >> 8));
    bytes.insert(bytes.end(), body.begin(), body.end());
    PlayWmf(Metafile::FromPlaceableWmf(std::move(bytes)), canvas, {0, 0, 400, 300});
  });
  return 0;
}
