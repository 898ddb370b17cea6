// SPDX-License-Identifier: MIT
#include "ui/window_placement.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/qt_app_environment.h"

namespace kelvane {
namespace {

const QMargins NoFrame(0, 0, 0, 0);
const QMargins WmFrame(1, 28, 1, 1);  // a title bar and a thin border
const QRect Screen(0, 0, 1600, 1000);
const QRect Beside(1600, 0, 1024, 768);  // a second screen to the right
const QRect UnderPanel(0, 32, 1366, 736);  // a desktop panel across the top

struct PlaceCase {
  const char* name;
  WindowRequest request;
  QMargins frame;
  QRect available;
  QRect client;  // what PlaceWindow gives
};

const PlaceCase PlaceCases[] = {
    {"fits: the design place and size", {{600, 400}, true, false, {100, 50}}, NoFrame, Screen,
     {100, 50, 600, 400}},
    {"fits with a frame: the client inside it", {{600, 400}, true, false, {100, 50}}, WmFrame,
     Screen, {101, 78, 598, 371}},
    {"client size given: the frame adds to it", {{600, 400}, false, false, {100, 50}}, WmFrame,
     Screen, {101, 78, 600, 400}},
    {"right edge off: moved left, size kept", {{771, 570}, true, false, {975, 299}}, NoFrame,
     {0, 0, 1066, 666}, {295, 96, 771, 570}},
    {"exactly at the right edge stays", {{600, 400}, true, false, {1000, 600}}, NoFrame, Screen,
     {1000, 600, 600, 400}},
    {"one pixel past it moves by one", {{600, 400}, true, false, {1001, 600}}, NoFrame, Screen,
     {1000, 600, 600, 400}},
    {"left and top off: moved right and down", {{600, 400}, true, false, {-50, -20}}, WmFrame,
     Screen, {1, 28, 598, 371}},
    {"taller than the screen: top at its top, shrunk", {{746, 1200}, false, false, {700, 106}},
     WmFrame, Screen, {701, 28, 746, 971}},
    {"larger both ways: the whole area", {{2000, 1200}, true, false, {10, 10}}, NoFrame, Screen,
     {0, 0, 1600, 1000}},
    {"below a panel: kept under it", {{600, 400}, true, false, {100, 0}}, NoFrame, UnderPanel,
     {100, 32, 600, 400}},
    {"on a second screen: kept on that one", {{600, 400}, true, false, {2400, 500}}, NoFrame,
     Beside, {2024, 368, 600, 400}},
    {"centred, frame counted", {{987, 757}, false, true, {}}, WmFrame, {0, 0, 1920, 1080},
     {466, 175, 987, 757}},
    {"centred, too tall only by its frame", {{987, 757}, false, true, {}}, WmFrame,
     {0, 0, 1366, 768}, {189, 28, 987, 739}},
    {"centred and too tall: the whole height", {{987, 757}, false, true, {}}, WmFrame,
     {0, 0, 1066, 666}, {39, 28, 987, 637}},
    {"no screen: as requested", {{600, 400}, true, false, {975, 299}}, NoFrame, QRect(),
     {975, 299, 600, 400}},
};

TEST(PlaceWindow, KeepsWhatFitsMovesAndShrinksWhatDoesNot) {
  for (const PlaceCase& c : PlaceCases) {
    SCOPED_TRACE(c.name);
    const QRect client = PlaceWindow(c.request, c.frame, c.available);
    EXPECT_EQ(client, c.client);
    if (!c.available.isEmpty()) {
      EXPECT_TRUE(c.available.contains(client.marginsAdded(c.frame)));
    }
  }
}

// The offscreen platform of the tests: one 1920 x 1200 screen, and a frame
// of 2 pixels on every side of a top-level window.
class KeepOnScreenTest : public testing::Test {
 protected:
  void Show() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QRect Available() const { return window.screen()->availableGeometry(); }

  QWidget window;
};

TEST_F(KeepOnScreenTest, FirstShowingTakesTheRequestWithTheFrame) {
  new KeepOnScreen(window, {{500, 300}, true, false, {1700, 100}});
  Show();
  // The frame keeps the requested size; its right edge came back onto the
  // screen by the least move.
  EXPECT_EQ(window.frameGeometry().size(), QSize(500, 300));
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(Available().right() + 1 - 500, 100));
  EXPECT_EQ(window.size(), QSize(496, 296));
}

TEST_F(KeepOnScreenTest, ShownAgainWhereTheUserLeftIt) {
  new KeepOnScreen(window, {{500, 300}, true, false, {100, 100}});
  Show();
  window.move(300, 200);
  window.hide();
  Show();
  EXPECT_EQ(window.frameGeometry(), QRect(300, 200, 500, 300));

  // Left half off the screen while hidden: the next showing brings it back.
  window.hide();
  window.move(-250, 200);
  Show();
  EXPECT_EQ(window.frameGeometry(), QRect(Available().left(), 200, 500, 300));
}

}  // namespace
}  // namespace kelvane
