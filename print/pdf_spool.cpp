// SPDX-License-Identifier: MIT
#include "print/pdf_spool.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QIODevice>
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
#include <utility>
#include <vector>

#include "qt/painter_canvas.h"
#include "io/interrupt.h"
#include "io/output_file.h"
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

// The spool file as the PDF writer's device: every write goes straight to the
// file and the first failure is kept, with the system's reason, since the
// writer itself does not look at what its device says.
class SpoolDevice : public QIODevice {
 public:
  // Owns `fd` from here on, also when the construction throws.
  explicit SpoolDevice(int fd) : fd_(fd) {
    try {
      open(QIODevice::WriteOnly);
    } catch (...) {
      ::close(fd_);
      throw;
    }
  }
  ~SpoolDevice() override { CloseFile(); }

  bool isSequential() const override { return true; }
  // 0 while every write went through, else the errno of the first that did not.
  int Failure() const { return failure_; }
  // Closes the file; false (with Failure() set) when that fails.
  bool CloseFile() {
    if (fd_ < 0) return failure_ == 0;
    if (::close(fd_) != 0 && errno != EINTR && failure_ == 0) failure_ = errno;
    fd_ = -1;
    return failure_ == 0;
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 length) override {
    if (failure_ != 0 || fd_ < 0) return -1;
    qint64 done = 0;
    while (done < length) {
      const ssize_t written = ::write(fd_, data + done, static_cast<std::size_t>(length - done));
      if (written < 0) {
        if (errno == EINTR) continue;
        failure_ = errno;
        return -1;
      }
      done += written;
    }
    return done;
  }

 private:
  int fd_;
  int failure_ = 0;
};

// Creates the spool file in the temporary folder; `fd` is left open on it.
std::string CreateSpoolFile(int& fd) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) folder = "/tmp";
  std::string name = (folder / "kelvane3-spool-XXXXXX.pdf").string();
  fd = mkostemps(name.data(), 4, O_CLOEXEC);
  if (fd < 0) {
    throw Error("Cannot create a print spool file in " + folder.string() + ": " +
                std::strerror(errno));
  }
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
  // Takes `fd` over (setting it to -1) once the device owns it.
  State(std::string spoolPath, int& fd)
      : path(std::move(spoolPath)),
        watch(path),
        device(std::exchange(fd, -1)),
        writer(std::make_unique<QPdfWriter>(&device)),
        painter(std::make_unique<QPainter>()) {}
  ~State() {
    // A writer whose ending threw is in no state to be destroyed: its painter
    // would end it again from here. Both are left to the process, whose end
    // is near (it ran out of memory), rather than risk a throw while the
    // stack unwinds.
    if (broken) {
      static_cast<void>(painter.release());
      static_cast<void>(writer.release());
    }
  }

  std::string path;
  // From the file's creation until the spool goes.
  RemovedOnSignal watch;
  SpoolDevice device;
  std::unique_ptr<QPdfWriter> writer;
  std::unique_ptr<QPainter> painter;
  std::optional<PainterCanvas> painterCanvas;
  std::optional<DrawingTracker> canvas;
  bool open = true;
  bool drawn = false;
  bool broken = false;  // ending the PDF threw

  // Whether the PDF was completed. Marks the state broken when ending throws.
  bool End() {
    if (!open) return true;
    open = false;
    drawn = canvas && canvas->Drawn();
    canvas.reset();
    painterCanvas.reset();
    bool ended = false;
    try {
      ended = painter->end();
    } catch (...) {
      broken = true;
      device.CloseFile();
      throw;
    }
    return device.CloseFile() && ended;
  }
  // "Cannot write the print spool file PATH: No space left on device".
  [[noreturn]] void Fail() {
    const int failure = device.Failure();
    EndQuietly();
    Remove();
    throw Error("Cannot write the print spool file " + path +
                (failure != 0 ? std::string(": ") + std::strerror(failure) : std::string()));
  }
  // Ends the PDF, whatever that throws: the file is thrown away after it.
  void EndQuietly() noexcept {
    try {
      End();
    } catch (...) {
      // Out of memory while the PDF's last objects were written: the file is
      // going, and the error that led here is already on its way.
    }
  }
  // The file may not have been written yet. unlink, which allocates nothing,
  // so that this works when memory has run out.
  void Remove() noexcept { ::unlink(path.c_str()); }
};

void PdfSpool::CheckGeometry(const PageGeometry& geometry) {
  if (geometry.dpiX <= 0 || geometry.dpiY <= 0 || geometry.sheet.cx <= 0 ||
      geometry.sheet.cy <= 0 || geometry.printable.cx <= 0 || geometry.printable.cy <= 0) {
    throw Error("The printer has no printable page");
  }
}

PdfSpool::PdfSpool(const PageGeometry& geometry, const std::string& title) {
  CheckGeometry(geometry);
  // A size limit on the spool is an error of the job, not a killed process.
  IgnoreFileSizeSignal();
  {
    // A signal between creating the file and watching it waits for the
    // watch, whichever thread it reaches.
    const InterruptDeferral deferral;
    int fd = -1;
    const std::string path = CreateSpoolFile(fd);
    try {
      state_ = std::make_unique<State>(path, fd);
    } catch (...) {
      if (fd >= 0) ::close(fd);
      ::unlink(path.c_str());
      throw;
    }
  }
  State& s = *state_;
  s.writer->setTitle(QString::fromStdString(title));
  s.writer->setCreator(QStringLiteral("Kelvane 3"));
  s.writer->setResolution(geometry.dpiX);
  if (!s.writer->setPageLayout(LayoutOf(geometry)) || !s.painter->begin(s.writer.get())) {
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
    s.painter->scale(1.0, static_cast<double>(geometry.dpiX) / geometry.dpiY);
  }
  s.painter->translate(geometry.offset.x, geometry.offset.y);
  s.painter->setClipRect(QRect(0, 0, geometry.printable.cx, geometry.printable.cy));
  s.painterCanvas.emplace(*s.painter);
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
  if (!s.writer->newPage() || s.device.Failure() != 0) s.Fail();
  // A new sheet starts without a clipping region; the drawing objects stay.
  s.canvas->SetClip({});
}

bool PdfSpool::Drawn() const { return state_->open ? state_->canvas->Drawn() : state_->drawn; }

const std::string& PdfSpool::Path() const { return state_->path; }

void PdfSpool::Finish() {
  State& s = *state_;
  bool ended = false;
  try {
    ended = s.End();
  } catch (...) {
    // Out of memory while ending the PDF: the job is lost, and its file too.
    s.Remove();
    throw;
  }
  if (!ended || s.device.Failure() != 0) s.Fail();
}

void PdfSpool::Discard() noexcept {
  state_->EndQuietly();
  state_->Remove();
}

}  // namespace kelvane
