// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "gfx/geometry.h"
#include "print/page_geometry.h"
#include "print/printer.h"

namespace kelvane {

enum class Paper { Letter, A4 };

// The paper of a locale, as the C library's LC_PAPER data gives it: Letter
// for 216 x 279 mm, A4 for 210 x 297 mm and for anything else, for "C" and
// "POSIX", and for a locale that is not installed or a null name. `name` is a
// locale name as newlocale takes it; "" is the user's, from LC_ALL, then
// LC_PAPER, then LANG (the first one set and not empty).
Paper PaperOfLocale(const char* name);
// The paper of the user's locale: PaperOfLocale("").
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
