// SPDX-License-Identifier: MIT
#include "image/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "io/file_error.h"
#include "io/input_file.h"
#include "text/error.h"

namespace kelvane {

namespace {

// Larger pictures are refused before any pixel memory is taken.
constexpr unsigned long long MaxPixels = 100'000'000ULL;
// A progressive file may have any number of scans, each of which revisits the
// whole picture; real encoders write a dozen or so.
constexpr int MaxScans = 1000;
// libjpeg's own working memory (coefficient buffers of progressive files).
constexpr long MaxWorkingMemory = 1L << 30;

// libjpeg reports errors by calling error_exit, which must not return. It is C
// code, so no C++ exception may pass through it: error_exit formats libjpeg's
// message and jumps back to the setjmp in RunDecoder, which returns the message.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, manager->message);
  std::longjmp(manager->jump, 1);
}

// libjpeg only warns about a truncated or corrupt file and then pads the picture
// with grey; such a picture is refused instead. Warnings that do not touch the
// pixels are let through.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  switch (cinfo->err->msg_code) {
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
      return;
    default:
      ErrorExit(cinfo);
  }
}

void LimitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number > MaxScans) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(manager->message, sizeof manager->message,
                  "JPEG image has more than %d scans", MaxScans);
    std::longjmp(manager->jump, 1);
  }
}

std::uint32_t Argb(unsigned r, unsigned g, unsigned b) {
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Runs libjpeg over the bytes into image. Returns false with the message in
// manager on any error. Between setjmp and the jump back only libjpeg calls and
// plain data live in this frame, so the jump skips no destructor; image belongs
// to the caller, and the scanline buffer to libjpeg's pool.
bool RunDecoder(jpeg_decompress_struct& cinfo, ErrorManager& manager,
                std::span<const std::uint8_t> bytes, Image& image) {
  if (setjmp(manager.jump) != 0) return false;

  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);

  const unsigned long long pixels =
      static_cast<unsigned long long>(cinfo.image_width) * cinfo.image_height;
  if (pixels > MaxPixels) {
    std::snprintf(manager.message, sizeof manager.message,
                  "JPEG image is too large (%u x %u pixels)", cinfo.image_width,
                  cinfo.image_height);
    return false;
  }

  // Four-channel files are CMYK or YCCK; libjpeg turns YCCK into CMYK and the
  // conversion to RGB is ours. Everything else libjpeg converts to RGB itself.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  // Adobe's applications write CMYK inverted (0 is full ink), and so does
  // everything that writes an Adobe marker.
  const bool inverted = cinfo.saw_Adobe_marker;

  jpeg_start_decompress(&cinfo);
  const int width = static_cast<int>(cinfo.output_width);
  const int height = static_cast<int>(cinfo.output_height);
  const int components = cinfo.output_components;
  image = Image(width, height);
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                              JPOOL_IMAGE,
                                              static_cast<JDIMENSION>(width * components), 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = static_cast<int>(cinfo.output_scanline);
    if (jpeg_read_scanlines(&cinfo, row, 1) != 1) {
      std::snprintf(manager.message, sizeof manager.message, "Premature end of JPEG file");
      return false;
    }
    std::uint32_t* out = image.Row(y);
    const JSAMPLE* in = row[0];
    for (int x = 0; x < width; ++x, in += components) {
      if (cmyk) {
        unsigned c = in[0], m = in[1], yellow = in[2], k = in[3];
        if (!inverted) {
          c = 255 - c;
          m = 255 - m;
          yellow = 255 - yellow;
          k = 255 - k;
        }
        // Here each value is 255 − ink, so the light left is their product.
        out[x] = Argb((c * k + 127) / 255, (m * k + 127) / 255, (yellow * k + 127) / 255);
      } else {
        out[x] = Argb(in[0], in[1], in[2]);
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

// Destroys the decompressor however the decoding ends.
struct DecompressGuard {
  jpeg_decompress_struct& cinfo;
  ~DecompressGuard() { jpeg_destroy_decompress(&cinfo); }
};

}  // namespace

Image DecodeJpeg(std::span<const std::uint8_t> bytes) {
  jpeg_decompress_struct cinfo{};
  ErrorManager manager{};
  cinfo.err = jpeg_std_error(&manager.pub);
  manager.pub.error_exit = ErrorExit;
  manager.pub.emit_message = EmitMessage;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = LimitScans;

  if (setjmp(manager.jump) != 0) throw Error(manager.message);
  jpeg_create_decompress(&cinfo);
  DecompressGuard guard{cinfo};
  cinfo.progress = &progress;
  cinfo.mem->max_memory_to_use = MaxWorkingMemory;

  Image image;
  if (!RunDecoder(cinfo, manager, bytes, image)) throw Error(manager.message);
  return image;
}

Image LoadJpegFile(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadInputFile(path, MaxPictureFileBytes);
  try {
    return DecodeJpeg(bytes);
  } catch (const Error& error) {
    // libjpeg's message says what is wrong with the picture, not which one.
    ThrowFileError("read", path, error.what());
  }
}

}  // namespace kelvane
