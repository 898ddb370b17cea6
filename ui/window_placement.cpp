// SPDX-License-Identifier: MIT
#include "ui/window_placement.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace kelvane {

namespace {

// The least move that puts [start, start + length) inside [low, low + room),
// for a length no larger than room.
int ClampStart(int start, int length, int low, int room) {
  return std::clamp(start, low, low + room - length);
}

// The available area of the screen the point lies on, else of the window's
// own screen, else of the primary screen; empty when there is no screen.
QRect AvailableAreaAt(const QPoint& point, const QWidget& window) {
  const QScreen* screen = QGuiApplication::screenAt(point);
  if (screen == nullptr) screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return QRect();
  QRect area = screen->availableGeometry();
  // At a fractional scale the area is rounded to whole logical pixels, and
  // its last one may reach past the screen's edge (1600 device pixels at 1.5
  // are 1067 logical ones): an edge that falls inside a device pixel is
  // taken back by one logical pixel.
  const qreal ratio = screen->devicePixelRatio();
  const auto between = [ratio](int edge) {
    const qreal device = edge * ratio;
    return std::abs(device - std::round(device)) > 1e-6;
  };
  if (between(area.x() + area.width())) area.setWidth(area.width() - 1);
  if (between(area.y() + area.height())) area.setHeight(area.height() - 1);
  return area;
}

}  // namespace

QRect PlaceWindow(const WindowRequest& request, const QMargins& frame, const QRect& available) {
  const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
  QSize outer = request.sizeIncludesFrame ? request.size : request.size + frameExtra;
  QPoint position = request.position;
  if (available.isEmpty()) {
    // Nowhere to fit into: the request as it stands.
    if (request.centred) position = QPoint(0, 0);
  } else {
    outer = outer.boundedTo(available.size());
    if (request.centred) {
      position = available.topLeft() + QPoint((available.width() - outer.width()) / 2,
                                              (available.height() - outer.height()) / 2);
    } else {
      position = QPoint(
          ClampStart(position.x(), outer.width(), available.left(), available.width()),
          ClampStart(position.y(), outer.height(), available.top(), available.height()));
    }
  }
  const QRect client = QRect(position, outer).marginsRemoved(frame);
  return QRect(client.topLeft(), client.size().expandedTo(QSize(1, 1)));
}

WindowRequest RequestToShowAgain(const QRect& client, const QMargins& frame, const QSize& minimum) {
  return WindowRequest{client.size(), false, false,
                       client.topLeft() - QPoint(frame.left(), frame.top()), minimum};
}

KeepOnScreen::KeepOnScreen(QWidget& window, const WindowRequest& first)
    : QObject(&window), window_(window), request_(first) {
  window_.installEventFilter(this);
}

QMargins KeepOnScreen::CurrentFrame() const {
  const QWindow* handle = window_.windowHandle();
  return handle == nullptr ? QMargins() : handle->frameMargins();
}

// A window manager takes its frame away while the window is hidden and puts
// it back only after the window is mapped again; until then the frame of the
// last showing is the best guess, and the right one for the same manager.
QMargins KeepOnScreen::ExpectedFrame() const {
  const QMargins frame = CurrentFrame();
  return frame.isNull() ? knownFrame_ : frame;
}

// The client area itself, not the frame around it, and the frame's corner:
// the frame geometry of a hidden window is not to be trusted, since it adds
// a frame the window no longer has.
void KeepOnScreen::Remember() {
  request_ = RequestToShowAgain(window_.geometry(), knownFrame_, request_.minimum);
}

void KeepOnScreen::Place() {
  // The platform window tells when it is exposed, by then with its frame.
  QWindow* handle = window_.windowHandle();
  if (handle != nullptr && handle != watchedHandle_) {
    handle->installEventFilter(this);
    watchedHandle_ = handle;
  }
  shownBefore_ = true;
  settling_ = true;
  PlaceForRequest();
}

void KeepOnScreen::PlaceForRequest() {
  placedFrame_ = ExpectedFrame();
  QPoint anchor = request_.position + QPoint(request_.size.width(), request_.size.height()) / 2;
  if (request_.centred) {
    const QScreen* screen = window_.screen();
    if (screen != nullptr) anchor = screen->availableGeometry().center();
  }
  const QRect area = AvailableAreaAt(anchor, window_);
  if (!request_.minimum.isEmpty()) {
    // No smaller than the least the window needs, nor than the screen allows.
    const QSize room = area.size() - QSize(placedFrame_.left() + placedFrame_.right(),
                                           placedFrame_.top() + placedFrame_.bottom());
    window_.setMinimumSize(request_.minimum.boundedTo(room));
  }
  placedArea_ = area;
  window_.setGeometry(PlaceWindow(request_, placedFrame_, area));
  if (placed_) placed_();
}

void KeepOnScreen::Widen(int extra) {
  if (extra <= 0) return;
  const QRect client = window_.geometry();
  const WindowRequest wider{QSize(client.width() + extra, client.height()), false,
                            request_.centred,
                            client.topLeft() - QPoint(placedFrame_.left(), placedFrame_.top()),
                            {}};
  window_.setGeometry(PlaceWindow(wider, placedFrame_, placedArea_));
}

void KeepOnScreen::Check(bool exposed) {
  const QMargins frame = CurrentFrame();
  // Until the window is first exposed, no frame means none yet.
  if (frame.isNull() && settling_ && !exposed) return;
  knownFrame_ = frame;
  if (frame != placedFrame_) PlaceForRequest();
}

bool KeepOnScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_) {
    switch (event->type()) {
      case QEvent::Show:
        // Not for a window coming back from being minimised.
        if (!event->spontaneous()) Place();
        break;
      case QEvent::Hide:
        if (!event->spontaneous()) {
          if (const QMargins frame = CurrentFrame(); !frame.isNull()) knownFrame_ = frame;
          Remember();
          settling_ = false;
        }
        break;
      case QEvent::Move:
      case QEvent::Resize:
        if (window_.isVisible()) {
          Check();
        } else if (shownBefore_ && !event->spontaneous()) {
          // Moved or resized by the program while hidden: shown there next.
          // (A manager letting go of a hidden window moves it too, on its own.)
          Remember();
        }
        break;
      default:
        break;
    }
  } else if (watched == watchedHandle_ && event->type() == QEvent::Expose && window_.isVisible() &&
             window_.windowHandle() != nullptr && window_.windowHandle()->isExposed()) {
    // Mapped and framed: the last chance to put the frame right before the
    // user sees it; from now on only a change of frame places it again.
    Check(true);
    settling_ = false;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kelvane
