// SPDX-License-Identifier: MIT
#include "ui/window_placement.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QRegion>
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
    {"fits: the design place and size", {{600, 400}, true, false, {100, 50}, {}}, NoFrame, Screen,
     {100, 50, 600, 400}},
    {"fits with a frame: the client inside it", {{600, 400}, true, false, {100, 50}, {}}, WmFrame,
     Screen, {101, 78, 598, 371}},
    {"client size given: the frame adds to it", {{600, 400}, false, false, {100, 50}, {}}, WmFrame,
     Screen, {101, 78, 600, 400}},
    {"right edge off: moved left, size kept", {{771, 570}, true, false, {975, 299}, {}}, NoFrame,
     {0, 0, 1066, 666}, {295, 96, 771, 570}},
    {"exactly at the right edge stays", {{600, 400}, true, false, {1000, 600}, {}}, NoFrame, Screen,
     {1000, 600, 600, 400}},
    {"one pixel past it moves by one", {{600, 400}, true, false, {1001, 600}, {}}, NoFrame, Screen,
     {1000, 600, 600, 400}},
    {"left and top off: moved right and down", {{600, 400}, true, false, {-50, -20}, {}}, WmFrame,
     Screen, {1, 28, 598, 371}},
    {"taller than the screen: top at its top, shrunk", {{746, 1200}, false, false, {700, 106}, {}},
     WmFrame, Screen, {701, 28, 746, 971}},
    {"larger both ways: the whole area", {{2000, 1200}, true, false, {10, 10}, {}}, NoFrame, Screen,
     {0, 0, 1600, 1000}},
    {"below a panel: kept under it", {{600, 400}, true, false, {100, 0}, {}}, NoFrame, UnderPanel,
     {100, 32, 600, 400}},
    {"on a second screen: kept on that one", {{600, 400}, true, false, {2400, 500}, {}}, NoFrame,
     Beside, {2024, 368, 600, 400}},
    {"centred, frame counted", {{987, 757}, false, true, {}, {}}, WmFrame, {0, 0, 1920, 1080},
     {466, 175, 987, 757}},
    {"centred, too tall only by its frame", {{987, 757}, false, true, {}, {}}, WmFrame,
     {0, 0, 1366, 768}, {189, 28, 987, 739}},
    {"centred and too tall: the whole height", {{987, 757}, false, true, {}, {}}, WmFrame,
     {0, 0, 1066, 666}, {39, 28, 987, 637}},
    {"no screen: as requested", {{600, 400}, true, false, {975, 299}, {}}, NoFrame, QRect(),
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

// A window shown, hidden and shown again, as KeepOnScreen places it: the
// first showing before the window manager's frame is there and once more when
// it arrives, every later one from where the last left it, with the frame it
// had (the manager takes it away while the window is hidden).
struct ShowAgainCase {
  const char* name;
  WindowRequest first;
  QMargins frame;
  QRect available;
  QRect client;  // of every showing, once framed
};

const ShowAgainCase ShowAgainCases[] = {
    {"outer size given, fits", {{514, 508}, true, false, {650, 199}, {}}, WmFrame, Screen,
     {651, 227, 512, 479}},
    {"client size given, fits", {{746, 623}, false, false, {700, 106}, {}}, WmFrame, Screen,
     {701, 134, 746, 623}},
    {"centred", {{790, 606}, false, true, {}, {}}, WmFrame, Screen, {405, 210, 790, 606}},
    {"shrunk to the screen's height", {{790, 720}, false, true, {}, {}}, WmFrame, {0, 0, 1024, 576},
     {117, 28, 790, 547}},
    {"shrunk both ways under a panel", {{2000, 1200}, true, false, {5, 5}, {}}, WmFrame, UnderPanel,
     {1, 60, 1364, 707}},
    {"no window manager", {{514, 508}, true, false, {650, 199}, {}}, NoFrame, Screen,
     {650, 199, 514, 508}},
};

TEST(PlaceWindow, ShownAgainAsItWas) {
  for (const ShowAgainCase& c : ShowAgainCases) {
    SCOPED_TRACE(c.name);
    (void)PlaceWindow(c.first, NoFrame, c.available);
    QRect client = PlaceWindow(c.first, c.frame, c.available);
    EXPECT_EQ(client, c.client);
    for (int showing = 2; showing <= 5; ++showing) {
      SCOPED_TRACE(showing);
      client = PlaceWindow(RequestToShowAgain(client, c.frame, {}), c.frame, c.available);
      EXPECT_EQ(client, c.client);
    }
  }
}

// A frame of another size on the next showing (another manager, another
// theme): the client area and the frame's corner stay where they fit.
TEST(PlaceWindow, ShownAgainWithAnotherFrame) {
  const QRect client(101, 78, 598, 371);
  const QMargins thick(4, 30, 4, 4);
  EXPECT_EQ(PlaceWindow(RequestToShowAgain(client, WmFrame, {}), thick, Screen),
            QRect(104, 80, 598, 371));
  EXPECT_EQ(PlaceWindow(RequestToShowAgain(client, WmFrame, {}), NoFrame, Screen),
            QRect(100, 50, 598, 371));
  // At the bottom of the screen the thicker frame pushes it up.
  const QRect low(1, 628, 598, 371);
  EXPECT_EQ(PlaceWindow(RequestToShowAgain(low, WmFrame, {}), thick, Screen),
            QRect(4, 625, 598, 371));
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
  new KeepOnScreen(window, {{500, 300}, true, false, {1700, 100}, {}});
  Show();
  // The frame keeps the requested size; its right edge came back onto the
  // screen by the least move.
  EXPECT_EQ(window.frameGeometry().size(), QSize(500, 300));
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(Available().right() + 1 - 500, 100));
  EXPECT_EQ(window.size(), QSize(496, 296));
}

TEST_F(KeepOnScreenTest, ShownAgainWhereTheUserLeftIt) {
  new KeepOnScreen(window, {{500, 300}, true, false, {100, 100}, {}});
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

  // Shown time after time, it comes back the same each time.
  for (int showing = 0; showing < 5; ++showing) {
    window.hide();
    Show();
    EXPECT_EQ(window.frameGeometry(), QRect(Available().left(), 200, 500, 300));
    EXPECT_EQ(window.size(), QSize(496, 296));
  }
}

// A window manager as X11 ones are: no frame until the window is mapped, the
// frame there by the time the window is exposed, and taken away again while
// the window is hidden.
class ManagedFrame : public KeepOnScreen {
 public:
  ManagedFrame(QWidget& window, const WindowRequest& first) : KeepOnScreen(window, first) {}
  QMargins frame;

 protected:
  QMargins CurrentFrame() const override { return frame; }
};

TEST_F(KeepOnScreenTest, ShownAgainAsItWasWhereTheFrameComesLate) {
  struct Case {
    const char* name;
    WindowRequest first;
    QRect client;  // of every showing, once framed
  };
  const Case cases[] = {
      {"outer size given", {{514, 508}, true, false, {650, 199}, {}}, {651, 227, 512, 479}},
      {"client size given", {{746, 623}, false, false, {700, 106}, {}}, {701, 134, 746, 623}},
      {"taller than the screen", {{746, 1400}, false, false, {700, 106}, {}}, {701, 28, 746, 1171}},
      // Its frame known only once it is exposed, which moves nothing: the
      // title bar came out above the screen's top.
      {"centred, too tall only by its frame", {{790, 1180}, false, true, {}, {}},
       {565, 28, 790, 1171}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget shown;
    auto* keep = new ManagedFrame(shown, c.first);
    for (int showing = 1; showing <= 5; ++showing) {
      SCOPED_TRACE(showing);
      keep->frame = QMargins();
      shown.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
      // The frame arrives, and the window is exposed within it.
      keep->frame = WmFrame;
      QExposeEvent exposed{QRegion(shown.rect())};
      QCoreApplication::sendEvent(shown.windowHandle(), &exposed);
      EXPECT_EQ(shown.geometry(), c.client);
      shown.hide();
    }
  }
}

// Moved and resized while shown, once framed: left there, and shown there
// again.
TEST_F(KeepOnScreenTest, MovedWhileShownIsShownThereAgain) {
  auto* keep = new ManagedFrame(window, {{500, 300}, false, false, {100, 100}, {}});
  keep->frame = WmFrame;
  Show();
  ASSERT_EQ(window.geometry(), QRect(101, 128, 500, 300));
  QExposeEvent exposed{QRegion(window.rect())};
  QCoreApplication::sendEvent(window.windowHandle(), &exposed);
  window.setGeometry(301, 228, 640, 480);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.geometry(), QRect(301, 228, 640, 480));
  window.hide();
  keep->frame = QMargins();
  Show();
  EXPECT_EQ(window.geometry(), QRect(301, 228, 640, 480));
}

}  // namespace
}  // namespace kelvane
