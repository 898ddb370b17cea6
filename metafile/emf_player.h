// SPDX-License-Identifier: MIT
#pragma once

#include "gfx/geometry.h"

namespace kelvane {

class Canvas;
class Metafile;

// Plays an enhanced metafile onto a canvas, mapping its frame onto dest.
// Unknown records are skipped; a malformed one throws Error("Metafile is not
// valid") and the canvas keeps what was drawn before it.
void PlayEmf(const Metafile& picture, Canvas& target, const Rect& dest);

}  // namespace kelvane
