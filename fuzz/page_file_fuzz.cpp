// SPDX-License-Identifier: MIT
// A page file from arbitrary bytes, taken through what loading and saving do:
// parsed, every picture played at its own size, recorded again as the store
// records a loaded page, and saved in each page's form. Parsing and checking
// refuse with Error or succeed, never crash, hang or take memory without
// bound; and a file that was saved must parse back to the same pages.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "metafile/emf_recorder.h"
#include "metafile/metafile.h"
#include "gfx/reference_device.h"
#include "metafile/page_file.h"
#include "metafile/picture_drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvane;
  std::vector<Metafile> pictures;
  bool drawable = false;
  fuzz::RefusingErrors([&] {
    pictures = ParsePageFile(std::span<const std::uint8_t>(data, size), "fuzz.stm");
    CheckPagePictures(pictures, "fuzz.stm");
    drawable = true;
  });
  if (!drawable) return 0;

  // The pages as a load leaves them: each drawn at its own size on a page of a
  // 600-dpi printer, and a placeable one saved in its own form again.
  std::vector<Metafile> recorded;
  std::vector<PageToSave> pages;
  std::vector<std::uint8_t> saved;
  bool encoded = false;
  fuzz::RefusingErrors([&] {
    const ReferenceDevice printer = ReferenceDevice::FromPixels(600, 600, {4900, 6400});
    for (const Metafile& picture : pictures) {
      EmfRecorder page(printer);
      DrawPicture(page, {0, 0}, picture);
      recorded.push_back(page.Release());
    }
    for (std::size_t i = 0; i < recorded.size(); ++i) {
      pages.push_back({&recorded[i], !pictures[i].Enhanced()});
    }
    saved = EncodePageFile(pages);
    encoded = true;
  });
  if (!encoded) return 0;

  // What was saved reads back, page for page, in the same forms.
  const std::vector<Metafile> reread = ParsePageFile(saved, "saved.stm");
  if (reread.size() != pages.size()) __builtin_trap();
  std::vector<PageToSave> again;
  for (std::size_t i = 0; i < reread.size(); ++i) {
    if (reread[i].Enhanced() == pages[i].placeable) __builtin_trap();
    again.push_back({&reread[i], pages[i].placeable});
  }
  if (EncodePageFile(again) != saved) __builtin_trap();
  return 0;
}
