// SPDX-License-Identifier: MIT
#include "ui/pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/jpeg.h"
#include "text/error.h"

namespace kelvane {
namespace {

// One row for each drawing. The tests look it up by name, compare it with its file and measure it
// against the box.
struct PictureCase {
  const char* name;
  const char* picture;  // the shape table's name of the drawing
  const char* file;  // the committed JPEG under ui/pictures/
  int boxWidth;      // the design box the picture is shown in
  int boxHeight;
};

const PictureCase PictureCases[] = {
    {"vertical oval, main window and dialog", "tank_vertical", "tank_vertical.jpg", 209, 161},
    {"flat oval, dialog", "tank_flat", "tank_flat.jpg", 89, 65},
    {"round, dialog", "tank_round", "tank_round.jpg", 81, 57},
    {"upright, main window and dialog", "tank_upright", "tank_upright.jpg", 89, 65},
    {"box, main window and dialog", "tank_box", "tank_box.jpg", 89, 65},
    {"round with heads, main window", "tank_round_heads", "tank_round_heads.jpg", 200, 146},
};

// Both tests look at the sum of the channels: below 330 is dark, an average under 110, and above
// 705 is light, an average over 235. A mid grey of 128 each sums to 384 and is neither.
bool IsDark(Color c) { return c.r + c.g + c.b < 3 * 110; }
bool IsLight(Color c) { return c.r + c.g + c.b > 3 * 235; }

// A file that cannot be opened yields an empty vector instead of an error, so the caller checks
// for that before decoding.
std::vector<std::uint8_t> ReadSourceFile(const std::string& name) {
  std::ifstream in(std::string(KELVANE_TEST_DATA) + "/../../ui/pictures/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DesignedPicture, IsTheCommittedJpegDecodedByLibjpeg) {
  for (const auto& c : PictureCases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = ReadSourceFile(c.file);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(DesignedPicture(c.picture), DecodeJpeg(bytes));
  }
}

TEST(DesignedPicture, FitsItsBoxInItsProportions) {
  for (const auto& c : PictureCases) {
    SCOPED_TRACE(c.name);
    const Image picture = DesignedPicture(c.picture);
    const double aspect = double(picture.Width()) / picture.Height();
    // The tolerance is relative: for 209 by 161 the ratio is about 1.298 and may be off by 0.065.
    // The width must also reach nine tenths of the box, here at least 189 pixels.
    const double boxAspect = double(c.boxWidth) / c.boxHeight;
    // Scaled to fit, the drawing fills its box but for a sliver.
    EXPECT_NEAR(aspect, boxAspect, 0.05 * boxAspect);
    EXPECT_GE(picture.Width(), c.boxWidth * 0.9);
  }
  // The main window shows them at their own size, clipped: none may be cut off.
  for (const auto& c : PictureCases) {
    SCOPED_TRACE(c.name);
    const Image main = DesignedPicture(c.picture);
    EXPECT_LE(main.Width(), 209);
    EXPECT_LE(main.Height(), 161);
  }
}

TEST(DesignedPicture, EachShapeOfTheTableHasTheDrawingItNames) {
  for (const ShapeType& shape : Shapes()) {
    SCOPED_TRACE(shape.code);
    // A null name in the table marks a shape without a drawing, and asking for one is an error.
    // For the others the code, the name and a tank with default options must lead to the same
    // picture.
    if (shape.picture == nullptr) {
      EXPECT_THROW(DesignedPicture(shape.code), Error);
      continue;
    }
    EXPECT_EQ(DesignedPicture(shape.code), DesignedPicture(shape.picture));
    TankValues tank;
    tank.shape = shape.code;
    EXPECT_EQ(DesignedPicture(tank), DesignedPicture(shape.picture));
  }
  // Heads change the drawing although the shape code stays that of a round tank, so the overload
  // taking a tank has to look at its options too.
  TankValues heads;
  heads.shape = RoundTank;
  heads.options.heads = HeadKind::Ellipsoidal;
  EXPECT_EQ(DesignedPicture(heads), DesignedPicture("tank_round_heads"));
}

TEST(DesignedPicture, IsADarkLineDrawingOnALightBackground) {
  for (const auto& c : PictureCases) {
    SCOPED_TRACE(c.name);
    const Image picture = DesignedPicture(c.picture);
    const int w = picture.Width(), h = picture.Height();
    // The first pair names its type; the braced ones after it take theirs from it.
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
      EXPECT_TRUE(IsLight(picture.Pixel(x, y))) << x << "," << y;
    }
    int dark = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) dark += IsDark(picture.Pixel(x, y)) ? 1 : 0;
    }
    // Lines, not a blank sheet and not a filled silhouette.
    EXPECT_GT(dark, w * h / 50);
    EXPECT_LT(dark, w * h / 5);
  }
}

TEST(DesignedPicture, EachShapeHasItsOwnDrawing) {
  for (std::size_t i = 0; i < std::size(PictureCases); ++i) {
    // Starting at i + 1 compares each pair once and no drawing with itself: 15 comparisons for six
    // drawings.
    for (std::size_t j = i + 1; j < std::size(PictureCases); ++j) {
      EXPECT_NE(DesignedPicture(PictureCases[i].picture), DesignedPicture(PictureCases[j].picture))
          << PictureCases[i].name << " and " << PictureCases[j].name;
    }
  }
}

TEST(DesignedPicture, NoShapeHasNoDrawing) {
  EXPECT_THROW(DesignedPicture(NoShape), Error);
  EXPECT_THROW(DesignedPicture(TankShape{99}), Error);
  // The cast selects the overload that takes a name. A null name and an unknown one both end in an
  // Error, like a shape code outside the table.
  EXPECT_THROW(DesignedPicture(static_cast<const char*>(nullptr)), Error);
  EXPECT_THROW(DesignedPicture("tank_none"), Error);
}

}  // namespace
}  // namespace kelvane
