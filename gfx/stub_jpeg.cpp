// Placeholder until the JPEG decoder lands; deleted with it.
#include "gfx/jpeg.h"
#include "text/error.h"

namespace kelvane {
Image DecodeJpeg(std::span<const std::uint8_t>) { throw Error("JPEG decoder not built yet"); }
Image LoadJpegFile(const std::string&) { throw Error("JPEG decoder not built yet"); }
}  // namespace kelvane
