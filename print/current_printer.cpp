#include "print/current_printer.h"

#include <cups/cups.h>

#include "print/cups_printer.h"
#include "print/default_printer.h"

namespace kelvane {

namespace {

std::unique_ptr<Printer>& Current() {
  static std::unique_ptr<Printer> printer;
  return printer;
}

std::string DestinationName(const cups_dest_t& dest) {
  std::string name = dest.name;
  if (dest.instance != nullptr) name += std::string("/") + dest.instance;
  return name;
}

}  // namespace

Printer& CurrentPrinter() {
  std::unique_ptr<Printer>& current = Current();
  if (!current) {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    const cups_dest_t* chosen = cupsGetDest(nullptr, nullptr, count, dests);
    const std::string defaultName = chosen != nullptr ? DestinationName(*chosen) : std::string();
    cupsFreeDests(count, dests);
    current = defaultName.empty() ? MakeEmbeddedDefaultPrinter() : MakePrinter(defaultName);
  }
  return *current;
}

void SetCurrentPrinter(std::unique_ptr<Printer> printer) { Current() = std::move(printer); }

std::vector<std::string> InstalledPrinters() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    const std::string name = DestinationName(dests[i]);
    if (dests[i].is_default) {
      names.insert(names.begin(), name);
    } else {
      names.push_back(name);
    }
  }
  cupsFreeDests(count, dests);
  return names;
}

std::unique_ptr<Printer> MakePrinter(const std::string& name) {
  return std::make_unique<CupsPrinter>(name);
}

}  // namespace kelvane
