// SPDX-License-Identifier: MIT
#pragma once

#include "gfx/image.h"
#include "tank/description.h"

namespace kelvane {

// A designed drawing by the name the shape table gives it (ShapeType::picture,
// PictureOf): "tank_vertical" an oval tank standing upright on four legs (the
// main window's picture, 200 × 155 px, and the dialog's first), "tank_flat"
// the same kind of tank lying on its side, "tank_round" a horizontal cylinder
// seen from one end, "tank_upright" a vertical cylinder on its flat bottom,
// "tank_box" a rectangular tank, "tank_round_heads" a horizontal cylinder with
// dished heads seen from the side. Each is compiled into the program as a JPEG
// file (ui/pictures/<name>.jpg) and decoded with libjpeg like the picture files
// beside the program. A null name or one without a drawing throws Error.
Image DesignedPicture(const char* name);

// The drawing of a shape code, by the table's picture name; a shape without
// one (NoShape, an unknown code) throws Error.
Image DesignedPicture(TankShape shape);

// The drawing of a tank: its shape's, or the round tank with heads (PictureOf).
Image DesignedPicture(const TankValues& tank);

}  // namespace kelvane
