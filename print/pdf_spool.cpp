#include "print/pdf_spool.h"

#include <stdlib.h>
#include <unistd.h>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QRect>
#include <QPdfWriter>
#include <QString>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "gfx/qt/painter_canvas.h"
#include "text/error.h"

namespace kelvane {

namespace {

// Passes every drawing on to the painter's canvas with this canvas's drawing
// objects, and notes whether anything was drawn at all.
class DrawingTracker : public Canvas {
 public:
  explicit DrawingTracker(Canvas& target) : target_(target) {}

  bool Drawn() const { return drawn_; }

  void Polyline(std::span<const Point> points) override {
    Target(true).Polyline(points);
  }
  void PolyPolygon(std::span<const std::vector<Point>> polygons, FillMode mode) override {
    Target(true).PolyPolygon(polygons, mode);
  }
  void Rectangle(const Rect& r) override { Target(true).Rectangle(r); }
  void Ellipse(const Rect& r) override { Target(true).Ellipse(r); }
  void FillRect(const Rect& r) override { Target(true).FillRect(r); }
  void DrawText(const TextRun& run) override { Target(true).DrawText(run); }
  void DrawImage(const Rect& dest, const Image& image) override {
    Target(true).DrawImage(dest, image);
  }
  void SetClip(std::span<const Rect> region) override { Target(false).SetClip(region); }

 private:
  Canvas& Target(bool draws) {
    drawn_ = drawn_ || draws;
    target_.font = font;
    target_.pen = pen;
    target_.brush = brush;
    return target_;
  }

  Canvas& target_;
  bool drawn_ = false;
};

std::string CreateSpoolFile() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) folder = "/tmp";
  std::string name = (folder / "kelvane3-spool-XXXXXX.pdf").string();
  const int fd = mkstemps(name.data(), 4);
  if (fd < 0) throw Error("Cannot create a print spool file in " + folder.string());
  close(fd);
  return name;
}

// The sheet as a Qt page layout without margins, portrait or landscape as the
// sheet is. (Qt rounds the paint area's corner to whole points, so the spool
// places the printable area itself.)
QPageLayout LayoutOf(const PageGeometry& g) {
  const double width = static_cast<double>(g.sheet.cx) / g.dpiX;
  const double height = static_cast<double>(g.sheet.cy) / g.dpiY;
  const bool landscape = width > height;
  // Qt keeps page sizes in portrait; the layout's orientation turns them.
  const QSizeF portrait = landscape ? QSizeF(height, width) : QSizeF(width, height);
  const QPageSize size(portrait, QPageSize::Inch, QString(), QPageSize::ExactMatch);
  return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                     QPageLayout::Inch, QMarginsF());
}

}  // namespace

struct PdfSpool::State {
  explicit State(std::string spoolPath) : path(std::move(spoolPath)), writer(QString::fromStdString(path)) {}

  std::string path;
  QPdfWriter writer;
  QPainter painter;
  std::optional<PainterCanvas> painterCanvas;
  std::optional<DrawingTracker> canvas;
  bool open = true;
  bool drawn = false;

  // Whether the PDF was completed.
  bool End() {
    if (!open) return true;
    open = false;
    drawn = canvas && canvas->Drawn();
    canvas.reset();
    painterCanvas.reset();
    return painter.end();
  }
  void Remove() {
    std::error_code ignored;  // the file may not have been written yet
    std::filesystem::remove(path, ignored);
  }
};

PdfSpool::PdfSpool(const PageGeometry& geometry, const std::string& title) {
  if (geometry.dpiX <= 0 || geometry.dpiY <= 0 || geometry.sheet.cx <= 0 ||
      geometry.sheet.cy <= 0 || geometry.printable.cx <= 0 || geometry.printable.cy <= 0) {
    throw Error("The printer has no printable page");
  }
  state_ = std::make_unique<State>(CreateSpoolFile());
  State& s = *state_;
  s.writer.setTitle(QString::fromStdString(title));
  s.writer.setCreator(QStringLiteral("Kelvane 3"));
  s.writer.setResolution(geometry.dpiX);
  if (!s.writer.setPageLayout(LayoutOf(geometry)) || !s.painter.begin(&s.writer)) {
    s.open = false;
    s.Remove();
    throw Error("Cannot write the print spool file " + s.path);
  }
  // The painter draws in writer pixels from the sheet's corner. One writer
  // resolution serves both axes: a printer with fewer dots per inch down than
  // across gets its vertical dots stretched to their true height. Then the
  // origin moves to the printable area, which limits all drawing as the
  // printer's margins do.
  if (geometry.dpiY != geometry.dpiX) {
    s.painter.scale(1.0, static_cast<double>(geometry.dpiX) / geometry.dpiY);
  }
  s.painter.translate(geometry.offset.x, geometry.offset.y);
  s.painter.setClipRect(QRect(0, 0, geometry.printable.cx, geometry.printable.cy));
  s.painterCanvas.emplace(s.painter);
  s.canvas.emplace(*s.painterCanvas);
}

PdfSpool::~PdfSpool() {
  if (state_ && state_->open) Discard();
}

Canvas& PdfSpool::SheetCanvas() {
  if (!state_->open) throw Error("The print spool is closed");
  return *state_->canvas;
}

void PdfSpool::NewPage() {
  State& s = *state_;
  if (!s.open) throw Error("The print spool is closed");
  if (!s.writer.newPage()) throw Error("Cannot write the print spool file " + s.path);
  // A new sheet starts without a clipping region; the drawing objects stay.
  s.canvas->SetClip({});
}

bool PdfSpool::Drawn() const { return state_->open ? state_->canvas->Drawn() : state_->drawn; }

const std::string& PdfSpool::Path() const { return state_->path; }

void PdfSpool::Finish() {
  if (!state_->End()) {
    state_->Remove();
    throw Error("Cannot write the print spool file " + state_->path);
  }
}

void PdfSpool::Discard() {
  state_->End();
  state_->Remove();
}

}  // namespace kelvane
