// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <utility>

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace kelvane {

// Where a top-level window asks to be, in the screen's logical pixels.
struct WindowRequest {
  QSize size;                      // the frame's size, or the client area's
  bool sizeIncludesFrame = true;   // false: size is the client area's
  bool centred = false;            // true: centred on the screen, position unused
  QPoint position;                 // the frame's top-left corner
  QSize minimum;                   // the least client area, where the screen has room; empty: none
};

// The client geometry (what QWidget::setGeometry takes) of a window placed on
// a screen's available area: the requested frame where it lies wholly inside
// it; otherwise the frame shrunk to the area where it is larger and moved the
// least distance onto it. frame is what the window manager's frame adds
// around the client area (zero on a platform without frames).
QRect PlaceWindow(const WindowRequest& request, const QMargins& frame, const QRect& available);

// The request that shows a window again as it was: its client area, and the
// corner of the frame it had around it.
WindowRequest RequestToShowAgain(const QRect& client, const QMargins& frame, const QSize& minimum);

// Keeps a top-level window wholly on its screen's available area. Each time
// the window is shown it is placed from where it was (from the request at its
// first showing): the same client area and the same frame corner, moved and
// shrunk only where that no longer fits. The window manager's frame arrives
// only after the window is mapped, and is gone again while it is hidden, so
// until it arrives the window is placed with the frame it last had, and again
// once it is there if it came out otherwise. Later it is placed again only
// when the frame changes its outer size, so what the user does with a shown
// window stays done.
class KeepOnScreen : public QObject {
 public:
  // Watches window (a top-level widget) and is owned by it.
  KeepOnScreen(QWidget& window, const WindowRequest& first);

  // Places the window now, as a show would.
  void Place();

  // Called after each placement, once the window has its new geometry.
  void SetOnPlaced(std::function<void()> placed) { placed_ = std::move(placed); }

  // Makes the placed window's client area wider by extra, as far as the area
  // it was placed on has room: centred again where its request is centred,
  // else moved left only as far as its right edge needs. For a window that
  // finds, once placed, that it needs more width at the height it got.
  void Widen(int extra);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The frame the platform reports around the window now; none before the
  // window has been framed. Virtual so that a test can play the window
  // manager.
  virtual QMargins CurrentFrame() const;

 private:
  // The frame to place with: the one the window has, else the last it had.
  QMargins ExpectedFrame() const;
  // Places the window for request_ with the frame it is expected to have.
  void PlaceForRequest();
  // Where the window is now, as the request of its next showing.
  void Remember();
  // Placed again when the shown window's frame is not the one it was placed
  // with; before it is first exposed, no frame counts as not there yet.
  // exposed: the window is on the screen, and a frame it has not got now it
  // will not get.
  void Check(bool exposed = false);

  QWidget& window_;
  WindowRequest request_;  // this showing's: the first one's, then where it was
  bool shownBefore_ = false;
  bool settling_ = false;  // placed, and not yet exposed with its frame
  QMargins knownFrame_;    // the frame the window last had while shown
  QMargins placedFrame_;   // the frame of the last placement
  QRect placedArea_;       // the available area of the last placement
  QPointer<QObject> watchedHandle_;  // the platform window, for its exposure
  std::function<void()> placed_;
};

}  // namespace kelvane
