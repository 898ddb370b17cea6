#pragma once

#include <memory>
#include <string>

#include "print/spool_printer.h"

namespace kelvane {

// A CUPS queue. Its geometry comes from the queue's defaults: resolution
// (600 dpi when the queue names none), paper size and printable margins. A job
// is spooled to a PDF file and handed to CUPS as one application/pdf document
// when it ends, with the copies, the paper and the title as document name;
// an aborted job, or one on which nothing was drawn, never reaches CUPS.
class CupsPrinter : public SpoolPrinter {
 public:
  // `name` is a queue, or queue/instance. Throws Error naming it when CUPS
  // knows no such destination.
  explicit CupsPrinter(const std::string& name);
  ~CupsPrinter() override;

  std::string Name() const override { return name_; }
  PageGeometry Geometry() const override { return geometry_; }

  // The CUPS job id of the last job handed over, 0 before the first.
  int LastJobId() const { return lastJobId_; }

 private:
  // Throws Error with CUPS's own message when the job cannot be handed over.
  void HandOver(PdfSpool& spool, const std::string& jobTitle, int copies) override;

  struct Destination;
  std::string name_;
  std::unique_ptr<Destination> destination_;
  PageGeometry geometry_;
  int lastJobId_ = 0;
};

}  // namespace kelvane
