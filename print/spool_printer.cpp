// SPDX-License-Identifier: MIT
#include "print/spool_printer.h"

#include <utility>

#include "text/error.h"

namespace kelvane {

SpoolPrinter::~SpoolPrinter() { Abort(); }

void SpoolPrinter::BeginDoc() {
  if (printing_) throw Error(PrintingInProgressMessage);
  const PageGeometry geometry = Geometry();
  // A geometry no spool can be made at is refused now, as the job begins.
  PdfSpool::CheckGeometry(geometry);
  titleOfJob_ = Title();
  copiesOfJob_ = Copies();
  geometryOfJob_ = geometry;
  printing_ = true;
}

PdfSpool& SpoolPrinter::Spool() {
  if (!spool_) {
    spool_ = std::make_unique<PdfSpool>(geometryOfJob_, titleOfJob_);
    ResetSheetCanvas(spool_->SheetCanvas());
  }
  return *spool_;
}

void SpoolPrinter::NewPage() {
  if (!printing_) throw Error(NotPrintingMessage);
  Spool().NewPage();
}

void SpoolPrinter::EndDoc() {
  if (!printing_) throw Error(NotPrintingMessage);
  // The job is over from here on, whatever follows: a spool that cannot be
  // made, finished or handed over ends it too. The spool, once taken from
  // the printer, is discarded by its destructor on any way out.
  printing_ = false;
  if (!spool_) {
    try {
      Spool();
    } catch (...) {
      spool_.reset();
      throw;
    }
  }
  const std::unique_ptr<PdfSpool> spool = std::move(spool_);
  spool->Finish();
  try {
    HandOver(*spool, titleOfJob_, copiesOfJob_);
  } catch (...) {
    spool->Discard();
    throw;
  }
  // A printer that moved the file away leaves nothing here to remove.
  spool->Discard();
}

void SpoolPrinter::Abort() noexcept {
  printing_ = false;
  if (!spool_) return;
  spool_->Discard();
  spool_.reset();
}

Canvas& SpoolPrinter::SheetCanvas() {
  if (!printing_) throw Error(NotPrintingMessage);
  return Spool().SheetCanvas();
}

}  // namespace kelvane
