// SPDX-License-Identifier: MIT
#include "print/default_printer.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include "print/pdf_file_printer.h"

namespace kelvane {

namespace {

constexpr int DefaultDpi = 600;
constexpr int DefaultMarginDots = 100;  // 1/6 inch at 600 dpi

// "en_US.UTF-8@euro" -> "US"; empty when the name has no territory.
std::string_view TerritoryOf(std::string_view locale) {
  const std::size_t underscore = locale.find('_');
  if (underscore == std::string_view::npos) return {};
  const std::string_view rest = locale.substr(underscore + 1);
  return rest.substr(0, rest.find_first_of(".@"));
}

int Dots(double inches, int dpi) { return static_cast<int>(std::lround(inches * dpi)); }

}  // namespace

Paper PaperOfLocale(const char* lcAll, const char* lcPaper, const char* lang) {
  for (const char* value : {lcAll, lcPaper, lang}) {
    if (value == nullptr || *value == '\0') continue;
    const std::string_view territory = TerritoryOf(value);
    return territory == "US" || territory == "CA" ? Paper::Letter : Paper::A4;
  }
  return Paper::A4;
}

Paper UserPaper() {
  return PaperOfLocale(std::getenv("LC_ALL"), std::getenv("LC_PAPER"), std::getenv("LANG"));
}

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
