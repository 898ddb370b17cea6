// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "gfx/canvas.h"
#include "print/page_geometry.h"

namespace kelvane {

// A print job being written, sheet by sheet, to a temporary PDF file in the
// temporary folder (TMPDIR, else /tmp): one PDF page per sheet, at the
// printer's resolution and sheet size (Qt rounds it to whole points), with
// the canvas drawing in printable-area dots exactly where the printer puts
// them and nothing outside the printable area.
// The file is removed when the spool is discarded or destroyed, unless
// Finish() handed it over, and also when a signal ends the program while the
// spool lives (io/interrupt.h).
class PdfSpool {
 public:
  // Throws Error("The printer has no printable page") when a spool cannot be
  // made at this geometry.
  static void CheckGeometry(const PageGeometry& geometry);

  // Creates the file and begins the first sheet. Throws Error when the geometry
  // has no sheet or the file cannot be written.
  PdfSpool(const PageGeometry& geometry, const std::string& title);
  // Removes the file unless Finish() handed it over; never throws.
  ~PdfSpool();
  PdfSpool(const PdfSpool&) = delete;
  PdfSpool& operator=(const PdfSpool&) = delete;

  Canvas& SheetCanvas();
  void NewPage();
  // Whether anything was drawn on any sheet.
  bool Drawn() const;
  const std::string& Path() const;

  // Ends the PDF and gives up the file: the caller owns it now.
  void Finish();
  // Ends the PDF and removes its file. Never throws: it runs while an error
  // (out of memory among them) unwinds the job, and the file is removed
  // whatever ending the PDF did.
  void Discard() noexcept;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kelvane
