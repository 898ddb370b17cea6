// SPDX-License-Identifier: MIT
#include "print/spool_printer.h"

#include "text/error.h"

namespace kelvane {

void SpoolPrinter::BeginDoc() {
  if (spool_) throw Error(PrintingInProgressMessage);
  spool_ = std::make_unique<PdfSpool>(Geometry(), Title());
  ResetSheetCanvas(spool_->SheetCanvas());
  titleOfJob_ = Title();
  copiesOfJob_ = Copies();
}

void SpoolPrinter::NewPage() {
  if (!spool_) throw Error(NotPrintingMessage);
  spool_->NewPage();
}

void SpoolPrinter::EndDoc() {
  if (!spool_) throw Error(NotPrintingMessage);
  const std::unique_ptr<PdfSpool> spool = std::move(spool_);
  spool->Finish();
  try {
    HandOver(*spool, titleOfJob_, copiesOfJob_);
  } catch (const Error&) {
    spool->Discard();
    throw;
  }
  // A printer that moved the file away leaves nothing here to remove.
  spool->Discard();
}

void SpoolPrinter::Abort() {
  if (!spool_) return;
  spool_->Discard();
  spool_.reset();
}

Canvas& SpoolPrinter::SheetCanvas() {
  if (!spool_) throw Error(NotPrintingMessage);
  return spool_->SheetCanvas();
}

}  // namespace kelvane
