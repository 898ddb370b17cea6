// SPDX-License-Identifier: MIT
#include "gfx/font.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(Font, SizeAndHeightFollowTheResolution) {
  Font font;
  font.SetPixelsPerInch(600);
  font.SetSize(10);
  EXPECT_EQ(font.Height(), -83);
  EXPECT_EQ(font.Size(), 10);
  font.SetPixelsPerInch(96);
  font.SetSize(12);
  EXPECT_EQ(font.Height(), -16);
}

TEST(Font, AssignKeepsThePointSizeAcrossResolutions) {
  Font label;  // a 12-point bold label on a 96-dpi screen
  label.Name = "Arial";
  label.Style = FontBold;
  label.color = Blue;
  label.SetSize(12);
  Font page;
  page.SetPixelsPerInch(600);
  page.SetSize(10);
  page.Assign(label);
  EXPECT_EQ(page.PixelsPerInch(), 600);
  EXPECT_EQ(page.Size(), 12);
  EXPECT_EQ(page.Height(), -100);
  EXPECT_EQ(page.Style, FontBold);
  EXPECT_EQ(page.color, Blue);

  Font same;  // same resolution: the height itself is copied
  same.SetHeight(-17);
  Font copy;
  copy.Assign(same);
  EXPECT_EQ(copy.Height(), -17);
}

}  // namespace
}  // namespace kelvane
