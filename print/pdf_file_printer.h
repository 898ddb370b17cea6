// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "print/spool_printer.h"

namespace kelvane {

// A printer that writes each job as a PDF file: one page per sheet, at the
// given geometry. The job is spooled to a temporary file and, when it ends,
// written to the target through an OutputFile, so that an aborted or failed
// job leaves the target as it was.
class PdfFilePrinter : public SpoolPrinter {
 public:
  // The target that stands for standard output (the command-line tool's
  // "--pdf -"); the print dialog always gives a whole path.
  static constexpr const char* StandardOutputTarget = "-";

  PdfFilePrinter(const PageGeometry& geometry, const std::string& target);

  std::string Name() const override { return "PDF file"; }
  // Throws Error("No file to print to"), ending the job, when there is no
  // target.
  void EndDoc() override;
  PageGeometry Geometry() const override { return geometry_; }
  // A PDF file holds every copy: the job's sheets are drawn for each.
  bool MakesCopies() const override { return false; }
  bool IsPdfFile() const override { return true; }
  // The file the next job is written to; read when the job ends.
  std::string FileTarget() const override { return target_; }
  void SetFileTarget(const std::string& target) override { target_ = target; }

 private:
  // Writes the finished PDF to the target (replacing a file there, or into a
  // device or FIFO). Throws Error naming the target when it cannot be written.
  void HandOver(PdfSpool& spool, const std::string& title, int copies) override;

  PageGeometry geometry_;
  std::string target_;
};

}  // namespace kelvane
