// SPDX-License-Identifier: MIT
// Printing the document's pages on the current printer: each page one sheet,
// its picture stretched over the printer's printable area. A printer that
// does not make copies itself gets the pages once for each copy, collated
// (1..n, 1..n, ...), in the one job.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "preview/page_store.h"
#include "print/current_printer.h"
#include "print/printer.h"
#include "metafile/picture_drawing.h"

namespace kelvane {

namespace {

std::string Progress(int page, int count) {
  char text[64];
  std::snprintf(text, sizeof text, "Printing page %d of %d", page, count);
  return text;
}

// The picture's frame (the printable area of the printer it was recorded for)
// goes onto this printer's printable area, so a page recorded for another
// printer is scaled to fit. A page left without a picture gives a blank sheet.
void StretchPage(Printer& printer, const Metafile* picture) {
  if (!picture) return;
  StretchDrawPicture(printer.SheetCanvas(),
                     {0, 0, printer.PageWidth(), printer.PageHeight()}, *picture);
}

// How many times the job's pages are drawn: once when the printer makes the
// copies itself.
int SetsToDraw(const Printer& printer) {
  return printer.MakesCopies() ? 1 : printer.Copies();
}

}  // namespace

void TPrintpreviewStore::PrintOnePage(int n) {
  if (!PagesClosed) ClosePages();
  if (n < 1 || n > PageCount()) return;
  Printer& printer = CurrentPrinter();
  printer.SetTitle(DocTitle);
  if (!printer.Printing()) printer.BeginDoc();
  SetStatusText(Progress(n, PageCount()));
  StretchPage(printer, PageImage(n));
}

void TPrintpreviewStore::PrintAllPages() {
  if (!PagesClosed) ClosePages();
  const int count = PageCount();
  if (count == 0) return;
  Printer& printer = CurrentPrinter();
  printer.SetTitle(DocTitle);
  if (!printer.Printing()) printer.BeginDoc();
  const std::string remembered = StatusText();

  // Sheet by sheet, each set of copies after the one before.
  const int sheets = SetsToDraw(printer) * count;

  std::exception_ptr failure;
  bool cancelled = false;
  try {
    for (int sheet = 1; sheet <= sheets && !cancelled; ++sheet) {
      const int i = (sheet - 1) % count + 1;
      SetStatusText(Progress(i, PageCount()));
      if (sheet > 1) printer.NewPage();
      StretchPage(printer, PageImage(i));
      cancelled = PrintingCancelled(sheet, sheets);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // A cancelled job is thrown away: nothing of it reaches the printer.
  if (cancelled) {
    printer.Abort();
    SetStatusText(remembered);
    return;
  }
  // The job ends whether or not every sheet was printed. When ending it fails
  // as well, the printing error is the one reported: it came first, and the
  // failed hand-over is most likely its consequence.
  try {
    printer.EndDoc();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  // EndDoc leaves no job behind even when the hand-over fails; a printer that
  // kept one anyway has it thrown away, so that the next print can begin.
  if (printer.Printing()) {
    try {
      printer.Abort();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  SetStatusText(remembered);
  if (failure) std::rethrow_exception(failure);
}

void TPrintpreviewStore::PrintPageRange(int from, int to) {
  if (!PagesClosed) ClosePages();
  // Page numbers outside the document print nothing, as in PrintOnePage; the
  // sheet is advanced only between pages that print, so none of them spends a
  // blank sheet or starts a sheet before any job has begun.
  const int first = std::max(from, 1);
  const int last = std::min(to, PageCount());
  Printer& printer = CurrentPrinter();
  // A failed print puts back the status line it found, so that no progress
  // text stays behind for a print that is over. A job left running by a
  // failed sheet is thrown away by the next print dialog's show event.
  const std::string remembered = StatusText();
  const int pages = last >= first ? last - first + 1 : 0;
  // Sheet by sheet, each set of copies after the one before.
  const int sheets = SetsToDraw(printer) * pages;
  try {
    for (int sheet = 1; sheet <= sheets; ++sheet) {
      PrintOnePage(first + (sheet - 1) % pages);
      if (PrintingCancelled(sheet, sheets)) {
        printer.Abort();
        SetStatusText(remembered);
        return;
      }
      if (sheet < sheets) printer.NewPage();
    }
    // Ends the job the loop printed into, or one that was running before it.
    // When the range printed nothing and no job runs, the printer's own error
    // ("Printer is not printing") says so, rather than a print that put
    // nothing on paper passing for a finished one.
    printer.EndDoc();
  } catch (...) {
    // A range that printed nothing never changed it.
    if (StatusText() != remembered) SetStatusText(remembered);
    throw;
  }
}

}  // namespace kelvane
