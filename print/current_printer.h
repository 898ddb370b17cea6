// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/printer.h"

namespace kelvane {

// The process's current printer. The first call picks the CUPS default
// destination, or the embedded default PDF printer (default_printer.h) when
// CUPS has no default or no printer at all (libcups missing included).
Printer& CurrentPrinter();
// The current printer if one was picked or installed, else null: for code
// that only has something to do when a printer is in use, and must not look
// one up for nothing.
Printer* CurrentPrinterIfChosen();
// Replaces the current printer (tests install a FakePrinter); null makes the
// next CurrentPrinter() pick the default again.
void SetCurrentPrinter(std::unique_ptr<Printer> printer);

// The CUPS destinations ("queue" or "queue/instance"), the default first;
// none without libcups.
std::vector<std::string> InstalledPrinters();
// Whether the print system that `printer` prints through answers now: false
// for a CUPS queue whose scheduler is not running or cannot be reached; true
// for a printer that needs no print system (a PDF file).
bool PrintSystemAnswers(const Printer& printer);
// The CUPS printer of that name; throws Error naming it when there is none,
// or the loader's Error when libcups cannot be loaded.
std::unique_ptr<Printer> MakePrinter(const std::string& name);

}  // namespace kelvane
