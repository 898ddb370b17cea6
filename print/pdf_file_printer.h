#pragma once

#include <memory>
#include <string>

#include "print/pdf_spool.h"
#include "print/printer.h"

namespace kelvane {

// A printer that writes each job as a PDF file: one page per sheet, at the
// given geometry. The job is spooled to a temporary file and moved to the
// target when it ends, so an aborted or failed job leaves the target as it was.
class PdfFilePrinter : public Printer {
 public:
  PdfFilePrinter(const PageGeometry& geometry, const std::string& target);
  ~PdfFilePrinter() override;

  std::string Name() const override { return "PDF file"; }
  bool Printing() const override { return spool_ != nullptr; }
  void BeginDoc() override;
  void NewPage() override;
  // Moves the finished PDF to the target (replacing a file there). Throws
  // Error naming the target when it cannot be written.
  void EndDoc() override;
  void Abort() override;
  Canvas& SheetCanvas() override;
  PageGeometry Geometry() const override { return geometry_; }

  // The file the next job is written to; read when the job ends.
  const std::string& Target() const { return target_; }
  void SetTarget(const std::string& target) { target_ = target; }

 private:
  PageGeometry geometry_;
  std::string target_;
  std::unique_ptr<PdfSpool> spool_;
};

}  // namespace kelvane
