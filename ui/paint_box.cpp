// SPDX-License-Identifier: MIT
#include "ui/paint_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace kelvane {

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  setPalette(colours);
  setAutoFillBackground(false);
  setCursor(Qt::CrossCursor);
}

void PaintBox::paintEvent(QPaintEvent*) {
  if (!OnPaint) return;
  QPainter painter(this);
  OnPaint(painter);
}

void PaintBox::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(event->button());
  event->accept();
}

}  // namespace kelvane
