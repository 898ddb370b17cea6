// SPDX-License-Identifier: MIT
#pragma once

#include "gfx/image.h"
#include "tank/description.h"

namespace kelvane {

// The designed drawing of a tank shape, compiled into the program as a JPEG
// file and decoded with libjpeg like the picture files beside the program:
// VerticalOval an oval tank standing upright on four legs (the main window's
// picture, 200 × 155 px, and the dialog's first), FlatOval the same kind of
// tank lying on its side, RoundTank a horizontal cylinder seen from one end.
// Any other code throws Error.
Image DesignedPicture(TankShape shape);

}  // namespace kelvane
