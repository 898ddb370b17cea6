// SPDX-License-Identifier: MIT
#include "print/printer.h"

namespace kelvane {

// Derives the reference device and a sheet canvas's starting font resolution from the virtual
// Geometry(), asked afresh on each call.
ReferenceDevice Printer::Device() const {
  const PageGeometry geometry = Geometry();
  return ReferenceDevice::FromPixels(geometry.dpiX, geometry.dpiY, geometry.printable);
}

void Printer::ResetSheetCanvas(Canvas& canvas) const {
  Font font;
  // Text height follows the vertical resolution: 10 points at 600 dpi is about 83 dots.
  font.SetPixelsPerInch(DpiY());
  font.Assign(Font());
  canvas.font = font;
  canvas.pen = Pen();
  canvas.brush = Brush();
  canvas.MoveTo({0, 0});
}

}  // namespace kelvane
