// SPDX-License-Identifier: MIT
// WritePlaceableWmf: a picture in the placeable Windows metafile form.
#include "metafile/wmf.h"

#include <cmath>

#include "metafile/emf_player.h"
#include "metafile/metafile.h"
#include "metafile/wmf_records.h"
#include "metafile/wmf_writer.h"
#include "text/error.h"

namespace kelvane {

namespace {

// The screen is the reference device of a converted picture.
constexpr int ScreenUnitsPerInch = 96;

int BoxSide(int hundredthsOfMm, int unitsPerInch) {
  const long long side = std::llround(static_cast<long double>(hundredthsOfMm) * unitsPerInch / 2540);
  // The bounding box is 16-bit: 32767 units at 96 per inch is over 8 metres.
  if (side < 0 || side > 32767) throw Error("The picture is too large for a Windows metafile");
  return static_cast<int>(side);
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

std::vector<std::uint8_t> WritePlaceableWmf(const Metafile& picture) {
  if (!picture.Enhanced()) return picture.Bytes();

  const Size frame = picture.FrameSize();
  const Size box{BoxSide(frame.cx, ScreenUnitsPerInch), BoxSide(frame.cy, ScreenUnitsPerInch)};
  wmf::WmfWriter writer(box);
  PlayEmf(picture, writer, {0, 0, box.cx, box.cy});
  const std::vector<std::uint8_t> body = writer.Finish();

  std::vector<std::uint8_t> out;
  out.reserve(wmf::PlaceableHeaderBytes + body.size());
  Put16(out, static_cast<std::uint16_t>(wmf::PlaceableKey & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(wmf::PlaceableKey >> 16));
  Put16(out, 0);  // handle
  Put16(out, 0);  // bbox left, top, right, bottom
  Put16(out, 0);
  Put16(out, static_cast<std::uint16_t>(box.cx));
  Put16(out, static_cast<std::uint16_t>(box.cy));
  Put16(out, ScreenUnitsPerInch);
  Put16(out, 0);  // reserved, 32 bits
  Put16(out, 0);
  Put16(out, wmf::PlaceableChecksum(out));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace kelvane
