// SPDX-License-Identifier: MIT
// DecodeJpeg on arbitrary bytes: it decodes or throws Error, never crashes,
// hangs or takes memory without bound.
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/jpeg.h"
#include "text/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    kelvane::DecodeJpeg(std::span<const std::uint8_t>(data, size));
  } catch (const kelvane::Error&) {
    // Refused input is the expected outcome for most of it.
  }
  return 0;
}
