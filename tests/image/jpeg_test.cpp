// SPDX-License-Identifier: MIT
#include "image/jpeg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <unistd.h>

#include "text/error.h"

namespace kelvane {
namespace {

// Checks the JPEG decoder against pictures made on the spot with libjpeg's own compressor, so no
// sample files are needed. Encode turns raw samples into JPEG bytes, and QuadrantSamples supplies
// a picture of four flat colours whose decoded pixels can be predicted within a small tolerance.
// The failure cases start from the same valid bytes and damage them in one chosen way, then
// compare the start of the error text. The file-loading tests add the path: a good file decodes,
// and a missing file or a folder is named in the error.
enum class Encoding { RgbBaseline, RgbProgressive, Gray, AdobeCmyk, AdobeYcck };

// Encodes pixels (3 samples per pixel for RGB, 1 for grey, 4 for CMYK as Adobe
// stores it: 255 − ink) with libjpeg's compressor at high quality.
std::vector<std::uint8_t> Encode(int width, int height, const std::vector<std::uint8_t>& samples,
                                 Encoding encoding) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  // libjpeg's standard error manager prints a message and exits the process on a fatal error, so a
  // mistake in the encoder setup ends the whole test program.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  // A null buffer with size 0 makes jpeg_mem_dest allocate the output itself, which leaves it to
  // the caller to release it with free.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  switch (encoding) {
    case Encoding::RgbBaseline:
    case Encoding::RgbProgressive:
      cinfo.input_components = 3;
      cinfo.in_color_space = JCS_RGB;
      break;
    case Encoding::Gray:
      cinfo.input_components = 1;
      cinfo.in_color_space = JCS_GRAYSCALE;
      break;
    case Encoding::AdobeCmyk:
    case Encoding::AdobeYcck:
      cinfo.input_components = 4;
      cinfo.in_color_space = JCS_CMYK;
      break;
  }
  // The defaults are derived from the input colour space, so it must be set before this call, and
  // the quality, progression and sampling changes must follow it or they would be overwritten.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 98, TRUE);
  if (encoding == Encoding::RgbProgressive) jpeg_simple_progression(&cinfo);
  // CMYK input is stored as CMYK by default; this asks for YCCK instead. The call also resets the
  // sampling factors, so the loop below has to come after it.
  if (encoding == Encoding::AdobeYcck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
  // No chroma subsampling, so that colours do not bleed across block edges.
  for (int i = 0; i < cinfo.num_components; ++i) {
    cinfo.comp_info[i].h_samp_factor = 1;
    cinfo.comp_info[i].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  const int stride = width * cinfo.input_components;
  while (cinfo.next_scanline < cinfo.image_height) {
    // The interface wants a non-const row pointer, though the compressor only reads from it. For
    // 16 RGB pixels the stride is 48, so row 2 starts at sample 96.
    JSAMPROW row = const_cast<JSAMPLE*>(samples.data() + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The buffer and size are final only once compression has finished, and the copy must be made
  // before the buffer is freed.
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return bytes;
}

// 16 × 16 in four 8 × 8 quadrants, one colour each, so that every JPEG block is
// a single colour and decodes almost exactly.
constexpr Color Quadrants[4] = {{200, 30, 40}, {20, 180, 60}, {30, 60, 220}, {250, 250, 250}};

// Quadrants are numbered row by row: (12, 4) gives 0 * 2 + 1 = 1 and (4, 12) gives 1 * 2 + 0 = 2.
int QuadrantOf(int x, int y) { return (y / 8) * 2 + x / 8; }

std::vector<std::uint8_t> QuadrantSamples(Encoding encoding) {
  std::vector<std::uint8_t> samples;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const Color c = Quadrants[QuadrantOf(x, y)];
      switch (encoding) {
        case Encoding::RgbBaseline:
        case Encoding::RgbProgressive:
          samples.insert(samples.end(), {c.r, c.g, c.b});
          break;
        case Encoding::Gray:
          // Grey takes the green value as its brightness, and the colour test builds its expected
          // grey from the same channel.
          samples.push_back(c.g);
          break;
        case Encoding::AdobeCmyk:
        case Encoding::AdobeYcck:
          // No black ink: the inverted cyan, magenta and yellow are the RGB.
          samples.insert(samples.end(), {c.r, c.g, c.b, 255});
          break;
      }
    }
  }
  return samples;
}

// JPEG is lossy, so channels are compared within a tolerance instead of exactly.
void ExpectNear(Color actual, Color expected, int tolerance) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
}

struct ColourCase {
  const char* name;
  Encoding encoding;
};

const ColourCase ColourCases[] = {
    {"baseline RGB", Encoding::RgbBaseline},
    {"progressive RGB", Encoding::RgbProgressive},
    {"grayscale becomes grey RGB", Encoding::Gray},
    {"Adobe CMYK, inverted", Encoding::AdobeCmyk},
    {"Adobe YCCK, inverted", Encoding::AdobeYcck},
};

TEST(DecodeJpeg, DecodesColourModelsToRgb) {
  for (const auto& c : ColourCases) {
    SCOPED_TRACE(c.name);
    const Image image = DecodeJpeg(Encode(16, 16, QuadrantSamples(c.encoding), c.encoding));
    ASSERT_EQ(image.Width(), 16);
    ASSERT_EQ(image.Height(), 16);
    // Odd coordinates from 1 to 15 sample 64 of the 256 pixels, 16 in each quadrant.
    for (int y = 1; y < 16; y += 2) {
      for (int x = 1; x < 16; x += 2) {
        SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
        Color expected = Quadrants[QuadrantOf(x, y)];
        if (c.encoding == Encoding::Gray) expected = {expected.g, expected.g, expected.g};
        ExpectNear(image.Pixel(x, y), expected, 6);
        // The top byte of a stored pixel must be 0xFF for every colour model, including those with
        // four components.
        EXPECT_EQ(image.Row(y)[x] >> 24, 0xFFu);
      }
    }
  }
}

TEST(DecodeJpeg, KeepsOddSizes) {
  // Neither 13 nor 5 is a multiple of 8, so the last blocks are padded. The decoder must cut the
  // padding off and still deliver the corner pixel (12, 4).
  std::vector<std::uint8_t> samples(13 * 5 * 3, 128);
  const Image image = DecodeJpeg(Encode(13, 5, samples, Encoding::RgbBaseline));
  EXPECT_EQ(image.Width(), 13);
  EXPECT_EQ(image.Height(), 5);
  ExpectNear(image.Pixel(12, 4), {128, 128, 128}, 3);
}

std::vector<std::uint8_t> ValidJpeg() {
  return Encode(16, 16, QuadrantSamples(Encoding::RgbBaseline), Encoding::RgbBaseline);
}

// The file with its frame header (SOF0) claiming another size.
std::vector<std::uint8_t> WithSize(std::vector<std::uint8_t> bytes, int width, int height) {
  // After the two marker bytes come a two-byte length and one byte of precision, so height starts
  // at offset 5 and width at 7, high byte first: 20000 is written as 0x4E, 0x20. This finds
  // baseline files only, since progressive ones use another frame marker.
  for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      bytes[i + 5] = static_cast<std::uint8_t>(height >> 8);
      bytes[i + 6] = static_cast<std::uint8_t>(height);
      bytes[i + 7] = static_cast<std::uint8_t>(width >> 8);
      bytes[i + 8] = static_cast<std::uint8_t>(width);
      return bytes;
    }
  }
  ADD_FAILURE() << "no SOF0 marker";
  return bytes;
}

std::vector<std::uint8_t> Truncated() {
  std::vector<std::uint8_t> bytes = ValidJpeg();
  // Dropping the last third also removes the end-of-image marker.
  bytes.resize(bytes.size() * 2 / 3);
  return bytes;
}

// Bytes of entropy-coded data replaced by a stray marker: libjpeg warns and
// resynchronises, which would leave a damaged picture.
std::vector<std::uint8_t> CorruptScan() {
  std::vector<std::uint8_t> bytes = ValidJpeg();
  for (std::size_t i = 0; i + 3 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) {
      // The length is stored high byte first and counts its own two bytes, so adding it to i + 2
      // lands on the first byte of scan data. A length of 12 gives i + 14.
      const std::size_t data = i + 2 + (bytes[i + 2] << 8 | bytes[i + 3]);
      bytes.at(data + 8) = 0xFF;
      bytes.at(data + 9) = 0xD3;  // RST3 where none belongs
      return bytes;
    }
  }
  ADD_FAILURE() << "no SOS marker";
  return bytes;
}

struct FailureCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* message;  // what the error text starts with
};

TEST(DecodeJpeg, FailuresCarryLibjpegsMessage) {
  // The 20000 x 20000 case stays within the 65535 per side that the format can express, so it must
  // be refused for its 400 million pixels, not for a side that is too long.
  const FailureCase cases[] = {
      {"empty input", {}, "Empty input file"},
      {"not a JPEG", {'h', 'e', 'l', 'l', 'o'}, "Not a JPEG file: starts with 0x68 0x65"},
      {"PNG signature", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, "Not a JPEG file: starts with 0x89 0x50"},
      {"only the start marker", {0xFF, 0xD8}, "Premature end of JPEG file"},
      {"truncated in the scan", Truncated(), "Premature end of JPEG file"},
      {"corrupt scan data", CorruptScan(), "Corrupt JPEG data"},
      {"zero width", WithSize(ValidJpeg(), 0, 16), "Empty JPEG image"},
      {"over the pixel cap", WithSize(ValidJpeg(), 20000, 20000),
       "JPEG image is too large (20000 x 20000 pixels)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DecodeJpeg(c.bytes);
      // Reached only if nothing was thrown. An exception of another type is not caught here and
      // fails the test by itself.
      ADD_FAILURE() << "decoded";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

TEST(LoadJpegFile, ReadsAndDecodesAFile) {
  // The process id in the name keeps test programs running at the same time from sharing the file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("jpeg_test_" + std::to_string(::getpid()) + ".jpg");
  const std::vector<std::uint8_t> bytes = ValidJpeg();
  // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
  // and the file closed before it is loaded.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const Image image = LoadJpegFile(path.string());
  // Removed before the checks, because a failed ASSERT returns at once and would leave the file
  // behind.
  std::filesystem::remove(path);
  ASSERT_EQ(image.Width(), 16);
  ExpectNear(image.Pixel(12, 12), Quadrants[3], 6);
}

TEST(LoadJpegFile, MissingFileNamesIt) {
  const std::string path = "/nonexistent/folder/picture.jpg";
  try {
    LoadJpegFile(path);
    ADD_FAILURE() << "loaded";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

TEST(LoadJpegFile, AFolderNamesIt) {
  // On Linux a folder can often be opened for reading and fails only at the first read, so the
  // path must be reported for that kind of failure too.
  const std::string path = std::filesystem::temp_directory_path().string();
  try {
    LoadJpegFile(path);
    ADD_FAILURE() << "loaded";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace kelvane
