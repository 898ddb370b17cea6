// SPDX-License-Identifier: MIT
#include "qt/render.h"

#include <sys/mman.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QPainter>

#include "gfx/canvas.h"
#include "qt/painter_canvas.h"
#include "qt/png_encoder.h"
#include "io/file_error.h"
#include "io/input_file.h"
#include "io/output_file.h"
#include "text/error.h"
#include "metafile/picture_drawing.h"

namespace kelvane {

namespace {

// The picture's width and height in proportion: its own size in pixels where
// it has one, as the frame's whole millimetres are rounded on each axis (a page
// rendered at its own width is then its own height, dot for dot), else its frame.
Size Proportion(const Metafile& picture) {
  const Size own = picture.OwnSize();
  if (own.cx > 0 && own.cy > 0) return own;
  const Size frame = picture.FrameSize();
  if (frame.cx <= 0 || frame.cy <= 0) InvalidMetafile();
  return frame;
}

// Images of this size or more go on huge pages (WhiteImage): a page rendered
// 1000 wide is some 6 MB.
constexpr std::size_t HugePageBytes = 2 * 1024 * 1024;

void FreeImageMemory(void* memory) { std::free(memory); }

// An RGB32 image of that size, its contents undefined; null when there is no
// memory for it.
QImage BlankImage(Size size) {
  const std::size_t bytesPerLine = static_cast<std::size_t>(size.cx) * 4;
  const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(size.cy);
  if (bytes < HugePageBytes) return QImage(size.cx, size.cy, QImage::Format_RGB32);
  void* memory = nullptr;
  const std::size_t rounded = (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
  if (posix_memalign(&memory, HugePageBytes, rounded) != 0) return QImage();
  // Only advice: where huge pages are off or used up, small pages serve.
  madvise(memory, rounded, MADV_HUGEPAGE);
  QImage image(static_cast<uchar*>(memory), size.cx, size.cy,
               static_cast<qsizetype>(bytesPerLine), QImage::Format_RGB32, FreeImageMemory,
               memory);
  // An image that did not take the memory does not free it either.
  if (image.isNull()) std::free(memory);
  return image;
}

}  // namespace

Size RenderSize(const Metafile& picture, int width) {
  if (width <= 0 || width > MaxRenderWidth) {
    throw Error("The image width must be 1 to " + std::to_string(MaxRenderWidth) + " pixels");
  }
  const Size proportion = Proportion(picture);
  const auto heightAt = [&proportion](long double w) {
    return std::roundl(w * proportion.cy / proportion.cx);
  };
  const long double height = heightAt(width);
  if (height * width > MaxRenderPixels) {
    int widest = width;
    while (widest > 1 && heightAt(widest) * widest > MaxRenderPixels) --widest;
    throw Error("The image would be too large at " + std::to_string(width) +
                " pixels wide: at most " + std::to_string(widest) + " for this picture");
  }
  return {width, std::max(1, static_cast<int>(height))};
}

int NaturalRenderWidth(const Metafile& picture) {
  const Size proportion = Proportion(picture);
  long double width = std::min(std::max(picture.OwnSize().cx, 1), MaxRenderWidth);
  // Narrower so that the height in proportion stays within the pixel limit
  // (with a pixel to spare for the height's rounding).
  const long double aspect = static_cast<long double>(proportion.cy) / proportion.cx;
  const long double widest = std::floor(std::sqrt(MaxRenderPixels / aspect)) - 1;
  if (width > widest) width = std::max<long double>(widest, 1);
  return static_cast<int>(width);
}

QImage WhiteImage(Size size) {
  QImage image = BlankImage(size);
  if (image.isNull()) throw Error("Not enough memory for the image");
  image.fill(Qt::white);
  return image;
}

QImage RenderMetafile(const Metafile& picture, int width) {
  const Size size = RenderSize(picture, width);
  QImage image = WhiteImage(size);
  QPainter painter(&image);
  PainterCanvas canvas(painter);
  StretchDrawPicture(canvas, {0, 0, size.cx, size.cy}, picture);
  return image;
}

Metafile ReadMetafileFile(const std::string& path) {
  return MetafileFromBytes(ReadInputFile(path, MaxMetafileBytes));
}

std::vector<std::uint8_t> EncodePng(const QImage& image, const std::string& name) {
  // Rendered pages: the fast writer. Anything else (alpha, other formats)
  // goes through Qt's writer, which keeps it as it is.
  if (image.format() == QImage::Format_RGB32 && !image.isNull()) return EncodeRgb32Png(image);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "PNG");
  if (!writer.write(image)) ThrowFileError("write", name, writer.errorString().toStdString());
  return {png.begin(), png.end()};
}

void WritePngFile(const QImage& image, const std::string& path) {
  WriteOutputFile(path, EncodePng(image, path));
}

}  // namespace kelvane
