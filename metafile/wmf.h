// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/geometry.h"

namespace kelvane {

class Canvas;
class Metafile;

// Plays a placeable Windows metafile onto a canvas, mapping its bounding box
// onto dest. Malformed records throw Error("Metafile is not valid").
void PlayWmf(const Metafile& picture, Canvas& target, const Rect& dest);

// The picture in the placeable form: 22-byte header (key 0x9AC6CDD7, handle 0,
// bbox 0, 0 and the frame in hundredths of a millimetre × units per inch ÷ 2540,
// rounded; units per inch the picture's own or 96; reserved 0; checksum), then
// a Windows metafile in the anisotropic mapping mode with the screen as
// reference device. A WMF picture is written back as it was read.
std::vector<std::uint8_t> WritePlaceableWmf(const Metafile& picture);

}  // namespace kelvane
