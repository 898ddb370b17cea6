// SPDX-License-Identifier: MIT
#include "print/current_printer.h"

#include "print/cups_library.h"
#include "print/cups_printer.h"
#include "print/default_printer.h"

namespace kelvane {

namespace {

// Keeps the process's one printer in a function-local static, empty until CurrentPrinter() needs
// it or SetCurrentPrinter() fills it. An empty slot is filled from the default CUPS destination,
// or with the embedded PDF printer when that name comes back empty. Destination names are built
// here as queue/instance, the form that CupsPrinter splits again at the first slash.
std::unique_ptr<Printer>& Current() {
  static std::unique_ptr<Printer> printer;
  return printer;
}

std::string DestinationName(const cups_dest_t& dest) {
  std::string name = dest.name;
  if (dest.instance != nullptr) name += std::string("/") + dest.instance;
  return name;
}

// The CUPS default destination; empty when there is none, or no libcups to
// ask.
std::string DefaultDestinationName() {
  const CupsLibrary* cups = CupsIfPresent();
  if (cups == nullptr) return {};
  cups_dest_t* dests = nullptr;
  const int count = cups->cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  const cups_dest_t* chosen = cups->cupsGetDest(nullptr, nullptr, count, dests);
  // The name is copied out before cupsFreeDests releases the strings that chosen points to.
  const std::string name = chosen != nullptr ? DestinationName(*chosen) : std::string();
  cups->cupsFreeDests(count, dests);
  return name;
}

}  // namespace

Printer& CurrentPrinter() {
  std::unique_ptr<Printer>& current = Current();
  if (!current) {
    const std::string defaultName = DefaultDestinationName();
    // If MakePrinter throws, the slot stays empty and the next call looks the default up again.
    current = defaultName.empty() ? MakeEmbeddedDefaultPrinter() : MakePrinter(defaultName);
  }
  return *current;
}

Printer* CurrentPrinterIfChosen() { return Current().get(); }

// The previous printer is destroyed here, so references obtained from CurrentPrinter() before this
// call dangle.
void SetCurrentPrinter(std::unique_ptr<Printer> printer) { Current() = std::move(printer); }

std::vector<std::string> InstalledPrinters() {
  const CupsLibrary* cups = CupsIfPresent();
  if (cups == nullptr) return {};
  cups_dest_t* dests = nullptr;
  const int count = cups->cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    const std::string name = DestinationName(dests[i]);
    if (dests[i].is_default) {
      // The others keep their order: a, b (default), c becomes b, a, c.
      names.insert(names.begin(), name);
    } else {
      names.push_back(name);
    }
  }
  cups->cupsFreeDests(count, dests);
  return names;
}

bool PrintSystemAnswers(const Printer& printer) {
  if (dynamic_cast<const CupsPrinter*>(&printer) == nullptr) return true;
  return SchedulerAnswers();
}

std::unique_ptr<Printer> MakePrinter(const std::string& name) {
  return std::make_unique<CupsPrinter>(name);
}

}  // namespace kelvane
