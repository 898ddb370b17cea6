// Placeholder until the recorder lands; deleted with it.
#include "gfx/emf_recorder.h"
#include "text/error.h"

namespace kelvane {
struct EmfRecorder::State {};
// state_ starts out null and no member here gives it a State.
EmfRecorder::EmfRecorder(const ReferenceDevice& device) : device_(device), state_(nullptr) {}
EmfRecorder::~EmfRecorder() = default;
// Throws whatever was drawn before, so no Metafile ever leaves this class.
Metafile EmfRecorder::Release() { throw Error("EMF recorder not built yet"); }
// The drawing calls drop their arguments and return normally: code that draws runs through and
// meets the error only at Release.
void EmfRecorder::Polyline(std::span<const Point>) {}
void EmfRecorder::PolyPolygon(std::span<const std::vector<Point>>, FillMode) {}
void EmfRecorder::Rectangle(const Rect&) {}
void EmfRecorder::Ellipse(const Rect&) {}
void EmfRecorder::FillRect(const Rect&) {}
void EmfRecorder::DrawText(const TextRun&) {}
void EmfRecorder::DrawImage(const Rect&, const Image&) {}
void EmfRecorder::SetClip(std::span<const Rect>) {}
}  // namespace kelvane
