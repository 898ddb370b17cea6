// SPDX-License-Identifier: MIT
#include "print/default_printer.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include "print/pdf_file_printer.h"

namespace kelvane {

namespace {

constexpr int DefaultDpi = 600;
constexpr int DefaultMarginDots = 100;  // 1/6 inch at 600 dpi

constexpr int LetterWidthMm = 216;
constexpr int LetterHeightMm = 279;

// A paper dimension of a locale in millimetres: glibc returns it through
// nl_langinfo_l's char* as an integer, not as text.
int PaperMm(nl_item item, locale_t locale) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(item, locale)));
}

int Dots(double inches, int dpi) { return static_cast<int>(std::lround(inches * dpi)); }

}  // namespace

Paper PaperOfLocale(const char* name) {
  if (name == nullptr) return Paper::A4;
  // A locale object of its own rather than setlocale: the program's locale
  // (numbers, Qt's text) stays as it is, and no other thread sees a change.
  const locale_t locale = newlocale(LC_PAPER_MASK, name, nullptr);
  if (locale == nullptr) return Paper::A4;
  const bool letter = PaperMm(_NL_PAPER_WIDTH, locale) == LetterWidthMm &&
                      PaperMm(_NL_PAPER_HEIGHT, locale) == LetterHeightMm;
  freelocale(locale);
  return letter ? Paper::Letter : Paper::A4;
}

Paper UserPaper() { return PaperOfLocale(""); }

Size PaperDots(Paper paper, int dpiX, int dpiY) {
  if (paper == Paper::Letter) return {Dots(8.5, dpiX), Dots(11.0, dpiY)};
  return {Dots(210 / 25.4, dpiX), Dots(297 / 25.4, dpiY)};
}

PageGeometry EmbeddedDefaultGeometry() {
  const Size sheet = PaperDots(UserPaper(), DefaultDpi, DefaultDpi);
  return PageGeometry::FromMargins(DefaultDpi, DefaultDpi, sheet, DefaultMarginDots,
                                   DefaultMarginDots, DefaultMarginDots, DefaultMarginDots);
}

std::string DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) {
    return QFile::encodeName(documents).toStdString();
  }
  const char* home = std::getenv("HOME");
  return home != nullptr ? home : "";
}

std::string DefaultPdfTarget() {
  const std::string name = "kelvane3-print.pdf";
  std::string folder = DocumentsFolder();
  if (folder.empty()) return name;
  if (folder.back() != '/') folder += '/';
  return folder + name;
}

std::unique_ptr<Printer> MakeEmbeddedDefaultPrinter() {
  return std::make_unique<PdfFilePrinter>(EmbeddedDefaultGeometry(), DefaultPdfTarget());
}

}  // namespace kelvane
