// SPDX-License-Identifier: MIT
#include "ui/paint_box.h"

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

void PaintBox::paintEvent(QPaintEvent*) {
  if (!OnPaint && !hasFocus()) return;
  QPainter painter(this);
  if (OnPaint) OnPaint(painter);
  // Over the owner's drawing, only while the box has the keyboard focus, so
  // that it looks as before whenever it has not: a dotted frame, black as the
  // page is white whatever the desktop's scheme, leaving the page inside it
  // untouched.
  if (hasFocus()) {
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
