// SPDX-License-Identifier: MIT
// The three windows on screens of several sizes and scale factors, each row
// a run of the probe program on a screen of its own: every window's frame on
// the screen, the design place and size kept where they fit, and the
// controls a person needs in view.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/window_probe_run.h"
#include "ui/design_layout.h"

namespace kelvane {
namespace {

using test::ProbeReport;
using test::ProbeScreen;
using test::RunProbe;

struct ScreenCase {
  const char* name;
  ProbeScreen screen;
  // False where the screen is narrower than the preview's tool bar, whose
  // last buttons are then cut off.
  bool previewToolBarFits = true;
};

const ScreenCase ScreenCases[] = {
    {"1600x1000 at 1.5: preview and dialog ran off the right and bottom", {1600, 1000, "1.5"}},
    {"1366x768 at 1: the preview's right edge ran off", {1366, 768, "1"}},
    {"1024x768 at 1: the dialog ran off", {1024, 768, "1"}},
    {"1920x1080 at 1: everything at its design place", {1920, 1080, "1"}},
    {"1366x768 at 1.5: the preview shrinks to the height", {1366, 768, "1.5"}},
    {"720x540 at 1.5: the dialog shrinks and scrolls", {720, 540, "1.5"}, false},
    {"1280x720 at 1.25: the main window's title bar ran off", {1280, 720, "1.25"}},
    {"1024x768 at 1.25: the main window too tall by its frame", {1024, 768, "1.25"}},
};

// Where the design puts each window's frame, given the frame the platform
// added (frame size minus client size).
QRect DesignFrame(const std::string& window, const DesignLayout& d, const QSize& frameExtra,
                  const QRect& available) {
  if (window == "TDefineTankDlg") return QRect(d.Px(812), d.Px(249), d.Px(643), d.Px(635));
  if (window == "TPrintpreview") {
    return QRect(QPoint(d.Px(875), d.Px(133)), d.Size(933, 779) + frameExtra);
  }
  const QSize outer = d.Size(987, 757) + frameExtra;  // centred
  return QRect(available.topLeft() + QPoint((available.width() - outer.width()) / 2,
                                            (available.height() - outer.height()) / 2),
               outer);
}

const std::vector<std::string> KeyControls = {
    "TPrintpreview PrintBtn", "TPrintpreview SaveBtn",  "TPrintpreview LoadBtn",
    "TPrintpreview Button6",  "TPrintpreview Panel2",   "TPrintpreview sb",
    "TDefineTankDlg Edit1",   "TDefineTankDlg Edit2",   "TDefineTankDlg Edit3",
    "TDefineTankDlg Edit4",   "TDefineTankDlg OKButton", "TDefineTankDlg CancelBtn",
    "TDefineTankDlg HeadsBox", "TDefineTankDlg HeadLengthEdit", "TDefineTankDlg PitchEdit",
    "TDefineTankDlg StickEdit",
    // On a shrunk main window, the tanks below the sixth lay behind the credit line.
    "TForm1 TankSizeGrp", "TForm1 Memo1", "TForm1 ActualBox", "TForm1 ScaledBox",
    "TForm1 StaticText1",
};

TEST(ScreenFit, EveryWindowLiesOnItsScreenWithItsControlsInView) {
  for (const ScreenCase& c : ScreenCases) {
    SCOPED_TRACE(c.name);
    const ProbeReport report = RunProbe(c.name, c.screen);
    ASSERT_EQ(report.status, 0) << report.output;
    const QRect available = report.available;
    ASSERT_FALSE(available.isEmpty()) << report.output;
    const DesignLayout d(report.scale);
    for (const char* window : {"TForm1", "TDefineTankDlg", "TPrintpreview"}) {
      SCOPED_TRACE(window);
      ASSERT_EQ(report.windows.count(window), 1u) << report.output;
      const auto& [frame, client] = report.windows.at(window);
      EXPECT_TRUE(available.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " "
                                             << frame.width() << "x" << frame.height();
      // In device pixels too, where a fractional scale rounds.
      const double factor = std::stod(c.screen.scaleFactor);
      EXPECT_LE((frame.x() + frame.width()) * factor, c.screen.width);
      EXPECT_LE((frame.y() + frame.height()) * factor, c.screen.height);
      const QRect design = DesignFrame(window, d, frame.size() - client, available);
      if (available.contains(design)) {
        if (std::string(window) == "TForm1") {
          // Centred on the area less the logical pixel a fractional scale
          // may leave partly off it: up to a pixel up or left of the centre.
          EXPECT_EQ(frame.size(), design.size());
          EXPECT_LE((design.topLeft() - frame.topLeft()).manhattanLength(), 2);
          EXPECT_GE(design.x(), frame.x());
          EXPECT_GE(design.y(), frame.y());
        } else {
          EXPECT_EQ(frame, design);
        }
      }
      // A side is shrunk only when the screen is smaller, and then to the
      // screen's (less the logical pixel a fractional scale leaves partly off).
      const auto expectSide = [](int side, int design, int screen) {
        if (design < screen) {
          EXPECT_EQ(side, design);
        } else {
          EXPECT_GE(side, screen - 1);
        }
      };
      // The main window, too low for its panel, is wider by the panel's
      // vertical scroll bar where the screen has room for that.
      int designWidth = design.width();
      if (std::string(window) == "TForm1" && report.bars.count(window) == 1 &&
          report.bars.at(window).vertical) {
        designWidth += report.bars.at(window).width;
      }
      expectSide(frame.width(), designWidth, available.width());
      expectSide(frame.height(), design.height(), available.height());
    }
    // The first showing's full-page view is the one Full Page gives: the
    // whole page inside the scroll box, with no scroll bar.
    ASSERT_EQ(report.views.count("first"), 1u) << report.output;
    ASSERT_EQ(report.views.count("again"), 1u) << report.output;
    const auto& first = report.views.at("first");
    EXPECT_EQ(first.box, report.views.at("again").box);
    EXPECT_EQ(first.viewport, report.views.at("again").viewport);
    EXPECT_TRUE(QRect(QPoint(0, 0), first.viewport).contains(first.box));
    for (const std::string& control : KeyControls) {
      if (!c.previewToolBarFits && control.rfind("TPrintpreview", 0) == 0 &&
          control != "TPrintpreview Panel2" && control != "TPrintpreview sb") {
        continue;
      }
      SCOPED_TRACE(control);
      ASSERT_EQ(report.controls.count(control), 1u) << report.output;
      const auto& [whole, visible] = report.controls.at(control);
      EXPECT_FALSE(whole.isEmpty());
      EXPECT_EQ(visible, whole);
    }
  }
}

// The tank book's window, larger than a small screen at a large scale factor
// (its Print and Close below the screen at 2 on 1366x768): wholly on every
// screen, at its own size where that fits.
TEST(ScreenFit, TheTankBookWindowLiesOnTheScreen) {
  std::vector<ScreenCase> cases(std::begin(ScreenCases), std::end(ScreenCases));
  cases.push_back({"1366x768 at 2: taller and wider than the screen", {1366, 768, "2"}});
  cases.push_back({"1280x720 at 2: taller and wider than the screen", {1280, 720, "2"}});
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeReport report = RunProbe(c.name, c.screen);
    ASSERT_EQ(report.status, 0) << report.output;
    ASSERT_EQ(report.windows.count("TankBookWindow"), 1u) << report.output;
    const auto& [frame, client] = report.windows.at("TankBookWindow");
    const QRect available = report.available;
    EXPECT_TRUE(available.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " "
                                           << frame.width() << "x" << frame.height();
    const double factor = std::stod(c.screen.scaleFactor);
    EXPECT_LE((frame.x() + frame.width()) * factor, c.screen.width);
    EXPECT_LE((frame.y() + frame.height()) * factor, c.screen.height);
    const DesignLayout d(report.scale);
    const QSize own(d.Px(1000), d.Px(860));
    const QSize extra = frame.size() - client;
    if (own.width() + extra.width() <= available.width()) {
      EXPECT_EQ(client.width(), own.width());
    }
    if (own.height() + extra.height() <= available.height()) {
      EXPECT_EQ(client.height(), own.height());
    }
  }
}

// Screens on which the main window, too low for its panel, scrolled it up
// and down, and that scroll bar took the width the panel needs, so that a
// horizontal one cut off the second check box and the picture.
TEST(ScreenFit, AMainWindowTooLowForItsPanelIsWiderByTheScrollBarFirst) {
  const struct {
    const char* name;
    ProbeScreen screen;
  } cases[] = {
      {"1280x720 at 1.25", {1280, 720, "1.25"}},
      {"1280x720 at 1.5", {1280, 720, "1.5"}},
      {"1366x768 at 1.5", {1366, 768, "1.5"}},
      {"1920x1080 at 2", {1920, 1080, "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeReport report = RunProbe(c.name, c.screen);
    ASSERT_EQ(report.status, 0) << report.output;
    ASSERT_EQ(report.windows.count("TForm1"), 1u) << report.output;
    ASSERT_EQ(report.bars.count("TForm1"), 1u) << report.output;
    const auto& [frame, client] = report.windows.at("TForm1");
    const auto& bars = report.bars.at("TForm1");
    const DesignLayout d(report.scale);
    EXPECT_LT(client.height(), d.Px(757));
    EXPECT_TRUE(bars.vertical);
    EXPECT_FALSE(bars.horizontal);
    EXPECT_GT(bars.width, 0);
    EXPECT_EQ(client.width(), d.Px(987) + bars.width);
    EXPECT_TRUE(report.available.contains(frame))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height();
    // Still centred across the screen, to the pixel a fractional scale leaves.
    EXPECT_LE(std::abs((frame.left() - report.available.left()) -
                       (report.available.right() - frame.right())),
              2);
  }
}

// The file dialogs (Fit to a chart over the main window, Save and Load over
// the preview) and the print dialog at scale factors where Qt's own sizes of
// them, in logical pixels, were taller than the screen, the title bar above
// it: each comes up wholly on the screen, no smaller than its content needs
// and than it asks to be, and at its own size where that fits (as it comes up on a large screen at the
// same scale factor).
TEST(ScreenFit, TheFileAndPrintDialogsLieOnTheScreenAtEveryScale) {
  const struct {
    const char* name;
    ProbeScreen screen;
  } cases[] = {
      {"1280x720 at 2: every dialog too tall", {1280, 720, "2"}},
      {"1366x768 at 2: every dialog too tall", {1366, 768, "2"}},
      {"1280x720 at 1.5: the print dialog too tall", {1280, 720, "1.5"}},
  };
  const char* const dialogs[] = {"open-main", "save-preview", "open-preview", "print-preview"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeReport own =
        RunProbe(std::string(c.name) + " large", {1920, 1080, c.screen.scaleFactor}, "dialogs");
    ASSERT_EQ(own.status, 0) << own.output;
    const ProbeReport report = RunProbe(c.name, c.screen, "dialogs");
    ASSERT_EQ(report.status, 0) << report.output;
    const QRect available = report.available;
    ASSERT_FALSE(available.isEmpty()) << report.output;
    const double factor = std::stod(c.screen.scaleFactor);
    for (const char* dialog : dialogs) {
      SCOPED_TRACE(dialog);
      ASSERT_EQ(report.windows.count(dialog), 1u) << report.output;
      ASSERT_EQ(own.windows.count(dialog), 1u) << own.output;
      ASSERT_EQ(report.least.count(dialog), 1u) << report.output;
      const auto& [frame, client] = report.windows.at(dialog);
      EXPECT_TRUE(available.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " "
                                             << frame.width() << "x" << frame.height();
      EXPECT_LE((frame.x() + frame.width()) * factor, c.screen.width);
      EXPECT_LE((frame.y() + frame.height()) * factor, c.screen.height);
      const QSize frameExtra = frame.size() - client;
      // No smaller than its content needs, nor than it asks to be, where
      // the screen has room for that.
      for (const QSize& wanted : {report.least.at(dialog).least, report.least.at(dialog).hint}) {
        if (wanted.height() + frameExtra.height() <= available.height()) {
          EXPECT_GE(client.height(), wanted.height());
        }
        if (wanted.width() + frameExtra.width() <= available.width()) {
          EXPECT_GE(client.width(), wanted.width());
        }
      }
      const QSize ownSize = own.windows.at(dialog).client;
      if (ownSize.width() + frameExtra.width() <= available.width()) {
        EXPECT_EQ(client.width(), ownSize.width());
      }
      if (ownSize.height() + frameExtra.height() <= available.height()) {
        EXPECT_EQ(client.height(), ownSize.height());
      } else {
        EXPECT_GE(frame.height(), available.height() - 1);
      }
    }
  }
}

}  // namespace
}  // namespace kelvane
