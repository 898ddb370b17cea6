// Placeholder until the EMF player lands; deleted with it.
#include "gfx/emf_player.h"
#include "text/error.h"

namespace kelvane {
void PlayEmf(const Metafile&, Canvas&, const Rect&) { throw Error("EMF player not built yet"); }
}  // namespace kelvane
