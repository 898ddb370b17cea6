// SPDX-License-Identifier: MIT
#include "ui/scrolled_page.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace kelvane {

// The window must have no layout yet, because a widget takes only one and this installs it.
QWidget* AddScrolledPage(QWidget& window) {
  auto* const scroller = new QScrollArea(&window);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setFocusPolicy(Qt::NoFocus);
  // Stretches the page to the view, but not below its minimum size, where scrolling begins.
  scroller->setWidgetResizable(true);
  auto* const page = new QWidget;
  scroller->setWidget(page);
  auto* const fill = new QVBoxLayout(&window);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(scroller);
  return page;
}

}  // namespace kelvane
