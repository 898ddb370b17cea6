// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "print/pdf_spool.h"
#include "print/printer.h"

namespace kelvane {

// A printer whose jobs are spooled to a PDF file (see PdfSpool) at the
// printer's geometry. It runs the job; the printer that derives from it says
// only what its geometry is and how a finished spool is handed over. The title
// and the number of copies are those at BeginDoc.
class SpoolPrinter : public Printer {
 public:
  bool Printing() const override { return spool_ != nullptr; }
  void BeginDoc() override;
  void NewPage() override;
  // Finishes the spool and hands it over. Whether that works or fails, the
  // job is gone afterwards and whatever is left of its file is removed.
  void EndDoc() override;
  void Abort() override;
  Canvas& SheetCanvas() override;

 private:
  // Hands a finished job over: its file is spool.Path(). Throws Error saying
  // why when that cannot be done.
  virtual void HandOver(PdfSpool& spool, const std::string& title, int copies) = 0;

  std::unique_ptr<PdfSpool> spool_;
  std::string titleOfJob_;
  int copiesOfJob_ = 1;
};

}  // namespace kelvane
