// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "metafile/emf_player.h"
#include "metafile/metafile.h"
#include "print/current_printer.h"
#include "print/fake_printer.h"
#include "tests/support/call_log_canvas.h"

namespace kelvane::test {

// Installs a fake printer as the current printer for as long as it lives. It
// is declared before the store it serves, so that the store's destruction
// still finds it.
class FakePrinterInstall {
 public:
  explicit FakePrinterInstall(const PageGeometry& geometry = PageGeometry()) {
    auto printer = std::make_unique<FakePrinter>(geometry);
    printer_ = printer.get();
    SetCurrentPrinter(std::move(printer));
  }
  FakePrinter& operator*() const { return *printer_; }
  FakePrinter* operator->() const { return printer_; }

 private:
  FakePrinter* printer_;
};

// A page picture played at its own size: the calls come out in the printable
// area's dots, as they were recorded.
inline CallLogCanvas PlayPage(const Metafile& picture) {
  CallLogCanvas canvas;
  const Size pixels = picture.Emf().devicePixels;
  PlayEmf(picture, canvas, {0, 0, pixels.cx, pixels.cy});
  return canvas;
}

}  // namespace kelvane::test
