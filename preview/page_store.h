// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/canvas.h"
#include "metafile/emf_recorder.h"
#include "gfx/font.h"
#include "gfx/geometry.h"
#include "metafile/metafile.h"

namespace kelvane {

class StringGrid;

// The recording half of the print preview: one document of pages, each an
// enhanced metafile recorded in dots of the current printer (CurrentPrinter()).
//
// Two coordinate systems meet here. Page coordinates are dots from the sheet's
// top-left corner; printable-area coordinates are dots from the printable
// area's corner, and the page canvases draw in those. MarginRect keeps its left
// and top in page coordinates and its right and bottom in printable-area
// coordinates.
//
// Page numbers are 1-based; 0 stands for no page. While the pages are open each
// page has a live recording canvas and no picture; ClosePages turns every
// canvas into its page's picture and leaves the canvas entry dead, so
// PageCount does not change.
class TPrintpreviewStore {
 public:
  // The empty store: no pages, open, no active page. The printer is not asked.
  TPrintpreviewStore();
  // Frees the pages and aborts a print job left running on the current printer.
  virtual ~TPrintpreviewStore();

  TPrintpreviewStore(const TPrintpreviewStore&) = delete;
  TPrintpreviewStore& operator=(const TPrintpreviewStore&) = delete;

  int ShownPage = 1;   // the page the preview shows; kept by the window
  int ActivePage = 0;  // the page drawing goes to, or 0
  bool PagesClosed = false;
  int PixPerInchX = 0;
  int PixPerInchY = 0;
  int PrintOffsetX = 0;
  int PrintOffsetY = 0;
  Rect MarginRect;  // left, top: page coordinates; right, bottom: printable area
  std::string DocTitle;

  int PageCount() const { return static_cast<int>(PageImages.size()); }
  // Page n's recording canvas while the pages are open; null otherwise or out
  // of range.
  Canvas* PageCanvas(int n);
  // Page n's picture once the pages are closed; null otherwise or out of range.
  const Metafile* PageImage(int n) const;
  // The active page's font, for changing in place. Without an active open page
  // it is a spare font that no page uses.
  Font& PageFont();
  // The whole sheet in dots, asked of the printer on every call.
  Size PhysPageSize() const;
  // Inches to dots at the document's resolution, truncated toward zero.
  int InchToDotsX(float inches) const;
  int InchToDotsY(float inches) const;

  // Text on the active page with its top-left corner at page coordinates
  // (x, y), in the canvas's font and brush. Nothing without an active open page.
  void TextAt(int x, int y, std::string_view text);
  // Margins in dots from the sheet's edges.
  void SetMarginsDots(int left, int top, int right, int bottom);
  void SetMarginsInches(float left, float top, float right, float bottom);

  // Aborts a running job, discards the pages, reads the printer's geometry,
  // sets the default margins of one inch, begins a print job and page 1. A
  // printer error propagates with the steps before it done.
  void NewDocument();
  // Appends a page and makes it active; returns its number, or 0 when the pages
  // are closed.
  int NewPage();
  // Makes every page's picture final. Does nothing when already closed.
  void ClosePages();

  // The grid drawn from the active page on (grid printing, preview/print_grid.h).
  void PrintGrid(const StringGrid& grid, int printWidth, Point origin, bool showLines,
                 bool showText, int& printHeight);

  // Discards the document and puts these pictures in its place, closed, with
  // page 1 active (0 when there are none). Each picture keeps its form for
  // saving: an EMF as an EMF record, a placeable WMF as a placeable record.
  void ReplacePages(std::vector<Metafile> pictures);

  // The status line that printing reports its progress on. The store alone
  // keeps the text; the preview window shows it.
  virtual std::string StatusText() const { return statusText_; }
  virtual void SetStatusText(const std::string& text) { statusText_ = text; }
  // Shows page n. The store alone only makes it ShownPage (when 1 <= n <=
  // PageCount); the preview window draws it.
  virtual void ShowPage(int n);

  // Asked after each sheet that printing draws, `sheet` of the job's `sheets`:
  // the preview window keeps painting here and offers a Cancel. True cancels
  // the printing: the job is aborted, so that nothing of it reaches the
  // printer, and the status line gets its text back. The store alone never
  // cancels.
  virtual bool PrintingCancelled(int /*sheet*/, int /*sheets*/) { return false; }

  // Printing on the current printer (preview/page_printing.cpp).
  // Every page as one job, one sheet each; the job ends and the status line
  // gets its text back, also when printing fails. A cancelled job is aborted.
  void PrintAllPages();
  // Page n on the current sheet of the running job, beginning a job first when
  // none runs; it neither starts a sheet nor ends the job. Closes open pages
  // first; nothing else unless 1 <= n <= PageCount.
  void PrintOnePage(int n);
  // Pages from..to, one sheet each, then the job ended, also when the range
  // printed nothing: with no job running that throws "Printer is not
  // printing". Pages outside the document print nothing and take no sheet. An
  // error leaves the job running and the progress text. A cancelled job is
  // aborted and the status line gets its text back.
  void PrintPageRange(int from, int to);

  // The page file (preview/page_file.h), on this document.
  // Writes every page's record; nothing unless the pages are closed.
  void SavePages(const std::string& name);
  // Closes open pages and aborts a running job; then reads and checks the
  // whole file and only then replaces the document by its pages, drawn at
  // their own size and re-recorded for the current printer, and shows page 1.
  // An error leaves the document as it was, closed.
  void LoadPages(const std::string& name);
  // The same from a page file's bytes already read (standard input), named
  // `name` in the messages.
  void LoadPagesFromBytes(std::span<const std::uint8_t> bytes, const std::string& name);
  // The bytes SavePages writes; nothing when the pages are open.
  std::vector<std::uint8_t> PageFileBytes() const;

 protected:
  // Entry n - 1 belongs to page n in all three lists. A canvas entry is null
  // once released; a picture entry is empty while its page is open. A page is
  // saved as a placeable WMF record when its picture came from one.
  std::vector<std::unique_ptr<EmfRecorder>> PageCanvases;
  std::vector<std::optional<Metafile>> PageImages;
  std::vector<bool> PagePlaceable;

 private:
  // Loading's first steps, before the file is looked at: open pages closed,
  // a running job aborted.
  void PrepareToLoad();
  // Loading's common steps once the file's pictures are in hand: each played
  // once onto a new page canvas, and only when all played the document
  // replaced by those pages and page 1 shown. A picture is freed once played.
  void ReplaceByPictures(std::vector<Metafile> pictures, const std::string& name);
  // A new page's recording canvas: the printer's dots over its printable area,
  // clear brush, 10-point Arial at pixPerInch.
  static std::unique_ptr<EmfRecorder> MakePageCanvas(int pixPerInch);

  // Drops every canvas and picture, the last page first.
  void FreePages();

  Font spareFont_;
  std::string statusText_;
};

}  // namespace kelvane
