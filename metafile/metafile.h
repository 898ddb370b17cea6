// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/geometry.h"

namespace kelvane {

// The fields of an enhanced metafile's header record that the program uses.
struct EmfHeader {
  Rect bounds;  // inclusive, device pixels
  Rect frame;   // inclusive, hundredths of a millimetre
  std::uint32_t version = 0;
  std::uint32_t bytes = 0;    // total size of the metafile
  std::uint32_t records = 0;  // number of records, header and end-of-file included
  std::uint16_t handles = 0;  // object table size, index 0 included
  Size devicePixels;
  Size deviceMillimeters;
  bool hasMicrometers = false;
  Size deviceMicrometers;
};

// The header of a placeable Windows metafile.
struct PlaceableHeader {
  Rect bbox;  // in metafile units
  int unitsPerInch = 96;
};

// A page picture: an enhanced metafile (EMF) or a placeable Windows metafile
// (WMF), as bytes with their parsed header. Immutable once made.
class Metafile {
 public:
  // Checks the header record (type 1, " EMF" signature, sizes within the bytes,
  // header size 88 or more) and that the bytes hold at least the size it gives;
  // bytes beyond it are dropped. Throws Error("Metafile is not valid").
  static Metafile FromEmf(std::vector<std::uint8_t> bytes);
  // Checks the 22-byte placeable header (key 0x9AC6CDD7, checksum) and the
  // standard header after it. Throws Error("Metafile is not valid").
  static Metafile FromPlaceableWmf(std::vector<std::uint8_t> bytes);

  bool Enhanced() const { return enhanced_; }
  // The whole metafile as written: an EMF from its header record to its
  // end-of-file record, or a WMF from its placeable header on.
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  const EmfHeader& Emf() const { return emf_; }
  const PlaceableHeader& Placeable() const { return placeable_; }

  // Frame width and height in hundredths of a millimetre: for an EMF the
  // header's frame (right − left, bottom − top), for a WMF its bounding box at
  // its units per inch.
  Size FrameSize() const;
  // The picture's own size in pixels of its reference device: for an EMF the
  // frame converted with the header's device sizes (pixels × frame ÷ (mm × 100),
  // rounded), for a WMF the frame at the screen's 96 pixels per inch.
  Size OwnSize() const;

 private:
  bool enhanced_ = true;
  std::vector<std::uint8_t> bytes_;
  EmfHeader emf_;
  PlaceableHeader placeable_;
};

// Whether the bytes start with an EMF header record: type 1 and the " EMF"
// signature at its place.
bool StartsWithEmfHeader(std::span<const std::uint8_t> bytes);

// The picture the bytes hold: an enhanced metafile when they start with an EMF
// header record, else a placeable Windows metafile. Throws
// Error("Metafile is not valid") when they hold neither kind.
Metafile MetafileFromBytes(std::vector<std::uint8_t> bytes);

}  // namespace kelvane
