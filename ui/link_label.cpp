// SPDX-License-Identifier: MIT
#include "ui/link_label.h"

#include <QMouseEvent>

#include "ui/accessibility.h"

namespace kelvane {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // Before anything here is told to assistive technology: the interface Qt
  // makes then for this class is the one it keeps.
  InstallAccessibleInterfaces();
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::PointingHandCursor);
  setTextFormat(Qt::PlainText);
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
