// SPDX-License-Identifier: MIT
#include "ui/link_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "ui/accessibility.h"

namespace kelvane {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // Before anything here is told to assistive technology: the interface Qt
  // makes then for this class is the one it keeps.
  InstallAccessibleInterfaces();
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::PointingHandCursor);
  setTextFormat(Qt::PlainText);
  // A stop of the tab order; Enter or Space opens it as a click does.
  setFocusPolicy(Qt::StrongFocus);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (event->isAutoRepeat()) return;
      Click();
      return;
    default:
      QLabel::keyPressEvent(event);
  }
}

// With the focus, the text is outlined as the style outlines a focused control.
void LinkLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.rect = contentsRect().adjusted(1, 1, -1, -1);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void LinkLabel::Click() {
  if (onClick_) onClick_();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    Click();
  }
}

}  // namespace kelvane
