// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "gfx/reference_device.h"
#include "print/page_geometry.h"

namespace kelvane {

// A printer as the print preview drives it: a job of sheets drawn one after
// another on SheetCanvas(), in dots of the printable area ((0, 0) is the
// printable area's top-left corner).
//
// BeginDoc starts a job and its first sheet; NewPage ends the current sheet and
// begins the next; EndDoc ends the job and hands it to the printer; Abort
// throws the running job away so that nothing of it is printed. The title and
// the number of copies are read when the job begins.
//
// A printer that makes copies itself (MakesCopies()) is handed one set of
// sheets and the number of copies; for one that does not, whoever prints on it
// draws the sheets once for each copy.
class Printer {
 public:
  virtual ~Printer() = default;

  // The name the print dialog shows: the CUPS queue, or what a PDF printer is.
  virtual std::string Name() const = 0;

  virtual bool Printing() const = 0;
  // Throws Error("Printing in progress") while a job runs.
  virtual void BeginDoc() = 0;
  // Throws Error("Printer is not printing") when no job runs.
  virtual void NewPage() = 0;
  // Throws Error("Printer is not printing") when no job runs. When handing the
  // job over fails, the job is gone, the printer no longer prints, and the
  // error says why.
  virtual void EndDoc() = 0;
  // Does nothing when no job runs. Never throws, since it is what throws a
  // job away while an error (out of memory among them) unwinds.
  virtual void Abort() noexcept = 0;

  // The current sheet's canvas; valid until the sheet ends. Throws
  // Error("Printer is not printing") when no job runs.
  virtual Canvas& SheetCanvas() = 0;

  virtual PageGeometry Geometry() const = 0;

  // Whether the printer makes Copies() copies of a job's sheets itself (a
  // print queue does); when not, a job holds every copy's sheets.
  virtual bool MakesCopies() const { return true; }

  // What the print system said of the last job handed over when it took the
  // job but will not print it at once (a paused queue); empty otherwise.
  virtual std::string JobNotice() const { return {}; }

  // Whether the printer writes each job to a PDF file (FileTarget()) rather
  // than handing it to a print queue; the print dialog offers such a printer
  // as its "print to file".
  virtual bool IsPdfFile() const { return false; }
  // The file the next job is written to; empty for a printer that does not
  // write a PDF file.
  virtual std::string FileTarget() const { return {}; }
  // Points a printer that writes a PDF file at another file; does nothing on
  // any other printer.
  virtual void SetFileTarget(const std::string& /*target*/) {}

  std::string Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }
  int Copies() const { return copies_; }
  // Fewer than one copy is one copy.
  void SetCopies(int copies) { copies_ = copies < 1 ? 1 : copies; }

  int PageWidth() const { return Geometry().printable.cx; }
  int PageHeight() const { return Geometry().printable.cy; }
  int DpiX() const { return Geometry().dpiX; }
  int DpiY() const { return Geometry().dpiY; }
  Size PhysPageSize() const { return Geometry().sheet; }
  Point PrintOffset() const { return Geometry().offset; }
  // The device that pages for this printer are recorded against: its
  // resolution and printable area.
  ReferenceDevice Device() const;

 protected:
  // Puts a sheet canvas in its starting state for this printer: the default
  // 10-point font at the printer's vertical resolution, default pen and brush.
  void ResetSheetCanvas(Canvas& canvas) const;

 private:
  std::string title_;
  int copies_ = 1;
};

inline constexpr const char* NotPrintingMessage = "Printer is not printing";
inline constexpr const char* PrintingInProgressMessage = "Printing in progress";

}  // namespace kelvane
