#include "print/pdf_file_printer.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "text/error.h"

namespace kelvane {

namespace {

// The permissions the PDF gets: those of the file it replaces, or what a file
// newly created under the user's umask gets (the spool file is private).
std::filesystem::perms TargetPermissions(const std::filesystem::path& to) {
  std::error_code error;
  const std::filesystem::file_status old = std::filesystem::status(to, error);
  if (!error && std::filesystem::is_regular_file(old)) return old.permissions();
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<std::filesystem::perms>(0666 & ~mask);
}

// Moves a file, copying it when the target lies on another file system. The
// target gets its permissions once it is in place, not while the private
// spool file still lies in the temporary folder.
void MoveFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  const std::filesystem::perms permissions = TargetPermissions(to);
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (error) {
    if (error != std::errc::cross_device_link) {
      throw Error("Cannot write " + to.string() + ": " + error.message());
    }
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) {
      std::error_code ignored;  // a partial copy is no use to anyone
      std::filesystem::remove(to, ignored);
      throw Error("Cannot write " + to.string() + ": " + error.message());
    }
    std::filesystem::remove(from, error);
  }
  std::filesystem::permissions(to, permissions, error);
}

}  // namespace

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
  MoveFile(spool.Path(), target_);
}

}  // namespace kelvane
