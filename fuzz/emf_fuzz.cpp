// SPDX-License-Identifier: MIT
// An enhanced metafile from arbitrary bytes, played onto a canvas that draws
// nothing, at its own size and stretched over two other rectangles: it plays
// or throws Error, never crashes, hangs or takes memory without bound.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "metafile/emf_player.h"
#include "metafile/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvane;
  fuzz::RefusingErrors([&] {
    const Metafile picture = Metafile::FromEmf(fuzz::Bytes(data, size));
    const Size own = picture.OwnSize();
    const Rect dests[] = {{0, 0, own.cx, own.cy}, {10, 20, 210, 170}, {5000, 7000, -300, 40}};
    for (const Rect& dest : dests) {
      fuzz::NullCanvas canvas;
      // A malformed record: what was drawn before stays, the rest is refused.
      fuzz::RefusingErrors([&] { PlayEmf(picture, canvas, dest); });
    }
  });
  return 0;
}
