// SPDX-License-Identifier: MIT
#include "ui/link_label.h"

#include <QMouseEvent>

#include "ui/accessibility.h"

namespace kelvane {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::PointingHandCursor);
  setTextFormat(Qt::PlainText);
  InstallAccessibleInterfaces();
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
