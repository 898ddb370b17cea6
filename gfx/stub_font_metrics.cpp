// Placeholder until the font tables land; deleted with them.
#include "gfx/font_metrics.h"

namespace kelvane {
FontMetrics MetricsOf(const Font&) { return {}; }
std::vector<int> CharAdvances(const Font&, std::string_view text) {
  return std::vector<int>(text.size(), 0);
}
int TextWidth(const Font&, std::string_view) { return 0; }
}  // namespace kelvane
