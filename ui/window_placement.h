// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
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

// Keeps a top-level window wholly on its screen's available area. Each time
// the window is shown it is placed from where it was (from the request at its
// first showing), and again when the window manager's frame, which arrives
// only after the window is mapped, changes its outer size. It never moves a
// shown window otherwise, so what the user does with it stays done.
class KeepOnScreen : public QObject {
 public:
  // Watches window (a top-level widget) and is owned by it.
  KeepOnScreen(QWidget& window, const WindowRequest& first);

  // Places the window now, as a show would.
  void Place();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMargins CurrentFrame() const;
  // Places the window for request_ with the frame it has now.
  void PlaceForRequest();

  QWidget& window_;
  WindowRequest request_;  // this showing's: the first one's, then where it was
  bool shownBefore_ = false;
  QMargins placedFrame_;
};

}  // namespace kelvane
