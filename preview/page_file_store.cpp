// SPDX-License-Identifier: MIT
// The page file on the store's document: saving its closed pages and loading a
// file in their place.
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "io/output_file.h"
#include "metafile/metafile.h"
#include "metafile/picture_drawing.h"
#include "metafile/page_file.h"
#include "preview/page_store.h"
#include "print/current_printer.h"
#include "print/printer.h"
#include "text/error.h"

namespace kelvane {

void TPrintpreviewStore::SavePages(const std::string& name) {
  if (!PagesClosed) return;
  // Everything that can fail without the file system fails before it is used.
  WriteOutputFile(name, PageFileBytes());
}

std::vector<std::uint8_t> TPrintpreviewStore::PageFileBytes() const {
  if (!PagesClosed) return {};
  std::vector<PageToSave> pages;
  for (int k = 1; k <= PageCount(); ++k) {
    pages.push_back({PageImage(k), PagePlaceable[static_cast<std::size_t>(k - 1)]});
  }
  return EncodePageFile(pages);
}

void TPrintpreviewStore::PrepareToLoad() {
  // Pages still being recorded are made final first, so that the load
  // replaces them like any closed document.
  ClosePages();
  // Even a load that fails on the file ends the job left open.
  Printer& printer = CurrentPrinter();
  if (printer.Printing()) printer.Abort();
}

void TPrintpreviewStore::LoadPages(const std::string& name) {
  PrepareToLoad();
  // The whole file is read and every picture played before the document
  // changes, so a bad file leaves the old pages, the shown page and the status
  // line as they were.
  ReplaceByPictures(ReadPageFile(name), name);
}

void TPrintpreviewStore::LoadPagesFromBytes(std::span<const std::uint8_t> bytes,
                                            const std::string& name) {
  PrepareToLoad();
  ReplaceByPictures(ParsePageFile(bytes, name), name);
}

void TPrintpreviewStore::ReplaceByPictures(std::vector<Metafile> pictures,
                                           const std::string& name) {
  // Each picture is drawn unscaled from the page's top-left corner: a page
  // recorded for another printer keeps its size in that printer's dots. They
  // are drawn onto canvases of their own first, with the resolution the new
  // document will have, so that a picture that cannot be drawn throws while
  // the old document is still whole.
  const int count = static_cast<int>(pictures.size());
  const int pixPerInch = CurrentPrinter().DpiX();
  std::vector<std::unique_ptr<EmfRecorder>> canvases;
  std::vector<bool> placeable;
  canvases.reserve(pictures.size());
  placeable.reserve(pictures.size());
  for (int k = 1; k <= count; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    canvases.push_back(MakePageCanvas(pixPerInch));
    canvases.back()->Reserve(pictures[i].Bytes().size());
    placeable.push_back(!pictures[i].Enhanced());
    try {
      DrawPicture(*canvases.back(), {0, 0}, pictures[i]);
    } catch (const Error&) {
      // A picture the player refuses, this one or one further on, is named
      // with its page, as a check of every picture before any recording
      // would name it; otherwise the error is the recording's own and stands.
      CheckPagePictures(std::span<const Metafile>(pictures).subspan(i), name, k);
      throw;
    }
    // Played: its bytes are freed now (a moved-from picture holds none).
    { const Metafile played = std::move(pictures[i]); }
  }

  NewDocument();
  for (int k = 2; k <= count; ++k) NewPage();
  for (std::size_t i = 0; i < canvases.size(); ++i) {
    PageCanvases[i] = std::move(canvases[i]);
    PagePlaceable[i] = placeable[i];
  }
  ActivePage = PageCount();
  // The recordings, made against the current printer, become the pictures.
  ClosePages();
  ShowPage(1);
}

}  // namespace kelvane
