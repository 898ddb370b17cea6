// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "gfx/image.h"

namespace kelvane {

// Decodes a JPEG image with libjpeg. libjpeg's own message is the error text
// (Error); a truncated image is an error, not half a picture.
Image DecodeJpeg(std::span<const std::uint8_t> bytes);

// Reads and decodes a file (a regular file of at most MaxPictureFileBytes); an
// unreadable file or a picture that cannot be decoded throws Error naming it:
// Cannot read file "NAME". Not a JPEG file: starts with 0x6e 0x6f
Image LoadJpegFile(const std::string& path);

}  // namespace kelvane
