// Placeholder until the WMF code lands; deleted with it.
#include "gfx/wmf.h"
#include "text/error.h"

namespace kelvane {
void PlayWmf(const Metafile&, Canvas&, const Rect&) { throw Error("WMF player not built yet"); }
std::vector<std::uint8_t> WritePlaceableWmf(const Metafile&) {
  throw Error("WMF writer not built yet");
}
}  // namespace kelvane
