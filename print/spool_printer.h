// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "print/pdf_spool.h"
#include "print/printer.h"

namespace kelvane {

// A printer whose jobs are spooled to a PDF file (see PdfSpool) at the
// printer's geometry. It runs the job; the printer that derives from it says
// only what its geometry is and how a finished spool is handed over. The title,
// the number of copies and the geometry are those at BeginDoc.
//
// A job begins without a spool: the file is made when the job first needs it,
// as its first sheet is drawn on (SheetCanvas), at NewPage, or at EndDoc of a
// job on which nothing was drawn. So a job that is begun and aborted (the
// preview's document, whose job the print dialog throws away) never needs a
// temporary folder; an error making the spool comes from the call that needed
// it, and leaves the job running.
class SpoolPrinter : public Printer {
 public:
  // Aborts a running job; never throws.
  ~SpoolPrinter() override;

  bool Printing() const override { return printing_; }
  void BeginDoc() override;
  void NewPage() override;
  // Finishes the spool and hands it over. Whether that works or fails, the
  // job is gone afterwards and whatever is left of its file is removed.
  void EndDoc() override;
  // Never throws: it is how a job is thrown away while an error unwinds.
  void Abort() noexcept override;
  Canvas& SheetCanvas() override;

 private:
  // Hands a finished job over: its file is spool.Path(). Throws Error saying
  // why when that cannot be done.
  virtual void HandOver(PdfSpool& spool, const std::string& title, int copies) = 0;

  // The running job's spool, made when first asked for.
  PdfSpool& Spool();

  bool printing_ = false;
  std::unique_ptr<PdfSpool> spool_;
  std::string titleOfJob_;
  int copiesOfJob_ = 1;
  PageGeometry geometryOfJob_;
};

}  // namespace kelvane
