// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "gfx/geometry.h"
#include "print/page_geometry.h"
#include "print/printer.h"

namespace kelvane {

enum class Paper { Letter, A4 };

// The paper of a locale: Letter when its territory is the United States or
// Canada ("en_US.UTF-8", "fr_CA"), A4 for every other one and for locales
// without a territory ("C", "POSIX"). The values are those of LC_ALL,
// LC_PAPER and LANG; the first one set and not empty decides, as for the C
// library.
Paper PaperOfLocale(const char* lcAll, const char* lcPaper, const char* lang);
// The paper of the user's locale, from the environment.
Paper UserPaper();

// The sheet in dots: Letter 8.5 x 11 inches, A4 210 x 297 mm (rounded).
Size PaperDots(Paper paper, int dpiX, int dpiY);

// The printer used where no printer is installed: a PDF file at 600 dpi on
// the user's paper, with an unprintable margin of 1/6 inch (100 dots) on every
// side.
PageGeometry EmbeddedDefaultGeometry();
// The user's documents folder (XDG's, ~/Documents by default) where it
// exists, else the home folder ($HOME); empty without either.
std::string DocumentsFolder();
// Where that printer writes when nobody chose a file: kelvane3-print.pdf in
// DocumentsFolder(), or in the working folder without one.
std::string DefaultPdfTarget();
std::unique_ptr<Printer> MakeEmbeddedDefaultPrinter();

}  // namespace kelvane
