#include "print/pdf_file_printer.h"

#include <filesystem>
#include <system_error>

#include "text/error.h"

namespace kelvane {

namespace {

// Moves a file, copying it when the target lies on another file system.
void MoveFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (!error) return;
  if (error != std::errc::cross_device_link) {
    throw Error("Cannot write " + to.string() + ": " + error.message());
  }
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  if (error) {
    std::error_code ignored;  // a partial copy is no use to anyone
    std::filesystem::remove(to, ignored);
    throw Error("Cannot write " + to.string() + ": " + error.message());
  }
  std::filesystem::remove(from, error);
}

}  // namespace

PdfFilePrinter::PdfFilePrinter(const PageGeometry& geometry, const std::string& target)
    : geometry_(geometry), target_(target) {}

PdfFilePrinter::~PdfFilePrinter() = default;

void PdfFilePrinter::BeginDoc() {
  if (spool_) throw Error(PrintingInProgressMessage);
  spool_ = std::make_unique<PdfSpool>(geometry_, Title());
  ResetSheetCanvas(spool_->SheetCanvas());
}

void PdfFilePrinter::NewPage() {
  if (!spool_) throw Error(NotPrintingMessage);
  spool_->NewPage();
}

void PdfFilePrinter::EndDoc() {
  if (!spool_) throw Error(NotPrintingMessage);
  const std::unique_ptr<PdfSpool> spool = std::move(spool_);
  if (target_.empty()) throw Error("No file to print to");
  spool->Finish();
  try {
    MoveFile(spool->Path(), target_);
  } catch (const Error&) {
    spool->Discard();
    throw;
  }
}

void PdfFilePrinter::Abort() {
  if (!spool_) return;
  spool_->Discard();
  spool_.reset();
}

Canvas& PdfFilePrinter::SheetCanvas() {
  if (!spool_) throw Error(NotPrintingMessage);
  return spool_->SheetCanvas();
}

}  // namespace kelvane
