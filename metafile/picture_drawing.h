// SPDX-License-Identifier: MIT
#pragma once

#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "metafile/metafile.h"

namespace kelvane {

// A picture at its own size with its top-left corner at p, and stretched over
// a rectangle. Both play the picture's records onto the canvas: an enhanced
// metafile through the EMF player, a placeable one through the WMF player.
void DrawPicture(Canvas& canvas, Point p, const Metafile& picture);
void StretchDrawPicture(Canvas& canvas, const Rect& dest, const Metafile& picture);

}  // namespace kelvane
