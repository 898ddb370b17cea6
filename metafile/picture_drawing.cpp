// SPDX-License-Identifier: MIT
#include "metafile/picture_drawing.h"

#include "metafile/emf_player.h"
#include "metafile/wmf.h"

namespace kelvane {

// Placing a picture at its own size is reduced to stretching it over a rectangle of that size, so
// the choice of player is made in one place.
void DrawPicture(Canvas& canvas, Point p, const Metafile& picture) {
  const Size size = picture.OwnSize();
  StretchDrawPicture(canvas, {p.x, p.y, p.x + size.cx, p.y + size.cy}, picture);
}

void StretchDrawPicture(Canvas& canvas, const Rect& dest, const Metafile& picture) {
  if (picture.Enhanced()) {
    PlayEmf(picture, canvas, dest);
  } else {
    PlayWmf(picture, canvas, dest);
  }
}

}  // namespace kelvane
