// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include <cups/cups.h>

#include "print/spool_printer.h"

namespace kelvane {

// A CUPS queue. Its geometry comes from the queue's defaults: resolution
// (600 dpi when the queue names none), paper size and printable margins. A job
// is spooled to a PDF file and handed to CUPS as one application/pdf document
// when it ends, with the copies, the paper and the title as document name;
// an aborted job, or one on which nothing was drawn, never reaches CUPS. The
// queue's state is asked for as each job is handed over, so that a stopped
// scheduler, a queue that rejects jobs or one that is paused is told as it is
// then.
class CupsPrinter : public SpoolPrinter {
 public:
  // `name` is a queue, or queue/instance. Throws Error naming it when CUPS
  // knows no such destination.
  explicit CupsPrinter(const std::string& name);
  ~CupsPrinter() override;

  std::string Name() const override { return name_; }
  PageGeometry Geometry() const override { return geometry_; }

  void BeginDoc() override;

  // The CUPS job id of the last job handed over, 0 before the first.
  int LastJobId() const { return lastJobId_; }
  // Set when the queue was paused as the job was handed over: the job waits
  // in it.
  std::string JobNotice() const override { return jobNotice_; }

 private:
  // Throws Error("Cannot print on QUEUE: reason") when the job cannot be
  // handed over, the reason in the print system's own terms: the scheduler
  // cannot be reached, the queue rejects jobs, its spool is full, or CUPS
  // refused the job (its status text). A signal while the job is being sent
  // (Interrupted) or running out of memory cancels the job created for it and
  // propagates.
  void HandOver(PdfSpool& spool, const std::string& jobTitle, int copies) override;
  // Why the last CUPS call failed, with the queue's state asked afresh;
  // `transfer` is the HTTP status of sending the document, when it was sent.
  std::string Refusal(http_status_t transfer = HTTP_STATUS_CONTINUE) const;

  struct Destination;
  std::string name_;
  std::unique_ptr<Destination> destination_;
  PageGeometry geometry_;
  int lastJobId_ = 0;
  std::string jobNotice_;
};

// Whether the CUPS scheduler answers at all. A lookup of a queue does not
// tell: with the scheduler gone, libcups reports the queue as not found.
// Throws the loader's Error when libcups cannot be loaded.
bool SchedulerAnswers();

}  // namespace kelvane
