// The page file on the store's document: saving its closed pages and loading a
// file in their place.
#include <vector>

#include "metafile/metafile.h"
#include "io/output_file.h"
#include "preview/page_file.h"
#include "preview/page_store.h"
#include "print/current_printer.h"
#include "print/printer.h"
#include "metafile/picture_drawing.h"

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

void TPrintpreviewStore::LoadPages(const std::string& name) {
  // 1. Even a load that goes no further ends the job left open.
  Printer& printer = CurrentPrinter();
  if (printer.Printing()) printer.Abort();
  // 2. Pages still open (a document being recorded) are not replaced.
  if (!PagesClosed) return;
  // 3. and 4. The whole file is read and every picture played before the
  // document changes, so a bad file leaves the old pages, the shown page and
  // the status line as they were.
  ReplaceByPictures(ReadPageFile(name), name);
}

void TPrintpreviewStore::LoadPagesFromBytes(std::span<const std::uint8_t> bytes,
                                            const std::string& name) {
  Printer& printer = CurrentPrinter();
  if (printer.Printing()) printer.Abort();
  if (!PagesClosed) return;
  ReplaceByPictures(ParsePageFile(bytes, name), name);
}

void TPrintpreviewStore::ReplaceByPictures(const std::vector<Metafile>& pictures,
                                           const std::string& name) {
  CheckPagePictures(pictures, name);

  // 5. Each picture drawn unscaled from the page's top-left corner: a page
  // recorded for another printer keeps its size in that printer's dots.
  NewDocument();
  const int count = static_cast<int>(pictures.size());
  for (int k = 1; k <= count; ++k) {
    const Metafile& picture = pictures[static_cast<std::size_t>(k - 1)];
    DrawPicture(*PageCanvas(k), {0, 0}, picture);
    PagePlaceable[static_cast<std::size_t>(k - 1)] = !picture.Enhanced();
    if (k < count) NewPage();
  }
  // 6. The recordings, made against the current printer, become the pictures.
  ClosePages();
  // 7.
  ShowPage(1);
}

}  // namespace kelvane
