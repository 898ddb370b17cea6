#include "gfx/qt/render.h"

#include <csetjmp>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include <png.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QPainter>

#include "gfx/byte_reader.h"
#include "gfx/canvas.h"
#include "gfx/qt/painter_canvas.h"
#include "io/file_error.h"
#include "io/input_file.h"
#include "io/output_file.h"
#include "text/error.h"
#include "metafile/picture_drawing.h"

namespace kelvane {

namespace {

constexpr std::uint32_t EmfHeaderType = 1;
constexpr std::uint32_t EmfSignature = 0x464D4520;  // " EMF" at offset 40 of the header

[[noreturn]] void Invalid() { throw Error("Metafile is not valid"); }

bool LooksLikeEmf(const std::vector<std::uint8_t>& bytes) {
  const std::span<const std::uint8_t> b(bytes);
  return b.size() >= 44 && ReadU32(b, 0) == EmfHeaderType && ReadU32(b, 40) == EmfSignature;
}

// The picture's width and height in proportion: its own size in pixels where
// it has one, as the frame's whole millimetres are rounded on each axis (a page
// rendered at its own width is then its own height, dot for dot), else its frame.
Size Proportion(const Metafile& picture) {
  const Size own = picture.OwnSize();
  if (own.cx > 0 && own.cy > 0) return own;
  const Size frame = picture.FrameSize();
  if (frame.cx <= 0 || frame.cy <= 0) Invalid();
  return frame;
}

// -- PNG ----------------------------------------------------------------------
//
// Pages are mostly white with few edges: zlib's fastest level on unfiltered rows
// makes files little larger than the default's in a fraction of the time (the
// default tries every row filter at level 6). A page whose every pixel is grey
// is written as 8-bit grey, the same pixels in a third of the bytes.

bool IsAllGrey(const QImage& image) {
  // QImage's size getters are calls into Qt: read once.
  const int width = image.width(), height = image.height();
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      const QRgb p = row[x];
      if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) return false;
    }
  }
  return true;
}

struct PngOutput {
  std::vector<std::uint8_t> bytes;
  std::string error;
};

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
  try {
    out->bytes.insert(out->bytes.end(), data, data + length);
  } catch (const std::bad_alloc&) {
    // No exception may cross libpng's C frames: its error return takes it out.
    png_error(png, "Not enough memory for the PNG");
  }
}

void NoPngFlush(png_structp) {}

void KeepPngError(png_structp png, png_const_charp message) {
  static_cast<PngOutput*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp) {}

// An RGB32 image as an RGB or grey PNG, false with out.error set on failure.
// libpng reports errors by longjmp to the setjmp here, so nothing on this
// frame has a destructor to skip: the grey row is allocated before it.
// One row of an all-grey image as 8-bit grey. Kept out of the function that
// calls setjmp, which gcc 12 fails to compile once it vectorises this loop.
[[gnu::noinline]] void GreyRow(const uchar* line, int width, png_byte* grey) {
  const auto* row = reinterpret_cast<const QRgb*>(line);
  for (int x = 0; x < width; ++x) grey[x] = static_cast<png_byte>(qRed(row[x]));
}

// The libpng calls. libpng reports an error by a longjmp back to the setjmp
// here, so this function holds nothing that needs a destructor: the row
// buffer belongs to the caller.
bool WritePngRows(const QImage& image, bool grey, PngOutput& out, png_byte* greyRow) {
  const int width = image.width(), height = image.height();
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, KeepPngError, IgnorePngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, AppendPngBytes, NoPngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  if (!grey) {
    // RGB32 is 0xffRRGGBB in native order; the 0xff byte is dropped.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
    png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
  }
  for (int y = 0; y < height; ++y) {
    const uchar* line = image.constScanLine(y);
    if (grey) {
      GreyRow(line, width, greyRow);
      png_write_row(png, greyRow);
    } else {
      png_write_row(png, const_cast<png_bytep>(line));
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WriteFastPng(const QImage& image, bool grey, PngOutput& out) {
  std::vector<png_byte> greyRow(grey ? static_cast<std::size_t>(image.width()) : 1);
  out.bytes.reserve(static_cast<std::size_t>(image.width()) * image.height() / 16 + 1024);
  return WritePngRows(image, grey, out, greyRow.data());
}

}  // namespace

Size RenderSize(const Metafile& picture, int width) {
  if (width <= 0 || width > MaxRenderWidth) {
    throw Error("The image width must be 1 to " + std::to_string(MaxRenderWidth) + " pixels");
  }
  const Size proportion = Proportion(picture);
  const long double height =
      std::roundl(static_cast<long double>(width) * proportion.cy / proportion.cx);
  if (height * width > MaxRenderPixels) throw Error("The image would be too large");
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

QImage RenderMetafile(const Metafile& picture, int width) {
  const Size size = RenderSize(picture, width);
  QImage image(size.cx, size.cy, QImage::Format_RGB32);
  if (image.isNull()) throw Error("Not enough memory for the image");
  image.fill(Qt::white);
  QPainter painter(&image);
  PainterCanvas canvas(painter);
  StretchDrawPicture(canvas, {0, 0, size.cx, size.cy}, picture);
  return image;
}

Metafile MetafileFromBytes(std::vector<std::uint8_t> bytes) {
  if (LooksLikeEmf(bytes)) return Metafile::FromEmf(std::move(bytes));
  return Metafile::FromPlaceableWmf(std::move(bytes));
}

Metafile ReadMetafileFile(const std::string& path) {
  return MetafileFromBytes(ReadInputFile(path, MaxMetafileBytes));
}

std::vector<std::uint8_t> EncodePng(const QImage& image, const std::string& name) {
  if (image.format() == QImage::Format_RGB32 && !image.isNull()) {
    PngOutput out;
    if (!WriteFastPng(image, IsAllGrey(image), out)) {
      ThrowFileError("write", name, out.error.empty() ? "The PNG could not be made" : out.error);
    }
    return std::move(out.bytes);
  }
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
