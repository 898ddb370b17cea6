// SPDX-License-Identifier: MIT
#include "preview/page_store.h"

#include <climits>
#include <cmath>
#include <utility>

#include "print/current_printer.h"
#include "print/printer.h"

namespace kelvane {

namespace {

// dpi × inches in extended precision, truncated toward zero; beyond the int
// range it stops at the range's ends, and NaN gives 0.
int Dots(int dpi, float inches) {
  const long double dots = static_cast<long double>(dpi) * static_cast<long double>(inches);
  if (std::isnan(dots)) return 0;
  if (dots >= static_cast<long double>(INT_MAX)) return INT_MAX;
  if (dots <= static_cast<long double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(dots);
}

}  // namespace

TPrintpreviewStore::TPrintpreviewStore() = default;

TPrintpreviewStore::~TPrintpreviewStore() {
  // Nothing here may throw: the store often goes while an error, out of
  // memory among them, unwinds the stack. Freeing pages only frees, and a
  // printer's Abort never throws.
  FreePages();
  // A job left open is aborted; with no printer in use there is none, and
  // none is looked up on the way out.
  Printer* printer = CurrentPrinterIfChosen();
  if (printer != nullptr && printer->Printing()) printer->Abort();
}

Canvas* TPrintpreviewStore::PageCanvas(int n) {
  if (n < 1 || n > PageCount() || PagesClosed) return nullptr;
  return PageCanvases[static_cast<std::size_t>(n - 1)].get();
}

const Metafile* TPrintpreviewStore::PageImage(int n) const {
  if (n < 1 || n > PageCount() || !PagesClosed) return nullptr;
  const std::optional<Metafile>& picture = PageImages[static_cast<std::size_t>(n - 1)];
  return picture ? &*picture : nullptr;
}

Font& TPrintpreviewStore::PageFont() {
  Canvas* canvas = PageCanvas(ActivePage);
  return canvas ? canvas->font : spareFont_;
}

Size TPrintpreviewStore::PhysPageSize() const { return CurrentPrinter().PhysPageSize(); }

int TPrintpreviewStore::InchToDotsX(float inches) const { return Dots(PixPerInchX, inches); }

int TPrintpreviewStore::InchToDotsY(float inches) const { return Dots(PixPerInchY, inches); }

void TPrintpreviewStore::TextAt(int x, int y, std::string_view text) {
  Canvas* canvas = PageCanvas(ActivePage);
  if (!canvas) return;
  canvas->TextOut({x - PrintOffsetX, y - PrintOffsetY}, text);
}

void TPrintpreviewStore::SetMarginsDots(int left, int top, int right, int bottom) {
  MarginRect.left = left + PrintOffsetX;
  MarginRect.top = top + PrintOffsetY;
  MarginRect.right = PhysPageSize().cx - PrintOffsetX - right;
  MarginRect.bottom = PhysPageSize().cy - PrintOffsetY - bottom;
}

void TPrintpreviewStore::SetMarginsInches(float left, float top, float right, float bottom) {
  SetMarginsDots(InchToDotsX(left), InchToDotsY(top), InchToDotsX(right), InchToDotsY(bottom));
}

void TPrintpreviewStore::NewDocument() {
  Printer& printer = CurrentPrinter();
  // 1. A job left from the last document never reaches the printer.
  if (printer.Printing()) printer.Abort();
  // 2. and 3. The old pages go; the new document is open, with no page yet.
  FreePages();
  ActivePage = 0;
  PagesClosed = false;
  // 4. and 5. The printer's geometry: its printable area's offset and its dots
  // per inch.
  const Point offset = printer.PrintOffset();
  PrintOffsetX = offset.x;
  PrintOffsetY = offset.y;
  PixPerInchX = printer.DpiX();
  PixPerInchY = printer.DpiY();
  // 6. One inch inside the printable area.
  MarginRect = {PixPerInchX, PixPerInchY, printer.PageWidth() - PixPerInchX,
                printer.PageHeight() - PixPerInchY};
  // 7. and 8. The job that the pages are recorded against, and page 1.
  printer.BeginDoc();
  NewPage();
}

int TPrintpreviewStore::NewPage() {
  if (PagesClosed) return 0;
  // Everything that can run out of memory comes before the first list grows,
  // so that the three lists stay in step when it does.
  std::unique_ptr<EmfRecorder> canvas = MakePageCanvas(PixPerInchX);
  PageCanvases.reserve(PageCanvases.size() + 1);
  PagePlaceable.reserve(PagePlaceable.size() + 1);
  PageImages.reserve(PageImages.size() + 1);
  PageCanvases.push_back(std::move(canvas));
  PagePlaceable.push_back(false);
  PageImages.emplace_back();
  ActivePage = PageCount();
  return ActivePage;
}

std::unique_ptr<EmfRecorder> TPrintpreviewStore::MakePageCanvas(int pixPerInch) {
  // The recorder draws in the printer's dots over its printable area.
  auto canvas = std::make_unique<EmfRecorder>(CurrentPrinter().Device());
  canvas->brush.Style = BrushStyle::Clear;
  canvas->font.Name = "Arial";
  canvas->font.SetPixelsPerInch(pixPerInch);
  canvas->font.SetSize(10);
  return canvas;
}

void TPrintpreviewStore::ClosePages() {
  if (PagesClosed) return;
  for (std::size_t i = 0; i < PageCanvases.size(); ++i) {
    if (PageCanvases[i]) {
      PageImages[i] = PageCanvases[i]->Release();
      PageCanvases[i].reset();
    }
  }
  PagesClosed = true;
}

void TPrintpreviewStore::ReplacePages(std::vector<Metafile> pictures) {
  FreePages();
  // Room first, so that out of memory leaves the lists empty and in step.
  PagePlaceable.reserve(pictures.size());
  PageImages.reserve(pictures.size());
  PageCanvases.reserve(pictures.size());
  for (Metafile& picture : pictures) {
    PagePlaceable.push_back(!picture.Enhanced());
    PageImages.emplace_back(std::move(picture));
    PageCanvases.emplace_back();
  }
  PagesClosed = true;
  ActivePage = PageImages.empty() ? 0 : 1;
}

void TPrintpreviewStore::FreePages() {
  while (!PageImages.empty() || !PageCanvases.empty()) {
    if (!PageCanvases.empty()) PageCanvases.pop_back();
    if (!PageImages.empty()) PageImages.pop_back();
  }
  PagePlaceable.clear();
}

void TPrintpreviewStore::ShowPage(int n) {
  if (n >= 1 && n <= PageCount()) ShownPage = n;
}

}  // namespace kelvane
