// SPDX-License-Identifier: MIT
#include "print/pdf_file_printer.h"

#include "io/output_file.h"
#include "text/error.h"

namespace kelvane {

PdfFilePrinter::PdfFilePrinter(const PageGeometry& geometry, const std::string& target)
    : geometry_(geometry), target_(target) {}

void PdfFilePrinter::EndDoc() {
  // Checked before the PDF is finished, so that this is the error a job
  // without a target always gets.
  if (Printing() && target_.empty()) {
    Abort();
    throw Error("No file to print to");
  }
  SpoolPrinter::EndDoc();
}

void PdfFilePrinter::HandOver(PdfSpool& spool, const std::string&, int) {
  if (target_ == StandardOutputTarget) {
    CopyToStandardOutput(spool.Path());
  } else {
    CopyToOutputFile(spool.Path(), target_);
  }
}

}  // namespace kelvane
