// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace kelvane {

// An RGB32 image (a rendered page) as the bytes of a PNG file: 8-bit grey when
// every pixel is grey, else 8-bit RGB. Rows are unfiltered and deflated at
// zlib's fastest level in bands of rows compressed side by side, one zlib
// stream in all; the bytes depend on the image alone, not on the processors.
// Throws Error when memory runs out.
std::vector<std::uint8_t> EncodeRgb32Png(const QImage& image);

}  // namespace kelvane
