// SPDX-License-Identifier: MIT
#include "ui/paint_box.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>

namespace kelvane {

namespace {

// The focus frame lies this many pixels inside the box, clear of the page's
// own outline.
constexpr int FocusInset = 2;

}  // namespace

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  setPalette(colours);
  setAutoFillBackground(false);
  setCursor(Qt::CrossCursor);
}

void PaintBox::ShowFocusOf(QWidget& holder) {
  focusHolder_ = &holder;
  holder.installEventFilter(this);
}

bool PaintBox::ShowsFocus() const {
  return hasFocus() || (focusHolder_ != nullptr && focusHolder_->hasFocus());
}

bool PaintBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == focusHolder_ &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    update();
  }
  return QWidget::eventFilter(watched, event);
}

void PaintBox::paintEvent(QPaintEvent*) {
  const bool focus = ShowsFocus();
  if (!OnPaint && !focus) return;
  QPainter painter(this);
  if (OnPaint) OnPaint(painter);
  // Over the owner's drawing, only while the box has the keyboard focus, so
  // that it looks as before whenever it has not: a dotted frame, black as the
  // page is white whatever the desktop's scheme, leaving the page inside it
  // untouched.
  if (focus) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen dotted(Qt::black, 0, Qt::DotLine);
    painter.setPen(dotted);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(FocusInset, FocusInset, -FocusInset - 1, -FocusInset - 1));
  }
}

void PaintBox::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(event->button());
  event->accept();
}

}  // namespace kelvane
